#pragma once
// A small modal input box: a caption, a prompt of one or more lines, one edit
// line, OK and Cancel. The file commands ask passwords with it.
#include <windows.h>

#include <optional>
#include <string>

namespace pixora::win {

// What the user typed (perhaps nothing); empty when the box was cancelled.
// The typed characters are shown masked: the box asks only for passwords,
// which should not be readable over a shoulder.
std::optional<std::wstring> askInput(HWND owner, const wchar_t* title, const wchar_t* prompt);

}  // namespace pixora::win
