// Test helpers: scratch folders, whole-file reads and writes, and the working folder.
#include "test_support/test_folders.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace redcode::test_support {

// Gives tests folders and files to work on, and undoes in destructors what the constructors set
// up. Path strings handed to ReadBytes and WriteBytes pass through PathOf, which takes them as
// UTF-8 whatever the system's own narrow encoding is.
fs::path PathOf(const std::string& path) {
    return fs::path(std::u8string(path.begin(), path.end()));
}

ScratchFolder::ScratchFolder(const std::string& nameHint) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / (nameHint + " " + std::to_string(random()));
        // False means the name is already taken, so another number is tried; other failures throw.
        // The hint "pmars case" gives a name like "pmars case 12345".
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // A test may have taken the owner's rights away, and removal needs them. Errors are dropped
    // because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::WithSeparator() const {
    return path_.string() + static_cast<char>(fs::path::preferred_separator);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(PathOf(path), std::ios::binary);
    // A file that cannot be opened reads as an empty string, just like an empty file.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

ScopedWorkingFolder::ScopedWorkingFolder(const fs::path& folder) : saved_(fs::current_path()) {
    fs::current_path(folder);
}

ScopedWorkingFolder::~ScopedWorkingFolder() {
    fs::current_path(saved_);
}

} // namespace redcode::test_support
