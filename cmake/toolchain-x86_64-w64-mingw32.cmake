# Cross-compiling for 64-bit Windows (the build that runs under wine64) with MinGW-w64.
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64 CACHE STRING "")
include("${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake")
