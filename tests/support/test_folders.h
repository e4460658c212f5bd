// Test helpers: scratch folders, whole-file reads and writes, and counts of open descriptors.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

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
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Writes an executable shell script.
void WriteScript(const std::string& path, const std::string& body);

// Number of descriptors this process holds open.
int OpenDescriptorCount();
// True when this process has a child that has not been waited for.
bool HasUnwaitedChild();

// A folder in which a file cannot be created, even by root; empty when none can be found.
std::string UnwritableFolder(const ScratchFolder& scratch);

} // namespace testing_support

namespace testing_support {

// Sets PATH to one folder and the system's own for the life of the object; children inherit
// it, and no pmarsw95 of the machine's is found.
class PathOf {
public:
    explicit PathOf(const std::string& folder);
    ~PathOf();
    PathOf(const PathOf&) = delete;
    PathOf& operator=(const PathOf&) = delete;

private:
    std::string saved_;
};

// Makes a folder the working folder for the life of the object.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path saved_;
};

} // namespace testing_support
