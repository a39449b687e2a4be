/*
 * Parses folder, file and font rows through FieldSplitter, replacing "&comma;" only in path
 * fields. It also supplies the rules used when installing them: free font file names, the quoted
 * regsvr32 command line and the saturating shared-file count.
 */
#include "engine/file_rows.h"

#include "engine/field_splitter.h"
#include "support/path_rules.h"
#include "support/registry_rules.h"

namespace {

// Example: "-1" becomes 0xFFFFFFFF, so every flag bit is set.
std::uint32_t FlagsField(const FieldSplitter& fields, std::size_t number) {
  // A negative number keeps its bit pattern, as the C conversion would.
  return static_cast<std::uint32_t>(LeadingDecimal(fields.Field(number)));
}

}  // namespace

FolderRow ParseFolderRow(std::string_view row, const LeadBytes& lead) {
  const FieldSplitter fields(row);
  return {WithoutTrailingBackslash(ReplaceCommaEscapes(fields.Field(1)), lead)};
}

std::optional<FileRow> ParseFileRow(std::string_view row) {
  const FieldSplitter fields(row);
  // Fields 4 to 7 may be missing: Field gives empty text there, which reads as 0.
  if (fields.FieldCount() < 3) return std::nullopt;
  FileRow file;
  file.entryName = ReplaceCommaEscapes(fields.Field(2));
  file.targetPath = ReplaceCommaEscapes(fields.Field(3));
  file.flags = FlagsField(fields, 4);
  file.mode = LeadingDecimal(fields.Field(5));
  file.attributes = FlagsField(fields, 6);
  return file;
}

bool FitsPathBuffers(const FileRow& row) { return FitsPathBuffer(row.entryName) && FitsPathBuffer(row.targetPath); }

std::optional<FontRow> ParseFontRow(std::string_view row) {
  const FieldSplitter fields(row);
  if (fields.FieldCount() < 3) return std::nullopt;
  FontRow font;
  font.entryName = ReplaceCommaEscapes(fields.Field(2));
  font.targetPath = ReplaceCommaEscapes(fields.Field(3));
  font.flags = FlagsField(fields, 4);
  // Unlike the two path fields, any "&comma;" here stays as written.
  font.displayName = fields.Field(7);
  return font;
}

bool FitsPathBuffers(const FontRow& row) { return FitsPathBuffer(row.entryName) && FitsPathBuffer(row.targetPath); }

std::string FontRow::ValueName() const { return displayName + " (TrueType)"; }

std::optional<std::string> FreeFontTargetPath(std::string_view target, const PathExists& exists) {
  std::string candidate(target);
  // A name shorter than an extension gets its underscores in front.
  const std::size_t tailLength = candidate.size() < 4 ? candidate.size() : 4;
  while (exists(candidate)) {
    // Example: a taken "font.ttf" becomes "font_.ttf", inserted at position 4; a taken "ab"
    // becomes "_ab", inserted at 0.
    candidate.insert(candidate.size() - tailLength, 1, '_');
    // Each pass adds one character, so this length check always ends the loop.
    if (!FitsPathBuffer(candidate)) return std::nullopt;
  }
  return candidate;
}

std::string Regsvr32CommandLine(std::string_view regsvr32Path, std::string_view target) {
  std::string line = "\"";
  line += regsvr32Path;
  line += "\" /s \"";
  line += target;
  line += '"';
  return line;
}

std::uint32_t NextSharedCount(std::optional<std::uint32_t> current) {
  if (!current) return 1;
  return *current == UINT32_MAX ? *current : *current + 1;
}
