// Finding a program by its bare name on POSIX, as the compile script and the pmarsw95 adapter do.
#pragma once

#include <string>

namespace redcode::os {

// The path of the executable file `name` in the first absolute folder of PATH that holds one;
// empty where none does. Never the working folder: see search_path.posix.cpp.
std::string FindOnSearchPath(const std::string& name);

} // namespace redcode::os
