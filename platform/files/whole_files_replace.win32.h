// The step of a Windows save that swaps the new file in for the old one, replaceable so that
// tests can play the system's rarer failures.
#pragma once

namespace platform::detail {

// ReplaceFileA with no backup, keeping the old file's attributes and security.
bool SystemReplaceFile(const char* replaced, const char* replacement);

using ReplaceFileStep = bool (*)(const char* replaced, const char* replacement);
extern ReplaceFileStep replaceFileStep;

} // namespace platform::detail
