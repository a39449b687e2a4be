#pragma once
// Rules for the installer's narrow path texts. The installer keeps paths in
// buffers of 260 bytes (259 characters and the terminating NUL), so every
// path-taking helper first checks that a path fits and refuses it otherwise.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ansi_chars.h"

constexpr std::size_t kMaxPathChars = 259;

bool FitsPathBuffer(std::string_view path);

// folder + "\" + name; no backslash is added when the folder is empty or
// already ends with one, so "C:\Dir" and "C:\Dir\" name the same file.
std::string JoinFolderAndName(std::string_view folder, std::string_view name);

struct FolderAndName {
  std::string folder;  // empty when the path holds no backslash
  std::string name;
};
// Splits a path at its last backslash: "C:\App\app.exe" into "C:\App" and
// "app.exe", "app.exe" into "" and "app.exe", "C:\" into "C:" and "".
FolderAndName SplitAtLastBackslash(std::string_view path);

// Removes one trailing backslash, if there is one (not the second byte of
// a double-byte character).
std::string WithoutTrailingBackslash(std::string_view path, const LeadBytes& lead);

// The folders to create, in order, to make the folder `path` (given without
// trailing backslash) once creating it directly has failed: every prefix
// ending before a backslash below the root, then the whole path. The root is
// the drive ("C:\") or, for a network path, "\\server\share\". Empty when the
// path has no such root (no backslash at all, or a network path without
// server or share name). Only backslash characters separate folders.
std::optional<std::vector<std::string>> FolderChainSteps(std::string_view path, const LeadBytes& lead);
