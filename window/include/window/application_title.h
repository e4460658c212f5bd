// The application's title: the caption of every message box the program shows.
#pragma once

#include <QString>

namespace redcode::window {

// It names the program and its compiler; the window's caption adds the version to it.
inline QString ApplicationTitle() {
    return QStringLiteral("Tarnwick's Redcode Editor & External Compiler (PMARSW95.EXE)");
}

} // namespace redcode::window
