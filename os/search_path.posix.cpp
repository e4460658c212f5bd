// Finding a program by its bare name on POSIX: PATH's absolute folders only.
#include "os/search_path.posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace redcode::os {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

// The folders of PATH, as every POSIX program searches, and never the working folder: that is
// wherever the editor was started from (a download, a shared folder), and a program lying there
// would run with the user's rights. A relative or empty entry would name it too and is passed
// over.
std::string FindOnSearchPath(const std::string& name) {
    const char* searchPath = std::getenv("PATH");
    std::string_view folders = searchPath != nullptr ? searchPath : "";
    while (!folders.empty()) {
        const auto end = folders.find(':');
        const std::string folder(folders.substr(0, end));
        folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
        if (folder.starts_with('/') && IsExecutableFile(folder + "/" + name)) {
            return folder + "/" + name;
        }
    }
    return {};
}

} // namespace redcode::os
