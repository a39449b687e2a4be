#pragma once
// How Pixora reaches SaveJPG.dll: the start-up copy into the system folder,
// and loading by full path (program folder first, then system folder) so
// that no other file of that name on the search path can be loaded instead.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "save_jpg.h"

namespace pixora::savejpg {

inline constexpr wchar_t kJpegWriterFileName[] = L"SaveJPG.dll";

std::wstring ProgramFolder();  // folder of the running program file
std::wstring SystemFolder();   // the Windows system folder
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// Start-up: when the system folder has no readable SaveJPG.dll, copy the one
// from the program folder there (never over an existing file). Returns true
// when a copy lies in the system folder afterwards. A false result is not an
// error: the program folder's copy is loaded first anyway.
bool EnsureJpegWriterInSystemFolder(const std::wstring& programFolder, const std::wstring& systemFolder);

class JpegWriter {
 public:
  // Loads SaveJPG.dll from programFolder, else from systemFolder, each by
  // full path. An empty folder is skipped. The result may be not loaded().
  static JpegWriter Load(const std::wstring& programFolder, const std::wstring& systemFolder);

  JpegWriter() = default;
  JpegWriter(JpegWriter&& other) noexcept;
  JpegWriter& operator=(JpegWriter&& other) noexcept;
  JpegWriter(const JpegWriter&) = delete;
  JpegWriter& operator=(const JpegWriter&) = delete;
  ~JpegWriter();

  bool loaded() const { return save_ != nullptr; }
  const std::wstring& loadedPath() const { return path_; }

  // DCSavetoJPEG into a narrow path; kSaveJpgBadArgument when not loaded.
  LONG SaveToFile(HDC dc, int width, int height, const std::string& ansiPath, int quality) const;

  // The JPEG of the DC's rectangle as bytes, produced through the work file
  // `workPath` (wide; its narrow form is found as NarrowPathFor says), which
  // is deleted afterwards on every path. Empty on any failure, also when the
  // writer did not produce a JFIF JPEG or the work file stays.
  std::optional<std::vector<std::uint8_t>> EncodeToBytes(HDC dc, int width, int height, int quality,
                                                         const std::wstring& workPath) const;

 private:
  JpegWriter(HMODULE module, DCSavetoJPEGProc save, std::wstring path);
  void release();

  HMODULE module_ = nullptr;
  DCSavetoJPEGProc save_ = nullptr;
  std::wstring path_;
};

}  // namespace pixora::savejpg
