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

#include "support/system_folders.h"
#include "uninstall/removal_rules.h"

enum class Outcome {
  Removed,    // gone now
  Absent,     // was not there any more
  AtRestart,  // goes at the next restart
  Kept,       // stays on purpose: it holds something the installation did not make
  Failed,     // could not be removed
};

// Items handed to the system's rename list for removal at the next
// restart, in the order handed over (files before the folders holding
// them: the system removes them in that order).
class RestartSchedule {
public:
  bool Schedule(const std::string& path);
  const std::vector<std::string>& Paths() const { return paths_; }

private:
  std::vector<std::string> paths_;
};

// A read-only file is made writable first: the installation may have set
// its attributes.
Outcome DeleteFileOrSchedule(const std::string& path, RestartSchedule& schedule);
// Removed when empty; scheduled when all it still holds is scheduled; kept
// otherwise.
Outcome RemoveFolderOrSchedule(const std::string& path, RestartSchedule& schedule);
// Whether a folder holds nothing but the given paths.
bool FolderHoldsOnly(const std::string& path, const std::vector<std::string>& allowed);

Outcome DeleteRegistryValue(RegistryHive hive, const std::string& key, const std::string& name);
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
