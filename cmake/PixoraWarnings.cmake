# Compiler settings shared by every target of the project.
add_library(pixora_build_flags INTERFACE)

if(MSVC)
  target_compile_options(pixora_build_flags INTERFACE /W4 /permissive-)
else()
  target_compile_options(pixora_build_flags INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter)
endif()

if(WIN32)
  # Windows XP is the oldest system the programs are built against; later
  # APIs are looked up at run time where they are used.
  target_compile_definitions(pixora_build_flags INTERFACE
    WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600)
  if(MINGW)
    # Self-contained executables: no MinGW runtime DLLs next to them.
    target_link_options(pixora_build_flags INTERFACE -static -static-libgcc -static-libstdc++)
  endif()
else()
  option(PIXORA_SANITIZE "Build the native code with AddressSanitizer and UBSan" ON)
  if(PIXORA_SANITIZE)
    target_compile_options(pixora_build_flags INTERFACE
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(pixora_build_flags INTERFACE -fsanitize=address,undefined)
  endif()
endif()
