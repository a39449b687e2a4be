#pragma once
// What the configuration needs from the system while it loads: folders,
// two registry values, the Windows family, and its files. The Windows
// implementation asks the system; tests give fixed answers.

#include <optional>
#include <string>

#include "core/config/settings_text.h"

class SetupEnvironment {
public:
  virtual ~SetupEnvironment() = default;

  // The folder of the setup program (where Setup.ini and the language
  // files lie), without a trailing backslash.
  virtual std::string ProgramFolder() = 0;
  // A value of HKLM\Software\Microsoft\Windows\CurrentVersion, or nothing
  // when it cannot be read.
  virtual std::optional<std::string> CurrentVersionValue(const std::string& name) = 0;
  virtual std::string WindowsFolder() = 0;
  virtual std::string SystemFolder() = 0;
  // With its trailing backslash, as the system reports it.
  virtual std::string TempFolder() = 0;
  // The file-system path of a special folder (a CSIDL number), or the
  // empty text when it has none.
  virtual std::string ShellFolder(int csidl) = 0;
  virtual bool IsNT() = 0;
  // The bytes of folder\name; throws FileException (CannotOpen, naming the
  // file without its folder) when it cannot be read.
  virtual SettingsText LoadSettings(const std::string& folder, const std::string& name) = 0;
  // Whether a file (not a folder) is at this full path.
  virtual bool FileExists(const std::string& path) = 0;
  // Whether texts of this code page can be converted for the screen.
  virtual bool CodePageInstalled(unsigned codePage) { return true; }
};

// The special folders the configuration asks for.
namespace csidl {
constexpr int Desktop = 0;
constexpr int Programs = 2;
constexpr int Controls = 3;
constexpr int Personal = 5;
constexpr int Favorites = 6;
constexpr int Startup = 7;
constexpr int StartMenu = 11;
constexpr int Fonts = 20;
constexpr int CommonStartMenu = 22;
constexpr int CommonPrograms = 23;
constexpr int CommonStartup = 24;
constexpr int CommonDesktopDirectory = 25;
constexpr int AppData = 26;
}  // namespace csidl
