// Which paths Windows opens as a device rather than a file, told from the path alone.
#pragma once

#include <string_view>

namespace redcode::os {

// True for a device path (\\.\pipe\x, \\?\GLOBALROOT\…, but not \\?\C:\… or \\.\UNC\…, which
// name files as they stand) and for a reserved device name in any folder (NUL, CON, COM1,
// lpt2.txt, "aux ."), which Windows opens as the device wherever it stands. Opening one is no
// harmless look: it connects to a pipe as a client or takes a serial port, so such paths are
// refused before any open. Plain text, on every platform, so that it is tested anywhere.
bool NamesWindowsDevice(std::string_view path);

} // namespace redcode::os
