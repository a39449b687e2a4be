/*
 * Turns a SHORTCUTS row into a ShortcutRow by reading its eight comma fields in order. It picks
 * the kind from the first letter of the type field and gives the file name with its extension. It
 * decides from the unexpanded row text whether desktop or quick-launch shortcuts are skipped. It
 * also lists the folder levels to create for a shortcut, from the shallowest level to the full
 * folder, so that they can be created in that order.
 */
#include "engine/shortcut_rows.h"

#include "engine/field_splitter.h"
#include "support/registry_rules.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "C:" counts as a drive. "1:" does not, and neither does a path of fewer than two characters.
bool HasDriveLetter(std::string_view path) { return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':'; }

}  // namespace

ShortcutKind ShortcutRow::Kind() const {
  if (linkType.empty()) return ShortcutKind::Unknown;
  switch (linkType.front()) {
    case 's': return ShortcutKind::ProgramLink;
    case 'i':
    case 'w': return ShortcutKind::InternetShortcut;
    default: return ShortcutKind::Unknown;
  }
}

ShortcutRow ParseShortcutRow(std::string_view text) {
  FieldSplitter fields(text);
  ShortcutRow row;
  row.linkType = fields.Next();
  row.linkPath = fields.Next();
  row.target = fields.Next();
  row.arguments = fields.Next();
  row.iconFile = fields.Next();
  row.iconIndex = LeadingDecimal(fields.Next());
  const std::string show = fields.Next();
  // An empty seventh field leaves showCommand unset, so "not given" stays apart from an explicit
  // 0.
  if (!show.empty()) row.showCommand = LeadingDecimal(show);
  row.workingFolder = fields.Next();
  return row;
}

std::string ShortcutFilePath(ShortcutKind kind, std::string_view linkPath) {
  switch (kind) {
    case ShortcutKind::ProgramLink: return std::string(linkPath) + ".lnk";
    case ShortcutKind::InternetShortcut: return std::string(linkPath) + ".url";
    case ShortcutKind::Unknown: break;
  }
  return std::string();
}

bool IsShortcutRowSkipped(std::string_view row, bool createDesktopIcon, bool createQuickLaunchIcon) {
  // A row of fewer than three characters has nothing after its type and comma, so neither name can
  // be found and the row is never skipped.
  const std::string_view rest = row.size() < 3 ? std::string_view() : row.substr(2);
  if (!createDesktopIcon && rest.find("%Desktop%") != std::string_view::npos) return true;
  return !createQuickLaunchIcon && rest.find("%QuickLaunchBar%") != std::string_view::npos;
}

bool IsShortcutFolderRowSkipped(std::string_view row, bool createDesktopIcon) {
  return !createDesktopIcon && row.find("%Desktop%") != std::string_view::npos;
}

ShortcutFolderPlan PlanShortcutFolder(std::string_view folder) {
  ShortcutFolderPlan plan;
  const bool drive = HasDriveLetter(folder);
  // An empty folder has no level to make, and neither has any drive path shorter than four
  // characters, such as "C:" or "C:\".
  if (folder.empty() || (drive && folder.size() < 4)) {
    plan.nothingToMake = true;
    return plan;
  }
  if (drive) plan.driveRoot = std::string(folder.substr(0, 2)) + "\\";
  // Below a drive the levels start after "X:\"; elsewhere after the first
  // character, so that a leading backslash is not taken for a level.
  const std::size_t first = drive ? 3 : 1;
  // For "C:\A\B" the scan starts at index 3 and finds a backslash at index 4, adding "C:\A"; the
  // whole "C:\A\B" is then added last. The final character is never scanned, so a trailing
  // backslash adds no extra level.
  for (std::size_t i = first; i + 1 < folder.size(); ++i)
    if (folder[i] == '\\') plan.steps.emplace_back(folder.substr(0, i));
  plan.steps.emplace_back(folder);
  return plan;
}
