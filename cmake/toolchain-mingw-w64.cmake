# Cross build of the Qt-free parts for Windows with Debian's MinGW-w64, posix threads:
# -DREDCODE_MINGW_ARCH=x86_64 (the default, run under Wine) or i686 (built only).
if(NOT REDCODE_MINGW_ARCH)
    set(REDCODE_MINGW_ARCH x86_64)
endif()
# The compiler checks read this file again in a project of their own; they need the same arch.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES REDCODE_MINGW_ARCH)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${REDCODE_MINGW_ARCH})
set(CMAKE_C_COMPILER ${REDCODE_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${REDCODE_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${REDCODE_MINGW_ARCH}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${REDCODE_MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# One file per program: nothing to find beside it under Wine or on a bare Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Only 64-bit programs run here: with 32-bit Wine installed the wine command itself fails.
if(REDCODE_MINGW_ARCH STREQUAL "x86_64")
    set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
