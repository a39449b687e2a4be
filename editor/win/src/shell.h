#pragma once
// The editor's use of the shell and the common dialogs: file dialogs, the
// system's folders, and opening a document or address in the program the
// shell associates with it.
#include <windows.h>

#include <string>

namespace pixora::win {

// The common file dialogs; an empty result when the user cancels.
std::wstring askOpenFileName(HWND owner, const wchar_t* filter);
std::wstring askSaveFileName(HWND owner, const wchar_t* filter);

// The temporary folder as the system reports it (normally with a trailing
// backslash).
std::wstring temporaryFolder();
// The folder holding the running program, without a trailing backslash.
std::wstring programFolder();

// ShellExecute "open" of a document or address; the result is the number the
// shell returns, as decimal text. Failure shows nothing.
std::wstring shellOpen(const std::wstring& target, HWND owner);

}  // namespace pixora::win
