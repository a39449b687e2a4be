#pragma once
// A SetupEnvironment with fixed answers and files held in memory, and a
// configuration loaded from it, for the native tests of the loading.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/setup_config_core.h"
#include "support/file_exception.h"

// Joins lines with CR LF after each, as the installer's files are written.
inline std::string CrLf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

struct FakeSystem {
  std::map<std::string, std::string> files;  // by file name
  std::map<std::string, std::string> currentVersion;
  bool nt = true;
  bool setupZip = true;
  std::string programFolder = "C:\\Setup";  // where setup.exe, Setup.ini and setup.zip lie
  std::vector<std::string> loaded;          // file names, in order of loading
  std::vector<int> unresolvedFolders;
  std::vector<unsigned> missingCodePages;  // code pages the system cannot convert
};

class FakeEnvironment : public SetupEnvironment {
public:
  explicit FakeEnvironment(FakeSystem& system) : system_(system) {}

  std::string ProgramFolder() override { return system_.programFolder; }
  std::optional<std::string> CurrentVersionValue(const std::string& name) override {
    const auto found = system_.currentVersion.find(name);
    if (found == system_.currentVersion.end()) return std::nullopt;
    return found->second;
  }
  std::string WindowsFolder() override { return "C:\\Windows"; }
  std::string SystemFolder() override { return "C:\\Windows\\System32"; }
  std::string TempFolder() override { return "C:\\Temp\\"; }
  std::string ShellFolder(int csidl) override {
    for (int unresolved : system_.unresolvedFolders)
      if (unresolved == csidl) return std::string();
    return "C:\\Shell" + std::to_string(csidl);
  }
  bool IsNT() override { return system_.nt; }
  SettingsText LoadSettings(const std::string& folder, const std::string& name) override {
    if (folder != ProgramFolder()) throw FileException(name + " in the wrong folder", FileException::CannotOpen);
    const auto found = system_.files.find(name);
    if (found == system_.files.end()) throw FileException(name, FileException::CannotOpen);
    system_.loaded.push_back(name);
    return SettingsText(found->second);
  }
  bool FileExists(const std::string& path) override {
    return path == system_.programFolder + "\\setup.zip" && system_.setupZip;
  }
  bool CodePageInstalled(unsigned codePage) override {
    for (const unsigned missing : system_.missingCodePages)
      if (missing == codePage) return false;
    return true;
  }

private:
  FakeSystem& system_;
};

class LoadedConfig : public SetupConfigCore {
public:
  explicit LoadedConfig(FakeSystem& system) : SetupConfigCore(std::make_unique<FakeEnvironment>(system)) { Load(); }
};
