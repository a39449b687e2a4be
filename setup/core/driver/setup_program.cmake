# The driver's windows and setup.exe itself (Windows only), with the host
# check that its manifest is embedded.
if(NOT WIN32)
  return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_library(setup_driver STATIC
  check_reinstall.cpp
  installation.cpp
  interrupted_run.cpp
  main_window.cpp
  readme_watcher.cpp
  quiet_setup.cpp
  setup_program.cpp
  wizard_page_runner.cpp)
target_link_libraries(setup_driver PUBLIC setup_driver_portable setup_core setup_dialogs setup_ui setup_engine setup_support
  comctl32 ole32 shell32 advapi32 gdi32 user32)

# The program icon is drawn by a script, so it can be changed as code.
set(setup_icon "${CMAKE_CURRENT_BINARY_DIR}/setup.ico")
add_custom_command(
  OUTPUT "${setup_icon}"
  COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/res/make_setup_icon.py" "${setup_icon}"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/res/make_setup_icon.py"
  COMMENT "Drawing the setup icon")
set_source_files_properties(res/setup.rc PROPERTIES
  OBJECT_DEPENDS "${setup_icon};${CMAKE_CURRENT_SOURCE_DIR}/res/setup.exe.manifest")

# The dialog resources come as objects: nothing refers to them by name, so
# the linker would leave them out of a static archive.
add_executable(setup WIN32 setup_main.cpp res/setup.rc $<TARGET_OBJECTS:setup_dialog_resources>)
target_include_directories(setup PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/res" "${CMAKE_CURRENT_BINARY_DIR}")
target_link_libraries(setup PRIVATE setup_driver pixora_build_flags)
# One file to copy into a package folder: no MinGW run-time DLLs beside it.
target_link_options(setup PRIVATE -static)

# setup.exe must carry its manifest (administrator rights, common controls
# 6); checked on the host in every Windows tree, the i686 one included.
find_program(SETUP_OBJDUMP NAMES ${CMAKE_CXX_COMPILER_TARGET}-objdump ${MINGW_TRIPLET}-objdump objdump)
find_program(SETUP_OBJCOPY NAMES ${CMAKE_CXX_COMPILER_TARGET}-objcopy ${MINGW_TRIPLET}-objcopy objcopy)
if(SETUP_OBJDUMP AND SETUP_OBJCOPY AND CMAKE_HOST_UNIX)
  add_test(NAME setup_manifest_embedded
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${SETUP_OBJDUMP} -DOBJCOPY=${SETUP_OBJCOPY} -DEXE=$<TARGET_FILE:setup>
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/manifest-check
            -P ${CMAKE_CURRENT_SOURCE_DIR}/res/check_manifest.cmake)
  set_tests_properties(setup_manifest_embedded PROPERTIES LABELS "host;setup")
endif()
