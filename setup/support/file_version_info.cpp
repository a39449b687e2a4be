#include "support/file_version_info.h"

#include <cstring>

#include "support/path_rules.h"
#include "support/system_library.h"

namespace {
constexpr DWORD kDefaultTranslation = MAKELONG(0, 1252);
constexpr DWORD kFixedSignature = 0xFEEF04BD;

// The three calls of the version library, taken from the system folder's
// copy when a version is asked for: imported statically, the library would
// be looked for beside setup.exe before the program's first line runs.
struct VersionLibrary {
  using SizeFunction = DWORD(WINAPI*)(LPCSTR, LPDWORD);
  using InfoFunction = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
  using QueryFunction = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);

  VersionLibrary()
      : library("version.dll"),
        getSize(library.Find<SizeFunction>("GetFileVersionInfoSizeA")),
        getInfo(library.Find<InfoFunction>("GetFileVersionInfoA")),
        query(library.Find<QueryFunction>("VerQueryValueA")) {}

  bool IsUsable() const { return getSize && getInfo && query; }

  SystemLibrary library;
  SizeFunction getSize;
  InfoFunction getInfo;
  QueryFunction query;
};
}  // namespace

FileVersionInfo::FileVersionInfo(const std::string& path) : translation_(kDefaultTranslation) {
  if (FitsPathBuffer(path)) Read(path);
}

// The version resource is read as data by the version library. The file is
// never loaded as a module: that would run the code of a file that is about
// to be installed, or of whatever already lies at the target path, only to
// learn its version number.
// Without the version library every file counts as one without a version.
void FileVersionInfo::Read(const std::string& path) {
  const VersionLibrary version;
  if (!version.IsUsable()) return;
  DWORD ignored = 0;
  const DWORD size = version.getSize(path.c_str(), &ignored);
  if (size == 0) return;
  data_.assign(size, 0);
  if (!version.getInfo(path.c_str(), 0, size, data_.data())) return;

  void* fixed = nullptr;
  UINT fixedLength = 0;
  char root[] = "\\";
  if (!version.query(data_.data(), root, &fixed, &fixedLength) || fixedLength < sizeof fixed_) return;
  std::memcpy(&fixed_, fixed, sizeof fixed_);

  void* translation = nullptr;
  UINT translationLength = 0;
  char translationKey[] = "\\VarFileInfo\\Translation";
  if (version.query(data_.data(), translationKey, &translation, &translationLength) &&
      translationLength >= sizeof translation_)
    std::memcpy(&translation_, translation, sizeof translation_);

  valid_ = fixed_.dwSignature == kFixedSignature;
  // A record without its signature is no version: report it as all zero.
  if (!valid_) fixed_ = VS_FIXEDFILEINFO{};
}
