#pragma once
// What the uninstaller may touch, even when setup.log is what the
// installation wrote: the paths of the application folder, of the link
// folders (Start menu, desktop, Quick Launch) and of the system's shared
// folders (system, fonts, common files), never anything through a device,
// long-path or network prefix, a "." or ".." step or a stream name; and of
// the earlier values, only those REGVALUES lists or a file type wrote
// (below HKCR). Platform-free: the folders come from the caller.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "uninstall/removal_plan.h"

// A link folder that setup makes, with the folders above it, when it is
// missing (Quick Launch, below the application data).
struct MadeFolderChain {
  std::string base;    // never removed itself
  std::string folder;  // the link folder
};

struct OwnPlaces {
  std::string appFolder;                   // the uninstaller's own folder
  std::vector<std::string> linkFolders;    // Start-menu programs, desktop, Quick Launch: the user's and all users'
  std::vector<std::string> systemFolders;  // system, fonts, common files
  std::vector<MadeFolderChain> madeChains;
  // The folders setup made and recorded (APPFOLDERS and APPDIR of an
  // authenticated log): what it placed in them is its own too.
  std::vector<std::string> recordedFolders;
};

// `places` with the folders the log records, except those that are no
// plain folder path, a drive's root or one of the system's places.
OwnPlaces WithRecordedFolders(OwnPlaces places, const UninstallLogContents& log);

// What a step does with its path.
enum class PathRole {
  File,    // deleted, unregistered or let go of
  Folder,  // removed only when empty
};

// Whether `path` lies inside `folder` (not the folder itself), compared as
// Windows compares names.
bool IsInsideFolder(std::string_view path, std::string_view folder);

// Why the step may not touch `path`; empty when it may. A file must lie
// inside one of the places; a folder too, or be the application folder or
// one of the folders above it that setup made for it, or a folder of a
// made chain below its base (never a drive's root and never one of the
// other places themselves).
std::string NotOwnReason(std::string_view path, PathRole role, const OwnPlaces& places);

struct OwnPlan {
  std::vector<RemovalStep> steps;
  std::vector<std::string> refused;  // "path: reason", in plan order
};

// The plan without the steps on paths that are not the installation's own.
// `counted` tells which files have a shared count: the removal only lets
// go of those, as of shared files, wherever they lie.
OwnPlan KeepOwnSteps(std::vector<RemovalStep> plan, const OwnPlaces& places,
                     const std::function<bool(const std::string&)>& counted = {});
