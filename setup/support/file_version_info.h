#pragma once
// FileVersionInfo: the version resource of a program or library file, for
// the overwrite rules that compare the versions of two files. It never
// throws; a file without a usable version is simply not valid.

#include <windows.h>

#include <string>
#include <vector>

class FileVersionInfo {
public:
  explicit FileVersionInfo(const std::string& path);

  // The fixed record was found and carries its signature.
  bool IsValid() const { return valid_; }
  // All zero when the file has no version.
  const VS_FIXEDFILEINFO& Fixed() const { return fixed_; }
  DWORD FileVersionMS() const { return fixed_.dwFileVersionMS; }
  DWORD FileVersionLS() const { return fixed_.dwFileVersionLS; }
  DWORD ProductVersionMS() const { return fixed_.dwProductVersionMS; }
  DWORD ProductVersionLS() const { return fixed_.dwProductVersionLS; }
  // The first translation entry: language in the low 16 bits, code page in
  // the high 16 bits; language 0 with code page 1252 when there is none.
  DWORD Translation() const { return translation_; }
  WORD Language() const { return LOWORD(translation_); }
  WORD CodePage() const { return HIWORD(translation_); }

private:
  void Read(const std::string& path);

  VS_FIXEDFILEINFO fixed_{};
  std::vector<BYTE> data_;
  DWORD translation_;
  bool valid_ = false;
};
