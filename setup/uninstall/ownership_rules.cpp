/*
 * Decides which paths the uninstaller may act on. ShapeProblem first rejects any path that is not
 * a plain drive path, and NotOwnReason then judges a path by where it lies among the OwnPlaces,
 * with stricter rules for folders. WithRecordedFolders filters the log's folders into those
 * places, and KeepOwnSteps splits a plan into kept steps and refusal lines.
 */
#include "uninstall/ownership_rules.h"

#include <utility>

#include "uninstall/removal_rules.h"

namespace {

// Only A to Z are folded; every other byte must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view WithoutTrailingSlash(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  return true;
}

// Callers check the shape first, so a length of two after stripping means a bare drive such as C:.
bool IsDriveRoot(std::string_view path) { return WithoutTrailingSlash(path).size() == 2; }

// The forms that reach other things than the drive's file system, or the
// same file by another name.
std::string ShapeProblem(std::string_view path) {
  // These come before the plain double-backslash test, because they start with it too.
  if (StartsWith(path, "\\\\?\\") || StartsWith(path, "\\\\.\\")) return "a device or long-path name";
  if (StartsWith(path, "\\\\") || StartsWith(path, "//")) return "a network path";
  // OR with 0x20 turns an uppercase letter into lowercase, so one range test covers both cases.
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\' || !((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'))
    return "not a full path on a drive";
  if (path.find('/') != std::string_view::npos) return "a path with a forward slash";
  // Any colon after the drive's own colon names a data stream.
  if (path.find(':', 2) != std::string_view::npos) return "a stream name";
  std::string_view rest = path.substr(3);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\\');
    const std::string_view part = rest.substr(0, end);
    if (part == "." || part == "..") return "a path with a \".\" or \"..\" step";
    // Windows drops trailing dots and spaces: "a." is "a".
    if (!part.empty() && (part.back() == '.' || part.back() == ' ')) return "a name ending in a dot or space";
    // C:\App\\x has an empty step between its two backslashes.
    if (part.empty() && end != std::string_view::npos) return "a path with an empty step";
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return std::string();
}

bool InsideAny(std::string_view path, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders)
    if (!folder.empty() && IsInsideFolder(path, folder)) return true;
  return false;
}

bool IsAnyOf(std::string_view path, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders)
    if (!folder.empty() && SamePath(path, folder)) return true;
  return false;
}

// Whether one of `folders` lies inside `folder`: a folder setup made above
// a place (C:\Tools above C:\Tools\App) does not make all it holds the
// installation's.
bool HoldsAny(std::string_view folder, const std::vector<std::string>& folders) {
  for (const std::string& inner : folders)
    if (!inner.empty() && IsInsideFolder(inner, folder)) return true;
  return false;
}

// Only RemoveFolder steps are judged as folders; every other step with a path is judged as a file.
PathRole RoleOf(StepKind kind) { return kind == StepKind::RemoveFolder ? PathRole::Folder : PathRole::File; }

// ReleaseSharedFile is left out, so its path passes unchecked, as do steps that have no path.
bool HasPath(StepKind kind) {
  switch (kind) {
    // A shared file is only let go of: it goes at count zero, and then
    // only when the user says so (a quiet run keeps it).
    case StepKind::Unregister:
    case StepKind::RemoveFont:
    case StepKind::RemoveFile:
    case StepKind::RemoveFolder: return true;
    default: return false;
  }
}

}  // namespace

bool IsInsideFolder(std::string_view path, std::string_view folder) {
  if (folder.empty()) return false;
  folder = WithoutTrailingSlash(folder);
  path = WithoutTrailingSlash(path);
  return path.size() > folder.size() + 1 && path[folder.size()] == '\\' && StartsWith(path, folder);
}

std::string NotOwnReason(std::string_view path, PathRole role, const OwnPlaces& places) {
  const std::string shape = ShapeProblem(path);
  if (!shape.empty()) return shape;
  // Anything inside the application folder is accepted, whatever its role.
  if (IsInsideFolder(path, places.appFolder)) return std::string();
  if (role == PathRole::Folder) {
    if (IsDriveRoot(path)) return "the root of a drive";
    for (const MadeFolderChain& chain : places.madeChains)
      if (IsInsideFolder(path, chain.base) && (SamePath(path, chain.folder) || IsInsideFolder(chain.folder, path)))
        return std::string();
    if (IsAnyOf(path, places.linkFolders) || IsAnyOf(path, places.systemFolders)) return "a folder of the system";
    // Any ancestor of the application folder passes here, such as C:\Tools for C:\Tools\App,
    // because drive roots and the system's own folders were refused above.
    if (SamePath(path, places.appFolder) || IsInsideFolder(places.appFolder, path)) return std::string();
  }
  if (InsideAny(path, places.linkFolders) || InsideAny(path, places.systemFolders) ||
      InsideAny(path, places.recordedFolders))
    return std::string();
  // A recorded folder may itself be removed, but a file has to lie inside one.
  if (role == PathRole::Folder && IsAnyOf(path, places.recordedFolders)) return std::string();
  return "outside the application folder and the folders setup installs into";
}

OwnPlaces WithRecordedFolders(OwnPlaces places, const UninstallLogContents& log) {
  // A folder that holds the application folder or a system place is dropped, so recording C:\Tools
  // above C:\Tools\App adds nothing. Duplicates stay.
  for (const auto section : {uninstall_log_format::Section::AppFolders, uninstall_log_format::Section::AppDir})
    for (const std::string& folder : log.Lines(section))
      if (ShapeProblem(folder).empty() && !IsDriveRoot(folder) && !IsAnyOf(folder, places.linkFolders) &&
          !IsAnyOf(folder, places.systemFolders) && !HoldsAny(folder, {places.appFolder}) &&
          !HoldsAny(folder, places.linkFolders) && !HoldsAny(folder, places.systemFolders))
        places.recordedFolders.push_back(folder);
  return places;
}

OwnPlan KeepOwnSteps(std::vector<RemovalStep> plan, const OwnPlaces& places,
                     const std::function<bool(const std::string&)>& counted) {
  OwnPlan own;
  for (RemovalStep& step : plan) {
    // `counted` may be empty. A counted file skips the place check because the removal only lets
    // go of it.
    const bool released = step.kind == StepKind::RemoveFile && counted && counted(step.path);
    const std::string reason =
        HasPath(step.kind) && !released ? NotOwnReason(step.path, RoleOf(step.kind), places) : std::string();
    if (reason.empty())
      own.steps.push_back(std::move(step));
    else
      own.refused.push_back(step.path + ": " + reason);
  }
  return own;
}
