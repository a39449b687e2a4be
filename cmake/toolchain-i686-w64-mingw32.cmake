# Cross-compiling for 32-bit Windows (the product's real target) with MinGW-w64.
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86 CACHE STRING "")
include("${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake")
