#pragma once
// SetupConfig: the installer's one configuration object, loaded from the
// real system: Setup.ini and the language file from the program folder,
// the folder variables from the shell, ProgramFiles and CommonFiles from the
// registry, and the setup.zip check in the current folder. Everything it
// answers is SetupConfigCore's; this class adds the Windows font type.

#include <windows.h>

#include <string>
#include <string_view>

#include "core/config/setup_config_core.h"

class SetupConfig : public SetupConfigCore {
public:
  // Loads everything; the mouse cursor is the hourglass meanwhile. The
  // program folder is where Setup.ini and the language files are read
  // from and what SetupDir holds; empty means the folder of the running
  // program. Throws FileException for a missing Setup.ini, language file or
  // setup.zip.
  explicit SetupConfig(const std::string& programFolder = std::string());

  // The logical font of a font variable (see ParseFontDescription).
  LOGFONTA GetFont(std::string_view name);
};

// The fields of a font description in a logical font; all other fields 0.
LOGFONTA ToLogFont(const FontDescription& font);

// The folder of the running program, without the trailing backslash.
std::string RunningProgramFolder();
