// Fuzzes loading bytes into the editor and saving them again: never a crash, and the bytes come
// back as they were when all line breaks are of one kind, with every break as CR LF otherwise.
#include "editor/core/editor_core.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

// The kinds of line break in the bytes (CR LF, CR, LF), and the bytes with each break as CR LF.
std::pair<std::set<std::string>, std::string> Breaks(std::string_view bytes) {
    std::set<std::string> kinds;
    std::string normalised;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            kinds.insert("\r\n");
            normalised += "\r\n";
            ++i;
        } else if (bytes[i] == '\r' || bytes[i] == '\n') {
            kinds.insert(std::string(1, bytes[i]));
            normalised += "\r\n";
        } else {
            normalised += bytes[i];
        }
    }
    return {kinds, normalised};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    redcode::editor::EditorCore core;
    core.loadBytes(bytes);
    const std::string saved = core.savedBytes();
    const auto [kinds, normalised] = Breaks(bytes);
    if (saved != (kinds.size() <= 1 ? std::string(bytes) : normalised)) {
        std::abort();
    }
    return 0;
}
