/*
 * String rules for narrow paths: a length check, joining, removing a trailing backslash,
 * splitting, and the list of folder prefixes to create. Backslashes are found with a lead-byte
 * aware search, so the second byte of a double-byte character is not taken for a separator.
 */
#include "support/path_rules.h"

bool FitsPathBuffer(std::string_view path) { return path.size() <= kMaxPathChars; }

std::string JoinFolderAndName(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder gives the bare name: "" and "a.txt" join to "a.txt".
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += name;
  return path;
}

std::string WithoutTrailingBackslash(std::string_view path, const LeadBytes& lead) {
  if (EndsInBackslash(path, lead)) path.remove_suffix(1);
  return std::string(path);
}

namespace {

// Index of the first character below the root, or npos when there is none.
std::size_t FirstCreatablePosition(std::string_view path, const LeadBytes& lead) {
  constexpr auto npos = std::string_view::npos;
  // For "\\srv\share\A\B" this returns the index of "A", the first folder after the share.
  if (path.substr(0, 2) == "\\\\") {
    // A network path: \\server\share\ cannot be created, folders start after it.
    const std::size_t serverEnd = FindBackslash(path, 2, lead);
    if (serverEnd == npos) return npos;
    const std::size_t shareEnd = FindBackslash(path, serverEnd + 1, lead);
    if (shareEnd == npos) return npos;
    return shareEnd + 1;
  }
  const std::size_t driveEnd = FindBackslash(path, 0, lead);
  // For "C:\A\B" the first backslash ends "C:", so folders start at index 3.
  return driveEnd == npos ? npos : driveEnd + 1;
}

}  // namespace

std::optional<std::vector<std::string>> FolderChainSteps(std::string_view path, const LeadBytes& lead) {
  std::size_t position = FirstCreatablePosition(path, lead);
  if (position == std::string_view::npos) return std::nullopt;

  std::vector<std::string> steps;
  for (;;) {
    // Each backslash at or after position closes one prefix, so "C:\A\B" yields "C:\A" and then
    // "C:\A\B".
    const std::size_t next = FindBackslash(path, position, lead);
    if (next == std::string_view::npos) {
      steps.emplace_back(path);
      return steps;
    }
    steps.emplace_back(path.substr(0, next));
    position = next + 1;
  }
}

FolderAndName SplitAtLastBackslash(std::string_view path) {
  const std::size_t split = path.rfind('\\');
  if (split == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, split)), std::string(path.substr(split + 1))};
}
