# Fails unless the program's PE header says it is large-address-aware: a
# 32-bit Pixora then has 4 GB of address space on 64-bit Windows instead of
# 2 GB, room for the bitmaps of today's phone photos.
#   cmake -DOBJDUMP=<objdump> -DEXE=<pixora.exe> -P check_large_address_aware.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE header RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()
string(REGEX MATCH "Characteristics[ \t]+0x[0-9a-fA-F]+" line "${header}")
if(NOT line)
  message(FATAL_ERROR "no Characteristics field in the header of ${EXE}")
endif()
string(REGEX REPLACE ".*0x" "" hex "${line}")
math(EXPR flags "0x${hex}")
# IMAGE_FILE_LARGE_ADDRESS_AWARE
math(EXPR aware "${flags} & 0x20")
if(NOT aware)
  message(FATAL_ERROR "${EXE} is not large-address-aware (Characteristics 0x${hex})")
endif()
message(STATUS "${EXE}: large-address-aware (Characteristics 0x${hex})")
