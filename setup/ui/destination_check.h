#pragma once
// The destination folder checked against this system: the rules of
// CheckDestinationFolder, the drive it names, and the system's ANSI code
// page, which every path of the installer passes through. Used by the
// destination page and Browse; the command line's folder can take the
// narrow form.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/config/destination_folder.h"
#include "support/screen_text.h"

class SetupConfigCore;

struct DestinationVerdict {
  DestinationFault fault = DestinationFault::None;
  std::string folder;  // in the ANSI code page, normalised; valid when fault is None
};

// A folder as the user typed or chose it, in UTF-16: names the code page
// cannot hold without a stand-in character are refused.
DestinationVerdict CheckDestination(std::wstring_view typed, std::size_t longestInside);
// A folder already in the ANSI code page (from the command line).
DestinationVerdict CheckDestination(std::string_view typed, std::size_t longestInside);

// Whether `folder` exists, holds anything, and is not where an earlier
// installation of this product lives (by its uninstall registration or its
// reinstall key): then the user is asked before files go in among others.
bool IsOccupiedByOthers(const std::string& folder, SetupConfigCore& config);

// The question asked before installing into an existing folder that
// ordinary users can write (No is the default).
std::string UsersCanWriteQuestion(const std::string& folder, SetupConfigCore& config);

// The message of a refused folder, from the language file or in English.
ScreenText DestinationFaultText(DestinationFault fault, SetupConfigCore& config);

// A control's text as the user sees it, in UTF-16, so that characters
// outside the ANSI code page are not lost before they are checked.
std::wstring DestinationEditText(HWND control);

// The ANSI text in UTF-16.
std::wstring FromCodePage(std::string_view text);

// Runs the checks and tells the user why a folder is refused: the folder
// to take, or empty when it is refused (or nothing was typed).
std::string CheckedDestination(HWND page, std::wstring_view typed, SetupConfigCore& config);

// Runs the checks for a folder from the page or Browse, tells the user why
// a folder is refused, and asks before using an occupied one (No is the
// default). The folder to take, or empty when the page must stay.
std::string AcceptDestination(HWND page, std::wstring_view typed, SetupConfigCore& config);
