# Test helpers.
#
# pixora_add_gtest(<target> SOURCES <files...> [LIBS <libs...>] [LABELS <labels...>]
#                  [COST <seconds>] [SHARDS <n>])
#   Builds a GoogleTest program. In a native build each test case becomes a
#   CTest test. In a Windows build the program is one CTest test, run through
#   the cross-compiling emulator when PIXORA_RUN_WINDOWS_TESTS is on. Under
#   Wine (cmake/wine-run.in) every run of a Windows program, this one or one
#   that another add_test() starts through CMAKE_CROSSCOMPILING_EMULATOR,
#   gets a Wine prefix copied from the tree's template prefix and a virtual
#   display of its own, so all Windows tests can run side by side.
#   COST gives about how many seconds a program that drives windows takes
#   under Wine. Such programs take minutes where the others take seconds;
#   CTest starts the costliest first and the short ones fill the gaps.
#   SHARDS n splits a program's tests into n runs (GoogleTest's sharding),
#   for programs whose tests each set up what they need.
include(GoogleTest)

if(WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  # A 32-bit build cannot run on a 64-bit-only Wine: build its tests, run none.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_run_default ON)
  else()
    set(_run_default OFF)
  endif()
  option(PIXORA_RUN_WINDOWS_TESTS "Run the Windows tests under Wine" ${_run_default})
  set(PIXORA_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH
    "Template Wine prefix of this build tree; every Windows program runs in a copy of it")
  set(PIXORA_WINE_RUNS_DIR "${CMAKE_BINARY_DIR}/wine-runs")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/wine-run.in" "${CMAKE_BINARY_DIR}/wine-run"
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run")
elseif(WIN32)
  option(PIXORA_RUN_WINDOWS_TESTS "Run the Windows tests" ON)
endif()

# GoogleTest: an installed package where there is one for the target, else
# built from source (Debian ships it in /usr/src/googletest).
set(GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources, used when no package is found")
find_package(GTest QUIET)
if(NOT TARGET GTest::gtest_main)
  if(NOT EXISTS "${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest not found: install it or set GOOGLETEST_SOURCE_DIR")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${GOOGLETEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# The Windows trees build the product optimised with debugging information
# (RelWithDebInfo). The test programs' own files do not need either, and
# GoogleTest's templates make them the larger part of a tree's compile time:
# they are built lightly optimised and without debugging information, which
# halves their time. The code under test stays as the product builds it.
set(PIXORA_TEST_COMPILE_OPTIONS "")
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PIXORA_TEST_COMPILE_OPTIONS $<$<CONFIG:RelWithDebInfo,Release>:-O1 -g0>)
  foreach(lib gtest gtest_main gmock)
    if(TARGET ${lib})
      target_compile_options(${lib} PRIVATE ${PIXORA_TEST_COMPILE_OPTIONS})
    endif()
  endforeach()
endif()

# GoogleTest's and GoogleMock's headers take half or more of a test file's
# compile time, so they are read once into a precompiled header that every
# test program of a tree shares: made once, it saves the seconds each program
# spent making its own. A program may add definitions of its own (fixture
# paths); GCC and Clang both take a precompiled header made without them.
# The Windows headers that GoogleTest includes read UNICODE, so the programs
# of the wide-character Pixora (WIDE) share a second one made with it: GCC
# would read the headers themselves for them otherwise (-Winvalid-pch, which
# CMake adds, says so).
set(PIXORA_GTEST_HEADERS
  "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>"
  "$<$<COMPILE_LANGUAGE:CXX>:<gmock/gmock.h$<ANGLE-R>>")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(variants narrow)
  if(WIN32)
    list(APPEND variants wide)
  endif()
  foreach(variant ${variants})
    set(headers pixora_gtest_headers_${variant})
    add_library(${headers} OBJECT "${CMAKE_CURRENT_LIST_DIR}/gtest_headers.cpp")
    target_link_libraries(${headers} PRIVATE GTest::gmock GTest::gtest pixora_build_flags)
    target_compile_options(${headers} PRIVATE ${PIXORA_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${headers} PRIVATE ${PIXORA_GTEST_HEADERS})
  endforeach()
  if(WIN32)
    target_compile_definitions(pixora_gtest_headers_wide PRIVATE UNICODE _UNICODE)
  endif()
endif()

function(pixora_add_gtest target)
  cmake_parse_arguments(arg "WIDE" "SHARDS;COST" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main pixora_build_flags)
  target_compile_options(${target} PRIVATE ${PIXORA_TEST_COMPILE_OPTIONS})
  # WIDE: the program uses the wide-character Windows API (UNICODE).
  set(variant narrow)
  if(arg_WIDE)
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE)
    set(variant wide)
  endif()
  if(TARGET pixora_gtest_headers_${variant})
    target_precompile_headers(${target} REUSE_FROM pixora_gtest_headers_${variant})
  else()
    target_precompile_headers(${target} PRIVATE ${PIXORA_GTEST_HEADERS})
  endif()
  if(NOT WIN32)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
    # Discovered tests take their labels from their directory.
    set_property(DIRECTORY APPEND PROPERTY LABELS native ${arg_LABELS})
  elseif(PIXORA_RUN_WINDOWS_TESTS)
    # One Wine process per program: starting Wine per test case costs too much.
    # A long program can be split into SHARDS runs of its own (GoogleTest's
    # sharding), each in its own prefix and display, so they run side by side.
    if(arg_SHARDS AND arg_SHARDS GREATER 1)
      math(EXPR last_shard "${arg_SHARDS} - 1")
      set(runs)
      foreach(shard RANGE ${last_shard})
        math(EXPR number "${shard} + 1")
        set(run ${target}_${number}of${arg_SHARDS})
        add_test(NAME ${run} COMMAND ${target} --gtest_color=no)
        set_tests_properties(${run} PROPERTIES
          ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${shard}")
        list(APPEND runs ${run})
      endforeach()
    else()
      add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
      set(runs ${target})
    endif()
    set_tests_properties(${runs} PROPERTIES LABELS "windows;${arg_LABELS}" TIMEOUT 2400)
    # A fresh tree has no timings of its own, and CTest would start the
    # programs in the order they are declared; with the costs it starts the
    # longest first, so no long program begins near the end and runs alone.
    if(arg_COST)
      if(arg_SHARDS AND arg_SHARDS GREATER 1)
        math(EXPR arg_COST "${arg_COST} / ${arg_SHARDS}")
      endif()
      set_tests_properties(${runs} PROPERTIES COST ${arg_COST})
    endif()
  endif()
endfunction()
