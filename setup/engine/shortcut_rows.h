#pragma once
// SHORTCUTS rows parsed into plain values, the rules that skip desktop and
// quick-launch shortcuts the user did not want, and the folder levels made
// for a shortcut. These rows do not know "&comma;" and nothing is trimmed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ShortcutKind { ProgramLink, InternetShortcut, Unknown };

struct ShortcutRow {
  std::string linkType;                     // field 1: by its first, lower-case letter
  std::string linkPath;                     // field 2, without extension
  std::string target;                       // field 3: the program, or the Internet address
  std::string arguments;                    // field 4; empty: not set
  std::string iconFile;                     // field 5; empty: no icon is set
  std::int32_t iconIndex = 0;               // field 6, decimal
  std::optional<std::int32_t> showCommand;  // field 7, decimal; nothing when empty
  std::string workingFolder;                // field 8; empty: not set

  // s: program link; i or w: Internet shortcut; anything else (an upper-case
  // letter, an empty field) is unknown.
  ShortcutKind Kind() const;
};
ShortcutRow ParseShortcutRow(std::string_view row);

// The file a shortcut is saved as: the link path with ".lnk" or ".url".
// Empty for an unknown kind.
std::string ShortcutFilePath(ShortcutKind kind, std::string_view linkPath);

// Rows that make desktop or quick-launch shortcuts are skipped when the user
// turned those off. The test looks at the row before expansion, from its
// third character on (the type and its comma are passed over).
bool IsShortcutRowSkipped(std::string_view row, bool createDesktopIcon, bool createQuickLaunchIcon);
// A SHORTCUT_FOLDERS row naming %Desktop% anywhere is skipped without
// desktop icons.
bool IsShortcutFolderRowSkipped(std::string_view row, bool createDesktopIcon);

// How the folder of a shortcut is made.
struct ShortcutFolderPlan {
  // The folder needs nothing: it is empty or a drive root.
  bool nothingToMake = false;
  // "X:\" when the folder starts with a drive letter; the drive must exist
  // for the folder to be made.
  std::optional<std::string> driveRoot;
  // The paths to create in order when the folder does not exist yet; every
  // one that is created is recorded for the uninstaller.
  std::vector<std::string> steps;
};
ShortcutFolderPlan PlanShortcutFolder(std::string_view folder);
