// The steps of a Windows save that swap the new file in for the old one and that write over the
// old file's bytes, replaceable so that tests can play the system's rarer failures.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace redcode::os {

// Puts the file at replacement in the place of the one at replaced, keeping the old file's
// attributes and security; false, with the system's last error set, where that fails. Without
// another installed, a save uses ReplaceFileW with no backup.
using ReplaceFileStep =
    std::function<bool(const std::wstring& replaced, const std::wstring& replacement)>;

// Installs a replace step for its own lifetime, then puts the previous one back, also when a
// failed check ends a test early.
class ScopedReplaceFileStep {
public:
    explicit ScopedReplaceFileStep(ReplaceFileStep step);
    ~ScopedReplaceFileStep();
    ScopedReplaceFileStep(const ScopedReplaceFileStep&) = delete;
    ScopedReplaceFileStep& operator=(const ScopedReplaceFileStep&) = delete;

private:
    ReplaceFileStep previous_;
};

// Writes the new bytes over the old file's own, from its start, in a save that rewrites the file
// in place; file is its handle. 0, or the system's error code where a write failed, as on a
// full disk. Without another installed, WriteFile until every byte is written.
using InPlaceWriteStep = std::function<unsigned long(void* file, std::string_view bytes)>;

// Installs an in-place write step for its own lifetime, then puts the previous one back.
class ScopedInPlaceWriteStep {
public:
    explicit ScopedInPlaceWriteStep(InPlaceWriteStep step);
    ~ScopedInPlaceWriteStep();
    ScopedInPlaceWriteStep(const ScopedInPlaceWriteStep&) = delete;
    ScopedInPlaceWriteStep& operator=(const ScopedInPlaceWriteStep&) = delete;

private:
    InPlaceWriteStep previous_;
};

} // namespace redcode::os
