/*
 * Maps each record section, through one table, to its progress step and to the row fields naming
 * its item, then joins step and item into the status line. A section not in the table gets an
 * empty step and an empty item.
 */
#include "engine/install_status.h"

#include "engine/field_splitter.h"

namespace {

struct SectionStep {
  std::string_view section;
  InstallStep step;
  std::size_t itemField;   // counted from 1
  std::size_t extraField;  // a second field joined with "\", or 0
};

// Sections may share one step; only the registry rows join two fields, so a row "x,A,B" gives the
// item "A\B".
constexpr SectionStep kSteps[] = {
    {"APPLICATION_FOLDERS", {"ProcessStepFolders", "Creating folders"}, 1, 0},
    {"SHARED_FOLDERS", {"ProcessStepFolders", "Creating folders"}, 1, 0},
    {"SYSTEM_FOLDERS", {"ProcessStepFolders", "Creating folders"}, 1, 0},
    {"SHORTCUT_FOLDERS", {"ProcessStepFolders", "Creating folders"}, 1, 0},
    {"APPLICATION_FILES", {"ProcessStepFiles", "Copying files"}, 3, 0},
    {"SHARED_FILES", {"ProcessStepFiles", "Copying files"}, 3, 0},
    {"SYSTEM_FILES", {"ProcessStepFiles", "Copying files"}, 3, 0},
    {"FONT_FILES", {"ProcessStepFonts", "Installing fonts"}, 3, 0},
    {"REGISTRY_ENTRIES", {"ProcessStepRegistry", "Writing registry entries"}, 2, 3},
    {"FILE_TYPES", {"ProcessStepFileTypes", "Registering file types"}, 1, 0},
    {"SHORTCUTS", {"ProcessStepShortcuts", "Creating shortcuts"}, 2, 0},
    {"INI_FILES", {"ProcessStepIniFiles", "Writing settings files"}, 1, 0},
};

// Linear search of the table; nothing when the name is not in it.
const SectionStep* FindSection(std::string_view section) {
  for (const SectionStep& entry : kSteps)
    if (entry.section == section) return &entry;
  return nullptr;
}

}  // namespace

InstallStep StepOfSection(std::string_view section) {
  const SectionStep* entry = FindSection(section);
  return entry ? entry->step : InstallStep{"", ""};
}

std::string RowItem(std::string_view section, std::string_view row) {
  const SectionStep* entry = FindSection(section);
  if (!entry) return std::string();
  const FieldSplitter fields(row);
  std::string item = ReplaceCommaEscapes(fields.Field(entry->itemField));
  if (entry->extraField != 0) {
    const std::string extra = ReplaceCommaEscapes(fields.Field(entry->extraField));
    // The backslash goes in only between two non-empty parts: an empty item with extra "B" gives
    // "B", and an empty extra adds nothing.
    if (!extra.empty()) item += (item.empty() ? "" : "\\") + extra;
  }
  return item;
}

std::string StatusLine(std::string_view step, std::string_view item) {
  return StatusLine(ScreenText(step), item).Bytes();
}

ScreenText StatusLine(const ScreenText& step, std::string_view item) {
  ScreenText line(step);
  // ": " goes in only when both parts are non-empty; an empty item leaves just the step text.
  if (!step.Empty() && !item.empty()) line.Append(": ", kSystemCodePage);
  line.Append(item, kSystemCodePage);
  return line;
}
