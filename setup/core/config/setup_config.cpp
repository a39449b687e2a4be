/*
 * Binds SetupConfigCore to Windows. A private environment class answers questions about folders,
 * the registry, the Windows version, settings files and code pages through Win32 and the support
 * helpers. SetupConfig hands one to the core and loads at once. ToLogFont turns a font description
 * into the LOGFONTA that GDI calls take.
 */
#include "core/config/setup_config.h"

#include <shlobj.h>

#include <cstring>
#include <memory>

#include "core/config/settings_file.h"
#include "support/path_rules.h"
#include "support/registry_access.h"
#include "support/system_folders.h"
#include "support/wide_text.h"
#include "support/wait_cursor.h"
#include "support/windows_version.h"

namespace {

class WindowsSetupEnvironment : public SetupEnvironment {
public:
  // SetupDir never ends in a backslash, however the folder was named; a
  // drive root (C:\ with its backslash) stays as it is.
  explicit WindowsSetupEnvironment(std::string programFolder)
      : programFolder_(programFolder.empty() ? RunningProgramFolder() : std::move(programFolder)) {
    // The size test keeps a root intact: "D:\Setup\" becomes "D:\Setup", while "C:\" stays as it
    // is.
    if (programFolder_.size() > 3 && programFolder_.back() == '\\') programFolder_.pop_back();
  }

  std::string ProgramFolder() override { return programFolder_; }

  std::optional<std::string> CurrentVersionValue(const std::string& name) override {
    std::string value;
    // The name is appended to the CurrentVersion key path. A failed read gives nullopt, so callers
    // can tell a missing value from an empty one.
    if (!RegistryAccess::GetValueText(RootMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\" + name, value))
      return std::nullopt;
    return value;
  }

  std::string WindowsFolder() override { return ::WindowsFolder(); }
  std::string SystemFolder() override { return ::SystemFolder(); }

  std::string TempFolder() override {
    char folder[MAX_PATH] = {};
    const DWORD length = ::GetTempPathA(sizeof folder, folder);
    // GetTempPathA returns 0 on failure, and a length at least the buffer size when the buffer is
    // too small; both read as empty.
    return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string();
  }

  std::string ShellFolder(int csidl) override {
    // Virtual folders (the control panel) and folders that do not exist
    // have no path; they read as empty.
    char folder[MAX_PATH] = {};
    if (!::SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE)) return std::string();
    return folder;
  }

  bool IsNT() override { return WindowsVersion().IsNT(); }

  SettingsText LoadSettings(const std::string& folder, const std::string& name) override {
    // Text() returns a reference into the temporary SettingsFile, so the SettingsText is copied
    // out before that object ends.
    return SettingsFile(folder, name).Text();
  }

  bool FileExists(const std::string& path) override {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    // A path whose attributes cannot be read, or one that names a directory, counts as no file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  bool CodePageInstalled(unsigned codePage) override { return ::CodePageInstalled(codePage); }

private:
  std::string programFolder_;
};

}  // namespace

SetupConfig::SetupConfig(const std::string& programFolder)
    : SetupConfigCore(std::make_unique<WindowsSetupEnvironment>(programFolder)) {
  // The hourglass while the configuration loads; the cursor before it comes
  // back however loading ends.
  const WaitCursor busy;
  Load();
}

LOGFONTA SetupConfig::GetFont(std::string_view name) { return ToLogFont(GetFontDescription(name)); }

LOGFONTA ToLogFont(const FontDescription& font) {
  LOGFONTA logFont{};
  logFont.lfHeight = font.height;
  logFont.lfWeight = font.weight;
  logFont.lfItalic = font.italic;
  logFont.lfUnderline = font.underline;
  logFont.lfStrikeOut = font.strikeOut;
  logFont.lfCharSet = font.charSet;
  logFont.lfQuality = font.quality;
  // At most 31 bytes of the face are copied, so the zeroed last byte of lfFaceName stays as the
  // terminator; a longer face name is cut.
  const std::size_t length =
      font.face.size() < sizeof logFont.lfFaceName ? font.face.size() : sizeof logFont.lfFaceName - 1;
  std::memcpy(logFont.lfFaceName, font.face.data(), length);
  return logFont;
}

// Used by the environment when it is given an empty folder.
std::string RunningProgramFolder() { return SplitAtLastBackslash(RunningProgramPath()).folder; }
