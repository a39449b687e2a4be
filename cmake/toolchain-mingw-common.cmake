# Shared part of the MinGW-w64 toolchain files: the including file sets
# MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR first. The posix thread model is
# required (std::thread and std::mutex, which GoogleTest needs).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_TRIPLET}-windres)

# Headers and libraries come from the MinGW sysroot only (plus any prefix the
# project adds, see PIXORA_DEPS_PREFIX in the top-level CMakeLists.txt).
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# RelWithDebInfo's full debugging information describes every type of
# windows.h in every object file: up to a quarter of a file's compile time
# (about a fifteenth of the whole x86_64 package build, measured).
# Line tables and function names (-g1) are what a backtrace needs; the
# programs a user gets are stripped anyway. A tree that needs the locals in
# a debugger sets CMAKE_CXX_FLAGS_RELWITHDEBINFO to -O2 -g when configured.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "C flags of RelWithDebInfo builds")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "C++ flags of RelWithDebInfo builds")
