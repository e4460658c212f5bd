// Test helpers: scratch folders, whole-file reads and writes, and the working folder.
#pragma once

#include <filesystem>
#include <string>

namespace redcode::test_support {

// A path from the bytes the file services take: UTF-8 on Windows, the name's own bytes on
// POSIX.
std::filesystem::path PathOf(const std::string& path);

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& nameHint = "redcode test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder's path with its trailing separator, as the program folder is given.
    std::string WithSeparator() const;
    std::string File(const std::string& name) const { return (path_ / PathOf(name)).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Makes a folder the working folder for the life of the object.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder);
    ~ScopedWorkingFolder();
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path saved_;
};

} // namespace redcode::test_support
