// The application's title: the caption of every message box the program shows.
#pragma once

#include <QString>

// The window's own caption is longer; this one names only the program and its compiler.
inline QString ApplicationTitle() {
    return QStringLiteral("Tarnwick's Redcode Editor & External Compiler (PMARSW95.EXE)");
}
