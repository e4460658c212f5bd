// A system's UTF-16 text as UTF-8, and as a JSON string, for the inspectors that print what
// they read of other programs' windows.
#pragma once

#include <string>

namespace redcode::test_support {

std::string Utf8(const std::wstring& text);

// The text in double quotes, with quotes, backslashes and control characters escaped.
std::string JsonString(const std::wstring& text);

} // namespace redcode::test_support
