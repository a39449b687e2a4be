#pragma once
// The single removals the uninstaller carries out, on the system itself:
// files and folders (or their removal at the next restart when they are in
// use), registry values and keys, shared-file counts, fonts and
// registrations. Narrow API, like the installer that made them. Nothing
// here throws; each call answers what became of its item.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/reparse_points.h"
#include "support/system_folders.h"
#include "uninstall/removal_rules.h"

enum class Outcome {
  Removed,    // gone now
  Absent,     // was not there any more
  AtRestart,  // goes at the next restart
  AfterExit,  // goes as soon as the uninstaller has ended
  Kept,       // stays on purpose: it holds something the installation did not make
  Failed,     // could not be removed
};

// Items on their way out after the removal: handed to the system's rename
// list for removal at the next restart, or kept for removal as soon as the
// uninstaller has ended (its own file, and folders holding nothing else).
// Both in the order given: files before the folders holding them.
class RestartSchedule {
public:
  bool Schedule(const std::string& path);
  void ScheduleAfterExit(const std::string& path);
  // Everything on its way out, either way.
  const std::vector<std::string>& Paths() const { return paths_; }
  const std::vector<std::string>& AfterExit() const { return afterExit_; }

private:
  std::vector<std::string> paths_;
  std::vector<std::string> afterExit_;
};

// A read-only file is made writable first: the installation may have set
// its attributes.
Outcome DeleteFileOrSchedule(const std::string& path, RestartSchedule& schedule);
// Removed when empty; goes after the uninstaller's end when all it still
// holds goes then; scheduled when all it still holds is on its way out;
// kept otherwise.
Outcome RemoveFolderOrSchedule(const std::string& path, RestartSchedule& schedule);
// Whether a folder holds nothing but the given paths.
bool FolderHoldsOnly(const std::string& path, const std::vector<std::string>& allowed);

Outcome DeleteRegistryValue(RegistryHive hive, const std::string& key, const std::string& name);
// Puts a value back as it was before the installation. Only into a key
// that is still there: a key someone removed meanwhile is not made again.
Outcome RestoreRegistryValue(RegistryHive hive, const std::string& key, const std::string& name, std::uint32_t type,
                             const std::string& data);
// Only a key without subkeys and without values goes; its default value,
// which the installation wrote, does not keep it.
Outcome DeleteRegistryKeyIfEmpty(RegistryHive hive, const std::string& key);

// The shared-file count of a path under SharedDLLs, read as a signed
// number; nothing when there is no such value (or no such key).
std::optional<std::int64_t> ReadSharedCount(const std::string& path);

// Takes the font out of the fonts key (only while the entry still names
// this file) and out of the running system, then deletes the file.
Outcome RemoveFont(const std::string& path, const std::string& valueName, RestartSchedule& schedule);

// Runs the system's regsvr32 /u /s on the file, hidden, and waits for it
// (at most a minute: a hanging registration must not hang the removal).
void UnregisterFile(const std::string& path);
