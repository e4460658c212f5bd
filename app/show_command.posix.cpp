// The show command the process was started with: desktops here pass none.
#include "show_command.h"

int StartupShowCommand() {
    return 1; // normal
}
