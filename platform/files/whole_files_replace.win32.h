// The step of a Windows save that swaps the new file in for the old one, replaceable so that
// tests can play the system's rarer failures.
#pragma once

#include <functional>
#include <string>

namespace platform {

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

} // namespace platform
