#pragma once
// The layout of setup.log, the record the installer leaves for the separate
// uninstaller, and the scramble it is stored under. This header stands
// alone (standard library only) so that the uninstaller can include it
// without the installer's code.
//
// The file is text with CR LF line ends, made of eleven sections in a fixed
// order, each with its "[NAME]" header even when it is empty:
//   [COMMON]       16 lines: "Application_Name=<product>", then the 15 lines
//                  of the uninstaller's dialog texts from the language file
//                  (empty ones included).
//   [SHAREDFILES]  installed shared files.
//   [STDFILES]     installed system files.
//   [APPFILES]     installed application files, shortcut files, setup.log
//                  itself and, when written before it, error.log.
//   [APPFOLDERS]   folders made for shared, system and shortcut folders.
//   [FONTS]        "<font file path>,<font value name>".
//   [APPDIR]       folders made for application folders and files.
//   [REGVALUES]    "<root>,<subkey>,<value name>" ("(Default)" as such).
//   [REGENTRY]     "<root>,<subkey>".
//   [REGDLLS]      files registered with Regsvr32.
//   [RUNAPPS]      "BeforeUninstall=<command row>" when there is one.
// All sections but COMMON list the newest entry first, so that files come
// before the folders holding them and deeper keys before their parents.
// Duplicates are kept. Roots are written as in the script: HKCR, HKCU,
// HKLM or HKU.
//
// Lines of several comma-separated fields (FONTS, REGVALUES, REGENTRY) write
// a comma inside a field as "&comma;", so that a key or value name holding a
// comma still splits into the right fields; SplitLogRecord undoes it.
//
// Unless the script asks for a text log, the stored file is scrambled: every
// byte is XORed with LogMask. A text log starts with "[", a scrambled one
// never does, which is how both sides tell the two apart.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall_log_format {

constexpr char kLineEnd[] = "\r\n";

enum class Section {
  Common,
  SharedFiles,
  StdFiles,
  AppFiles,
  AppFolders,
  Fonts,
  AppDir,
  RegValues,
  RegEntry,
  RegDlls,
  RunApps,
};
constexpr std::size_t kSectionCount = 11;

// The sections in the order they are written.
constexpr std::array<Section, kSectionCount> kSectionOrder = {
    Section::Common, Section::SharedFiles, Section::StdFiles, Section::AppFiles, Section::AppFolders, Section::Fonts,
    Section::AppDir, Section::RegValues,   Section::RegEntry, Section::RegDlls,  Section::RunApps,
};

constexpr std::string_view SectionName(Section section) {
  constexpr std::array<std::string_view, kSectionCount> kNames = {
      "COMMON", "SHAREDFILES", "STDFILES", "APPFILES", "APPFOLDERS", "FONTS",
      "APPDIR", "REGVALUES",   "REGENTRY", "REGDLLS",  "RUNAPPS",
  };
  return kNames[static_cast<std::size_t>(section)];
}

// An optional twelfth section after RUNAPPS, "[LANGUAGE]" with the line
// "CodePage=<number>": the code page of the COMMON dialog texts when the
// language file named one. Readers that know only the eleven sections pass
// its lines over; without it the texts are in the system's code page.
constexpr std::string_view kLanguageSectionHeader = "[LANGUAGE]";
constexpr std::string_view kCodePagePrefix = "CodePage=";

inline std::string LanguageSectionText(unsigned codePage) {
  return std::string(kLanguageSectionHeader) + kLineEnd + std::string(kCodePagePrefix) + std::to_string(codePage) +
         kLineEnd;
}

// The code page the LANGUAGE section of an unscrambled log names; 0 (the
// system's) when there is none or its value is no number from 1 to 65535.
inline unsigned LogDialogCodePage(std::string_view text) {
  const std::size_t header = text.find(std::string(kLineEnd) + std::string(kLanguageSectionHeader) + kLineEnd);
  if (header == std::string_view::npos) return 0;
  std::string_view rest = text.substr(header + 2 * 2 + kLanguageSectionHeader.size());
  if (rest.substr(0, kCodePagePrefix.size()) != kCodePagePrefix) return 0;
  rest.remove_prefix(kCodePagePrefix.size());
  unsigned number = 0;
  std::size_t digits = 0;
  for (; digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 5; ++digits)
    number = number * 10 + static_cast<unsigned>(rest[digits] - '0');
  const bool lineEnds = rest.substr(digits, 2) == kLineEnd;
  return digits > 0 && lineEnds && number <= 65535 ? number : 0;
}

constexpr std::size_t kCommonLineCount = 16;
constexpr std::size_t kDialogLineCount = kCommonLineCount - 1;
constexpr std::string_view kApplicationNamePrefix = "Application_Name=";

// The uninstaller's texts that came after the fifteen dialog lines (files
// in use, what was left, the restart): lines 15 to 21 of UNINSTALL_DIALOG.
// setup.log keeps its sixteen COMMON lines, which every uninstaller
// requires; these texts go into a file of their own beside it, scrambled
// like it: "[UNINSTALLTEXTS]" and then one "Key=Text" line each.
constexpr std::size_t kNewerDialogLineCount = 7;
constexpr std::string_view kUninstallTextsFileName = "setupmsg.log";
constexpr std::string_view kUninstallTextsHeader = "[UNINSTALLTEXTS]";
constexpr std::string_view kBeforeUninstallPrefix = "BeforeUninstall=";
constexpr std::string_view kFontValueSuffix = " (TrueType)";

constexpr std::string_view kFieldCommaEscape = "&comma;";

// LogMask: one byte, never 0, so that a scrambled file never starts with
// "[" (0x5B ^ 0xA5 = 0xFE) and CR LF do not stay readable either.
constexpr std::uint8_t LogMask = 0xA5;
static_assert(LogMask != 0 && ('[' ^ LogMask) != '[', "the scramble must change the first byte");

inline void XorWithLogMask(std::string& bytes) {
  for (char& byte : bytes) byte = static_cast<char>(static_cast<std::uint8_t>(byte) ^ LogMask);
}

// Scrambles a text log in place. Only a text log (first byte "[") is
// changed, so scrambling twice does no harm. True when it changed the bytes.
inline bool ScrambleLog(std::string& bytes) {
  if (bytes.empty() || bytes.front() != '[') return false;
  XorWithLogMask(bytes);
  return true;
}

// The inverse: turns a scrambled log back into text and leaves a text log
// as it is. True when it changed the bytes.
inline bool UnscrambleLog(std::string& bytes) {
  if (bytes.empty() || bytes.front() == '[') return false;
  XorWithLogMask(bytes);
  return true;
}

// One field of a several-field line, with its commas written "&comma;".
inline std::string EscapeLogField(std::string_view field) {
  std::string escaped;
  escaped.reserve(field.size());
  for (const char c : field) {
    if (c == ',')
      escaped.append(kFieldCommaEscape);
    else
      escaped += c;
  }
  return escaped;
}

inline std::string RegistryKeyRecord(std::string_view root, std::string_view subkey) {
  return EscapeLogField(root) + "," + EscapeLogField(subkey);
}

inline std::string RegistryValueRecord(std::string_view root, std::string_view subkey, std::string_view valueName) {
  return RegistryKeyRecord(root, subkey) + "," + EscapeLogField(valueName);
}

inline std::string FontRecord(std::string_view fontPath, std::string_view valueName) {
  return EscapeLogField(fontPath) + "," + EscapeLogField(valueName);
}

// Splits a line of FONTS, REGVALUES or REGENTRY into its fields at the
// commas and turns "&comma;" back into commas.
inline std::vector<std::string> SplitLogRecord(std::string_view line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ',') {
      fields.emplace_back();
      ++i;
    } else if (line.substr(i, kFieldCommaEscape.size()) == kFieldCommaEscape) {
      fields.back() += ',';
      i += kFieldCommaEscape.size();
    } else {
      fields.back() += line[i++];
    }
  }
  return fields;
}

}  // namespace uninstall_log_format
