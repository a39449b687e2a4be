#pragma once
// Whether an archive copy replaces a file that is already installed: the
// overwrite modes of the file rows as pure decisions over what the Windows
// side has read of both files.

#include <cstdint>
#include <optional>

// A file version as its version resource holds it: four 16-bit parts,
// major.minor.build.revision, i.e. the high and low words of
// dwFileVersionMS and dwFileVersionLS.
struct FileVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;

  static FileVersion FromFixedInfo(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS);
  // The 64-bit number versions compare by: MS in the high half.
  std::uint64_t Packed() const;

  friend bool operator==(const FileVersion& a, const FileVersion& b) { return a.Packed() == b.Packed(); }
  friend bool operator!=(const FileVersion& a, const FileVersion& b) { return !(a == b); }
};

// A file's last-write time as a FILETIME: 100-ns intervals since 1601,
// compared as one unsigned 64-bit number (as CompareFileTime does).
using FileTime64 = std::uint64_t;

// What is known of the installed file and of the archive copy; a version
// or time that could not be read is absent.
struct OverwriteFacts {
  std::optional<FileVersion> existingVersion;
  std::optional<FileVersion> newVersion;
  std::optional<FileTime64> existingTime;
  std::optional<FileTime64> newTime;
};

enum class OverwriteAction { Copy, Keep };

// How a file row goes on, decided before anything is extracted.
enum class InstallRoute {
  ExtractToTarget,  // no file there: extract straight to the target
  ReplaceAlways,    // mode 0: extract aside, then copy over the file
  Compare,          // modes 1 to 6: extract aside, decide, copy or not
  LeaveExisting,    // any other mode: the file stays, the row succeeds
};
InstallRoute RouteForTarget(std::int32_t mode, bool targetExists);

// Which facts a mode looks at, so that nothing else needs to be read.
bool ModeUsesVersions(std::int32_t mode);  // 1, 2, 5, 6
bool ModeUsesTimes(std::int32_t mode);     // 3, 4, 5, 6

// The decision for a target that exists:
//   0 always;
//   1 both have versions and the new one is the same or newer;
//   2 both have versions and the new one is newer;
//   3 the new copy's time is the same or later (both read);
//   4 the new copy's time is later (both read);
//   5 the test of 1, or else the test of 3;
//   6 the test of 2, or else the test of 4;
//   any other: never.
// With no existing file the copy is always made.
OverwriteAction DecideOverwrite(std::int32_t mode, bool targetExists, const OverwriteFacts& facts);
