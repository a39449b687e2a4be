#pragma once
// The rules a destination folder must meet before the installation may use
// it: a full path on a local drive, below the drive's root, with names that
// Windows allows, short enough that every file of the installation fits the
// installer's path buffers. They need no system and serve the destination
// page, its Browse button and the command line alike.

#include <cstddef>
#include <string>
#include <string_view>

#include "support/ansi_chars.h"

enum class DestinationFault {
  None,
  Empty,          // nothing typed: the page simply stays, without a word
  Relative,       // no drive letter and root, or a "." / ".." step in it
  Network,        // a \\server\share path
  DriveRoot,      // the root of a drive itself
  BadName,        // a character or name Windows does not allow
  TooLong,        // a file of the installation would not fit the path buffers
  NotInCodePage,  // a character the system's ANSI code page cannot hold
  NoDrive         // no drive of that letter that Setup can write to
};

// What the installation itself adds below the folder, at the least: the
// uninstaller and the two logs. The longest of them is "\uninstall.exe".
constexpr std::size_t kLeastPathInside = 14;

// The folder as the installation will use it: one trailing backslash, if
// any, dropped. `lead` holds the lead bytes of the folder's code page, so
// that the second byte of a double-byte character is never taken for a
// backslash or a forbidden character.
std::string NormalisedDestination(std::string_view folder, const LeadBytes& lead);

// Checks `folder` as typed (one trailing backslash allowed). `longestInside`
// is the length of the longest path the installation puts below it,
// counted from the folder's end with its leading backslash ("\Bin\a.dll"
// is 10); the whole path must stay within 259 characters.
DestinationFault CheckDestinationFolder(std::string_view folder, std::size_t longestInside, const LeadBytes& lead);

// The language key of the message that explains a fault, and its English
// text for a language file that lacks the key; the English texts may hold
// %ProductName%, to be expanded like the language's own. Empty for None and Empty.
const char* DestinationFaultTextKey(DestinationFault fault);
const char* DestinationFaultEnglish(DestinationFault fault);
