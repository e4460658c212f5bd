// The step of a Windows save that swaps the new file in for the old one, replaceable so that
// tests can play the system's rarer failures.
#pragma once

#include <string>

namespace platform::detail {

// ReplaceFileW with no backup, keeping the old file's attributes and security.
bool SystemReplaceFile(const std::wstring& replaced, const std::wstring& replacement);

using ReplaceFileStep = bool (*)(const std::wstring& replaced, const std::wstring& replacement);
extern ReplaceFileStep replaceFileStep;

} // namespace platform::detail
