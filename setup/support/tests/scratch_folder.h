#pragma once
// What the installer's Windows tests share: a fresh folder under the
// temporary folder for one test, removed with everything in it when the
// test ends, and small looks at the machine (files, folders, registry keys,
// the test program's own folder, waiting for a condition).

#include <windows.h>

#include <string>

#include "gui_automation_shared.h"

class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "\" + name.
  std::string Child(const std::string& name) const;
  // Writes `bytes` to the child file `name` and returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;

private:
  std::string path_;
};

// Makes a folder current for one test and puts the old one back.
class CurrentFolderScope {
public:
  explicit CurrentFolderScope(const std::string& folder);
  ~CurrentFolderScope();
  CurrentFolderScope(const CurrentFolderScope&) = delete;
  CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
  std::string previous_;
};
std::string CurrentFolder();

// The whole content of a file, or "<missing>" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool FolderExists(const std::string& path);
bool KeyExists(HKEY root, const std::string& subkey);
// The test program's folder and waiting for a condition are those of the
// GUI automation that Pixora's tests use too.
using gui_automation::TestProgramFolder;
using gui_automation::WaitUntil;
