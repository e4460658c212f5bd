// How the core checks what its callers promise at its boundaries.
#pragma once

#include <cassert>
#include <cstdio>

namespace redcode::editor {

// Whether a caller broke a promise the core relies on (a position within the text, a range that
// keeps CR LF pairs whole). A checked build (one without NDEBUG: the sanitizer and fuzz builds)
// stops right there; any other build says so on the error stream and refuses the call, which
// then changes nothing, so that a caller's fault never moves memory out of bounds.
inline bool promiseBroken(bool kept, const char* promise) {
    if (!kept) {
        std::fprintf(stderr, "editor core: a call was refused: %s\n", promise);
        assert(!"a caller broke a promise of the editor core");
    }
    return !kept;
}

} // namespace redcode::editor
