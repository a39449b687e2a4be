/*
 * Probes whether a file is held by opening it with full sharing and reading the error that comes
 * back. A list of paths is filtered through that probe, and the held-files question is put to the
 * user as a message box whose answer maps to an InUseChoice.
 */
#include "support/files_in_use.h"

#include "support/wide_text.h"
#include "support/win_handles.h"

bool IsFileInUse(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  // A failed attribute query and a directory both count as not in use, so neither ever brings up
  // the question.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // A read-only file cannot be opened for writing by anyone; asking only
  // for delete access still meets every holder that does not share it.
  const DWORD access = (attributes & FILE_ATTRIBUTE_READONLY) ? DELETE : GENERIC_WRITE | DELETE;
  const UniqueHandle opened(::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // The handle closes when opened goes out of scope, so a successful probe leaves nothing open.
  if (opened.IsValid()) return false;
  const DWORD error = ::GetLastError();
  // Only sharing and lock violations count; access denied and every other error read as not in
  // use.
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

std::vector<std::string> FilesInUse(const std::vector<std::string>& paths) {
  std::vector<std::string> held;
  for (const std::string& path : paths)
    if (IsFileInUse(path)) held.push_back(path);
  return held;
}

InUseChoice AskAboutFilesInUse(HWND owner, const ScreenText& text, const ScreenText& caption) {
  // Without an owner the box is made topmost so that it is not lost behind other windows.
  const UINT style = MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_DEFBUTTON2 | MB_SETFOREGROUND | (owner ? 0 : MB_TOPMOST);
  switch (ShowMessageBox(owner, text, caption, style)) {
    case IDRETRY: return InUseChoice::Retry;
    case IDIGNORE: return InUseChoice::Ignore;
    // IDABORT and any other result, including a failed box, become Cancel.
    default: return InUseChoice::Cancel;
  }
}
