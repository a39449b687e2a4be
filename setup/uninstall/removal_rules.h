#pragma once
// Small rules of the removal that need no system: how paths from the log
// compare, which registry hive a root name means, the shared-file count,
// the font registration check and the unregistration command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/path_rules.h"
#include "support/registry_rules.h"

// "X:\..." or "\\server\share\...": paths that do not depend on the
// current folder or drive.
bool IsFullPath(std::string_view path);

// Windows file names compare without regard to ASCII case; a trailing
// backslash does not make another folder.
bool SamePath(std::string_view a, std::string_view b);

// The number of backslashes after the root: deeper folders have more.
std::size_t PathDepth(std::string_view path);

// The shared-file count once this installation lets go of the file. A file
// without a count was counted by no one else; a count of 0 or less was
// already wrong and stays at 0. The file itself may go only at 0.
std::uint32_t SharedCountAfterRelease(std::optional<std::int64_t> count);

// Whether a fonts-key entry (its data) still names the font file that the
// installation put there: the installer writes the bare file name; a full
// path is accepted too.
bool FontEntryNamesFile(std::string_view entryData, std::string_view fontPath);

// The command line that unregisters a file: the system's own regsvr32.exe
// by its full path, never one found by the search order, quiet, with the
// file in double quotes. Empty without a system folder.
std::string UnregisterCommandLine(std::string_view systemFolder, std::string_view file);
std::string Regsvr32Path(std::string_view systemFolder);

// Whether everything still in a folder is already on its way out at the
// next restart, so the folder can be scheduled for removal after it.
bool OnlyScheduledEntries(const std::vector<std::string>& entries, const std::vector<std::string>& scheduled);

// The name of the mutex one uninstaller run holds for its setup.log, so
// that a second run for the same installation (a double click) does not
// let go of the shared counts a second time. Paths that SamePath treats
// as one give one name; the name holds no backslash (which would make it
// a namespace path) and stays short whatever the path's length.
std::string RunLockName(std::string_view logPath);

// The uninstaller's own file cannot go while it runs. A copy of it, started
// from a private temporary folder, removes it once it has ended, together
// with the folders that held nothing else; the copy learns what to remove
// from its command line:
//   "<copy>" /remove-after-exit <handle> "<path>" ...
// where <handle> is the decimal value of an inherited handle of the
// original process to wait for.
struct AfterExitRequest {
  std::uint64_t processHandle = 0;
  std::vector<std::string> paths;  // in the order they are to go
};

constexpr std::string_view kRemoveAfterExitSwitch = "/remove-after-exit";

std::string AfterExitCommandLine(std::string_view copyPath, std::uint64_t processHandle,
                                 const std::vector<std::string>& paths);

// The request in the arguments after the program name; nothing when they
// are no such request (an ordinary start: the uninstaller reads no other
// arguments). Only full paths are taken, and no path may hold a double
// quote.
std::optional<AfterExitRequest> ParseAfterExitArguments(const std::vector<std::string>& arguments);

// The name of the copy's private folder for a random number: a fixed start
// and the number's 16 hexadecimal digits. Only a folder of such a name,
// directly under the temporary folder, lets a copy work at all.
std::string PrivateFolderName(std::uint64_t number);
bool IsPrivateFolderName(std::string_view name);

// Whether the copy may delete `file`: only a file of its own name (the
// original uninstaller), compared without regard to case. Folders are only
// ever removed when empty, so any folder named may be tried.
bool IsUninstallerFile(std::string_view file, std::string_view copyPath);
