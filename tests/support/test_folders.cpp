// Test helpers: scratch folders, whole-file reads and writes, and counts of open descriptors.
#include "tests/support/test_folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

ScratchFolder::ScratchFolder(const std::string& nameHint) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / (nameHint + " " + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::WithSeparator() const {
    return path_.string() + "/";
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

void WriteScript(const std::string& path, const std::string& body) {
    WriteBytes(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
}

int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

bool HasUnwaitedChild() {
    int status = 0;
    return !(waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD);
}

namespace {

bool CanCreateIn(const std::string& folder) {
    const std::string probe = folder + "redcode-probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

} // namespace

std::string UnwritableFolder(const ScratchFolder& scratch) {
    const fs::path locked = scratch.Path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root passes over permissions; sysfs refuses new files to everyone.
    for (const std::string& folder : {locked.string() + "/", std::string("/sys/")}) {
        if (!CanCreateIn(folder))
            return folder;
    }
    return {};
}

} // namespace testing_support

namespace testing_support {

PathOf::PathOf(const std::string& folder) {
    const char* current = std::getenv("PATH");
    saved_ = current != nullptr ? current : "";
    setenv("PATH", (folder + ":/usr/bin:/bin").c_str(), 1);
}

PathOf::~PathOf() {
    setenv("PATH", saved_.c_str(), 1);
}

WorkingFolder::WorkingFolder(const fs::path& folder) : saved_(fs::current_path()) {
    fs::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
    fs::current_path(saved_);
}

} // namespace testing_support
