# Fails unless setup.exe carries, in its resources, a manifest of id 1 (type
# 24) that asks for administrator rights and the version 6 common controls,
# and the icon group 107. Run with -DOBJDUMP=... -DOBJCOPY=... -DEXE=...
# -DWORK=<scratch folder>.
execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${EXE}")
endif()
string(FIND "${dump}" "The .rsrc Resource Directory section" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${EXE} has no resource directory")
endif()
string(SUBSTRING "${dump}" ${start} -1 directory)
# Type 0x18 (manifest) with the name 1 under it; type 0x0e (icon group) with 0x6b.
if(NOT directory MATCHES "Entry: ID: 0x000018, Value: 0x[0-9a-f]+\n[^\n]*Name Table[^\n]*\n[^\n]*Entry: ID: 0x000001,")
  message(FATAL_ERROR "${EXE} has no manifest resource of id 1")
endif()
if(NOT directory MATCHES "Entry: ID: 0x00000e, Value: 0x[0-9a-f]+\n[^\n]*Name Table[^\n]*\n[^\n]*Entry: ID: 0x00006b,")
  message(FATAL_ERROR "${EXE} has no icon group 107")
endif()

file(MAKE_DIRECTORY "${WORK}")
set(section "${WORK}/rsrc.bin")
execute_process(COMMAND "${OBJCOPY}" -O binary --only-section=.rsrc "${EXE}" "${section}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objcopy could not take the resources out of ${EXE}")
endif()
# Printable runs only: CMake strings cannot hold the section's zero bytes.
file(STRINGS "${section}" runs)
string(JOIN "\n" resources ${runs})
foreach(needed
    "<requestedExecutionLevel level=\"requireAdministrator\""
    "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"")
  string(FIND "${resources}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manifest of ${EXE} lacks ${needed}")
  endif()
endforeach()
message(STATUS "${EXE} embeds its manifest and icon 107")
