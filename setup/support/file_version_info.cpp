#include "support/file_version_info.h"

#include <cstring>

#include "support/path_rules.h"

namespace {
constexpr DWORD kDefaultTranslation = MAKELONG(0, 1252);
constexpr DWORD kFixedSignature = 0xFEEF04BD;
}  // namespace

FileVersionInfo::FileVersionInfo(const std::string& path) : translation_(kDefaultTranslation) {
  if (FitsPathBuffer(path)) Read(path);
}

// The version resource is read as data by the version library. The file is
// never loaded as a module: that would run the code of a file that is about
// to be installed, or of whatever already lies at the target path, only to
// learn its version number.
void FileVersionInfo::Read(const std::string& path) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return;
  data_.assign(size, 0);
  if (!::GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) return;

  void* fixed = nullptr;
  UINT fixedLength = 0;
  char root[] = "\\";
  if (!::VerQueryValueA(data_.data(), root, &fixed, &fixedLength) || fixedLength < sizeof fixed_) return;
  std::memcpy(&fixed_, fixed, sizeof fixed_);

  void* translation = nullptr;
  UINT translationLength = 0;
  char translationKey[] = "\\VarFileInfo\\Translation";
  if (::VerQueryValueA(data_.data(), translationKey, &translation, &translationLength) &&
      translationLength >= sizeof translation_)
    std::memcpy(&translation_, translation, sizeof translation_);

  valid_ = fixed_.dwSignature == kFixedSignature;
  // A record without its signature is no version: report it as all zero.
  if (!valid_) fixed_ = VS_FIXEDFILEINFO{};
}
