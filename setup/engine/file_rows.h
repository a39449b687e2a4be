#pragma once
// The folder, file and font rows of the script, parsed into plain values,
// and the naming rules that go with installing them. Rows arrive here with
// their %name% references already expanded.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/path_rules.h"
#include "support/registry_rules.h"

// Folder rows (application, shared, system and shortcut folders): field 1 is
// the folder path, "&comma;" replaced and one trailing backslash dropped.
// Further fields are ignored.
struct FolderRow {
  std::string path;
};
// `lead`: the lead bytes of the row's code page.
FolderRow ParseFolderRow(std::string_view row, const LeadBytes& lead);

// Bits of a file row's flags field.
enum FileRowFlag : std::uint32_t {
  FileFlagSelfRegister = 2,    // run Regsvr32 on the installed file
  FileFlagShared = 4,          // count it in the shared-file reference counts
  FileFlagNotRecorded = 8,     // leave it (and its registration) out of setup.log
  FileFlagSetAttributes = 16,  // set the attributes of field 6
  FileFlagAskWhenInUse = 32,   // ask the user when the target is in use
};

// Application, shared and system file rows. Field 1 is not read. Numbers
// are read like atoi: leading digits, 0 when empty or not a number.
struct FileRow {
  std::string entryName;         // field 2, "&comma;" replaced
  std::string targetPath;        // field 3, "&comma;" replaced
  std::uint32_t flags = 0;       // field 4
  std::int32_t mode = 0;         // field 5, the overwrite mode
  std::uint32_t attributes = 0;  // field 6

  bool Has(FileRowFlag flag) const { return (flags & flag) != 0; }
};
// Nothing for a row of fewer than three fields, which is ignored.
std::optional<FileRow> ParseFileRow(std::string_view row);
// The installer holds entry names and paths in 260-byte buffers; a row whose
// entry name or target path does not fit is dropped rather than cut short.
bool FitsPathBuffers(const FileRow& row);

// Font rows: like file rows, but only flag 8 counts and field 7 holds the
// font's display name.
struct FontRow {
  std::string entryName;    // field 2, "&comma;" replaced
  std::string targetPath;   // field 3, "&comma;" replaced
  std::uint32_t flags = 0;  // field 4
  std::string displayName;  // field 7, as it stands

  bool Recorded() const { return (flags & FileFlagNotRecorded) == 0; }
  // The name of the font's value in the fonts key: "<display name> (TrueType)".
  std::string ValueName() const;
};
std::optional<FontRow> ParseFontRow(std::string_view row);
bool FitsPathBuffers(const FontRow& row);

using PathExists = std::function<bool(const std::string& path)>;

// The command line that self-registers an installed file through the
// registering program `regsvr32Path` (named in full), silent, with the file
// in quotes. The program path is quoted as well: unquoted, a folder with a
// space in its name would let the system try a program named after the
// first word.
std::string Regsvr32CommandLine(std::string_view regsvr32Path, std::string_view target);

// An installed shared file counts once more in SharedDLLs, from 1 when it
// had no count. A count at its limit stays there instead of wrapping to 0,
// which would let an uninstaller remove a file still in use.
std::uint32_t NextSharedCount(std::optional<std::uint32_t> current);

// A font file name that is taken gets underscores before its last four
// characters (the extension) until it is free: font.ttf, font_.ttf,
// font__.ttf, ... Nothing when no free name fits a path buffer, so that a
// folder full of such names cannot make the search run on for ever.
std::optional<std::string> FreeFontTargetPath(std::string_view target, const PathExists& exists);
