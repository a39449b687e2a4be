# Assembles the distribution folder of Pixora: what a user downloads and
# starts setup.exe from. Run by the `package` target with cmake -P:
#
#   DIST        the distribution folder (made anew)
#   STAGE       a work folder holding exactly the files that go into setup.zip
#   PACKAGE_DIR this folder of the sources (Setup.ini, readme, licence)
#   VERSION     the product version
#   SETUP_EXE, PIXORA_EXE, SAVEJPG_DLL, UNINSTALL_EXE, HELP_HTM, LANG_DIR
#   WINGET_MANIFEST, WINGET_ARCHITECTURE
#               the winget manifest's path, and the architecture
#               it names (x86 or x64)
#   STRIP       optional: the target's strip tool; the programs a user gets
#               carry no debugging information (the build tree keeps it)
#
# Text files get CR LF line ends here: the installer reads Setup.ini only
# with CR LF lines, and the readme and licence are read on Windows.
cmake_minimum_required(VERSION 3.20)

foreach(required DIST STAGE PACKAGE_DIR VERSION WINGET_MANIFEST WINGET_ARCHITECTURE SETUP_EXE PIXORA_EXE SAVEJPG_DLL UNINSTALL_EXE HELP_HTM LANG_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "make_dist.cmake needs -D${required}=...")
  endif()
endforeach()

set(PIXORA_VERSION "${VERSION}")
file(REMOVE_RECURSE "${STAGE}" "${DIST}")
file(MAKE_DIRECTORY "${STAGE}" "${DIST}")

# The zip's entries, under the names the script's file rows give.
configure_file("${PIXORA_EXE}" "${STAGE}/pixora.exe" COPYONLY)
configure_file("${SAVEJPG_DLL}" "${STAGE}/SaveJPG.dll" COPYONLY)
configure_file("${UNINSTALL_EXE}" "${STAGE}/uninstall.exe" COPYONLY)
configure_file("${HELP_HTM}" "${STAGE}/help.htm" COPYONLY)
foreach(text readme.txt license.txt)
  configure_file("${PACKAGE_DIR}/${text}" "${STAGE}/${text}" @ONLY NEWLINE_STYLE CRLF)
endforeach()
set(entries pixora.exe SaveJPG.dll help.htm readme.txt license.txt uninstall.exe)
configure_file("${SETUP_EXE}" "${DIST}/setup.exe" COPYONLY)
if(STRIP)
  foreach(program "${STAGE}/pixora.exe" "${STAGE}/SaveJPG.dll" "${STAGE}/uninstall.exe" "${DIST}/setup.exe")
    execute_process(COMMAND "${STRIP}" --strip-debug "${program}" RESULT_VARIABLE strip_result)
    if(NOT strip_result EQUAL 0)
      message(FATAL_ERROR "stripping ${program} failed: ${strip_result}")
    endif()
  endforeach()
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${DIST}/setup.zip" --format=zip ${entries}
  WORKING_DIRECTORY "${STAGE}"
  RESULT_VARIABLE tar_result)
if(NOT tar_result EQUAL 0)
  message(FATAL_ERROR "writing setup.zip failed: ${tar_result}")
endif()

# The space the installation takes: every file in whole kilobytes, and the
# second copy of SaveJPG.dll in the system folder.
set(REQUIRED_KB 0)
foreach(entry ${entries} SaveJPG.dll)
  file(SIZE "${STAGE}/${entry}" bytes)
  math(EXPR REQUIRED_KB "${REQUIRED_KB} + (${bytes} + 1023) / 1024")
endforeach()

configure_file("${PACKAGE_DIR}/Setup.ini" "${DIST}/Setup.ini" @ONLY NEWLINE_STYLE CRLF)
# The licence and readme pages show these before anything is installed.
configure_file("${STAGE}/readme.txt" "${DIST}/readme.txt" COPYONLY)
configure_file("${STAGE}/license.txt" "${DIST}/license.txt" COPYONLY)
# The language files are used as they stand (Chinese.dat is in code page 936).
configure_file("${LANG_DIR}/English.dat" "${DIST}/English.dat" COPYONLY)
configure_file("${LANG_DIR}/Chinese.dat" "${DIST}/Chinese.dat" COPYONLY)

# The winget manifest: the product's name, version, publisher and address
# as the script in the package gives them, so the two cannot differ, and
# the digest of the setup.exe that is installed.
file(STRINGS "${DIST}/Setup.ini" script_lines)
foreach(line IN LISTS script_lines)
  string(REGEX REPLACE "\r$" "" line "${line}")
  foreach(key ProductName CompanyName ProductVersion ProductDescription ProductURL CopyrightNotice
              AddRemoveProgramsDescription)
    if(line MATCHES "^${key}=(.*)$")
      # Single-quoted YAML: a quote is written twice.
      string(REPLACE "'" "''" "script_${key}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
foreach(key ProductName CompanyName ProductVersion ProductURL AddRemoveProgramsDescription)
  if(NOT script_${key})
    message(FATAL_ERROR "Setup.ini has no ${key} for the winget manifest")
  endif()
endforeach()
set(PRODUCT_NAME "${script_ProductName}")
set(COMPANY_NAME "${script_CompanyName}")
set(PRODUCT_VERSION "${script_ProductVersion}")
set(PRODUCT_DESCRIPTION "${script_ProductDescription}")
set(PRODUCT_URL "${script_ProductURL}")
set(COPYRIGHT "${script_CopyrightNotice}")
set(DISPLAY_NAME "${script_AddRemoveProgramsDescription}")
string(REGEX REPLACE "[^A-Za-z0-9]" "" publisher_id "${COMPANY_NAME}")
string(REGEX REPLACE "[^A-Za-z0-9]" "" product_id "${PRODUCT_NAME}")
set(WINGET_IDENTIFIER "${publisher_id}.${product_id}")
file(SHA256 "${DIST}/setup.exe" SETUP_SHA256)
string(TOUPPER "${SETUP_SHA256}" SETUP_SHA256)
configure_file("${PACKAGE_DIR}/winget/Pixora.yaml.in" "${WINGET_MANIFEST}" @ONLY)
