// Table cases for parameterised tests that carry their own names: GoogleTest prints a case by
// its name and CTest lists the test under it, instead of the case's bytes.
#pragma once

#include <concepts>
#include <ostream>
#include <string>

namespace redcode::test_support {

// The base of a table case: aggregate initialisation takes the name first,
// e.g. `TypingCase{"InsideText", {"xy"}, ...}`.
struct NamedCase {
    std::string name;
};

// Found through the case's base, and preferred to GoogleTest's own printer as more constrained.
template <class Case>
    requires std::derived_from<Case, NamedCase>
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The last argument of INSTANTIATE_TEST_SUITE_P: each test is named by its case.
inline constexpr auto kCaseName = [](const auto& info) { return info.param.name; };

} // namespace redcode::test_support
