/*
 * Loads a DLL named kJpegWriterFileName and calls its DCSavetoJPEG export. JpegWriter::Load tries
 * the program folder, then the system folder, and keeps the first DLL that has the export. The
 * JpegWriter owns that module: it is freed on destruction or move-assignment, and a moved-from
 * writer is left empty. SaveToFile passes the call straight on; EncodeToBytes saves to a work
 * file, reads it back and always removes it.
 */
#include "jpeg_writer_loader_win.h"

#include <utility>

#include "ansi_text_win.h"
#include "safe_save_win.h"
#include "stored_area_format.h"
#include "win_handles.h"

namespace pixora::savejpg {
namespace {

std::wstring FolderOfModule(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // GetModuleFileNameW returns the buffer size when the path was cut short, so only a length
    // below the size means the whole path arrived; otherwise the buffer doubles (260, then 520,
    // and so on).
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // truncated: try a larger buffer
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  // The folder comes back without its trailing separator; a failure or a path with no separator
  // gives an empty string.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool CanOpenForReading(const std::wstring& path) {
  win::FileHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Only tests that the file exists and can be opened; the handle closes when `file` goes out of
  // scope.
  return static_cast<bool>(file);
}

// LOAD_WITH_ALTERED_SEARCH_PATH: whatever the DLL itself needs is looked up
// from its own folder, not from the current folder.
HMODULE LoadByFullPath(const std::wstring& path) {
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

// A null module means the running executable.
std::wstring ProgramFolder() { return FolderOfModule(nullptr); }

std::wstring SystemFolder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  // A length of MAX_PATH or more means the buffer was too small, so the result is empty, the same
  // as on failure.
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty()) return name;
  const wchar_t last = folder.back();
  // Adds a separator only when the folder lacks one; an empty folder leaves `name` as a relative
  // path.
  return (last == L'\\' || last == L'/') ? folder + name : folder + L'\\' + name;
}

bool EnsureJpegWriterInSystemFolder(const std::wstring& programFolder, const std::wstring& systemFolder) {
  if (systemFolder.empty()) return false;
  const std::wstring installed = JoinPath(systemFolder, kJpegWriterFileName);
  if (CanOpenForReading(installed)) return true;
  if (programFolder.empty()) return false;
  // bFailIfExists: a file we could not open may still be there (in use, or
  // locked down); it is never overwritten.
  return CopyFileW(JoinPath(programFolder, kJpegWriterFileName).c_str(), installed.c_str(), TRUE) != FALSE;
}

JpegWriter JpegWriter::Load(const std::wstring& programFolder, const std::wstring& systemFolder) {
  // The program folder is tried first, so its copy wins over the system folder's.
  for (const std::wstring* folder : {&programFolder, &systemFolder}) {
    if (folder->empty()) continue;
    const std::wstring path = JoinPath(*folder, kJpegWriterFileName);
    const HMODULE module = LoadByFullPath(path);
    if (!module) continue;
    const auto save =
        reinterpret_cast<DCSavetoJPEGProc>(reinterpret_cast<void*>(GetProcAddress(module, "DCSavetoJPEG")));
    // From here the JpegWriter owns the module and frees it in release().
    if (save) return JpegWriter(module, save, path);
    FreeLibrary(module);  // a foreign DLL of that name: try the next folder
  }
  return JpegWriter();
}

JpegWriter::JpegWriter(HMODULE module, DCSavetoJPEGProc save, std::wstring path)
    : module_(module), save_(save), path_(std::move(path)) {}

JpegWriter::JpegWriter(JpegWriter&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)),
      save_(std::exchange(other.save_, nullptr)),
      path_(std::move(other.path_)) {}

JpegWriter& JpegWriter::operator=(JpegWriter&& other) noexcept {
  if (this != &other) {
    // The current module is freed before the other's is taken; `other` is left null, so its
    // destructor frees nothing.
    release();
    module_ = std::exchange(other.module_, nullptr);
    save_ = std::exchange(other.save_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

JpegWriter::~JpegWriter() { release(); }

void JpegWriter::release() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  save_ = nullptr;
  path_.clear();
}

LONG JpegWriter::SaveToFile(HDC dc, int width, int height, const std::string& ansiPath, int quality) const {
  if (!save_) return kSaveJpgBadArgument;
  // Clamped to the BYTE the DLL takes: 300 becomes 255 and -5 becomes 0.
  const BYTE q = static_cast<BYTE>(quality < 0 ? 0 : quality > 255 ? 255 : quality);
  return save_(dc, width, height, ansiPath.c_str(), q, 0);
}

std::optional<std::vector<std::uint8_t>> JpegWriter::EncodeToBytes(HDC dc, int width, int height, int quality,
                                                                   const std::wstring& workPath) const {
  // The work file goes on every path, a failure or an exception too; a
  // work file that stays is a failure, for the pictures are in it.
  struct RemovedAtEnd {
    const std::wstring& path;
    bool removed = false;
    ~RemovedAtEnd() {
      if (!removed) format::RemoveWorkFile(path);
    }
  } workFile{workPath};
  std::optional<std::vector<std::uint8_t>> bytes;
  const std::optional<std::string> narrowPath = format::NarrowPathFor(workPath);
  // When no narrow path exists, nothing is saved, but the work file is still removed below.
  if (narrowPath && SaveToFile(dc, width, height, *narrowPath, quality) == kSaveJpgOk) {
    bytes = format::ReadWholeFile(workPath);
  }
  // Set before the explicit removal so the destructor does not remove the file a second time; an
  // exception before this point leaves removal to the destructor.
  workFile.removed = true;
  if (!format::RemoveWorkFile(workPath)) return std::nullopt;
  // Bytes are returned only when the file was read back and starts with the JFIF signature.
  if (!bytes || !format::StartsWithJfifSignature(*bytes)) return std::nullopt;
  return bytes;
}

}  // namespace pixora::savejpg
