#pragma once
// A fresh folder under the temporary folder for one test, removed with
// everything in it when the test ends.

#include <string>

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

// The whole content of a file, or "<missing>" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool FolderExists(const std::string& path);
