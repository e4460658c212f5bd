// The show command the process was started with, for the main window's first show.
#pragma once

// The starting process's wish (a Windows show command such as 3, maximised, or 7, minimised
// and not activated), or 1 (normal) where there is none.
int StartupShowCommand();
