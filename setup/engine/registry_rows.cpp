/*
 * Parses the comma-separated registry and file-type rows into plain structs, and turns a value
 * row's type letter and text into the registry type and bytes to store. Each parse reads six
 * fields in order from a FieldSplitter and replaces the comma escapes in each. It then derives the
 * hive and record type from the raw text, which it keeps alongside. ConvertRegistryValue picks a
 * reader by the type's first letter; ReadHexNumber and ReadHexBytes both rest on FindHexDigits.
 * FileTypeKeySteps lays out, in order, the keys a file-type row makes.
 */
#include "engine/registry_rows.h"

#include "engine/error_log.h"
#include "engine/field_splitter.h"

namespace {

// Separators between the tokens of a B value; vertical tab and form feed are left out, so they
// stay part of a token.
bool IsHexSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// strtoul's notion of white space, in the C locale.
bool IsCWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hex digits a strtoul-like reading consumes, and the sign before them.
struct HexDigits {
  std::string_view digits;
  bool negative = false;
};

// Example: " -0x1F;" skips the space, notes the minus, drops 0x because 1 follows, and returns
// digits "1F" with negative set; with no digits the view is empty and callers read 0.
HexDigits FindHexDigits(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCWhiteSpace(text[i])) ++i;
  HexDigits found;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) found.negative = text[i++] == '-';
  // "0x" is a prefix only when a hex digit follows; "0xg" reads as 0.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      HexDigitValue(text[i + 2]) >= 0)
    i += 2;
  std::size_t end = i;
  while (end < text.size() && HexDigitValue(text[end]) >= 0) ++end;
  found.digits = text.substr(i, end - i);
  return found;
}

std::vector<std::uint8_t> LittleEndian(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The type text is matched exactly and case-sensitively, so "Key" leaves type empty and
// RegistryRowProblem reports it.
RegistryRow ParseRegistryRow(std::string_view text) {
  FieldSplitter fields(text);
  RegistryRow row;
  row.typeText = ReplaceCommaEscapes(fields.Next());
  row.rootText = ReplaceCommaEscapes(fields.Next());
  row.subkey = ReplaceCommaEscapes(fields.Next());
  row.valueName = ReplaceCommaEscapes(fields.Next());
  row.valueType = ReplaceCommaEscapes(fields.Next());
  row.data = ReplaceCommaEscapes(fields.Next());
  row.root = RegistryHiveFromName(row.rootText);
  if (row.typeText == "key")
    row.type = RegistryRecordType::Key;
  else if (row.typeText == "value")
    row.type = RegistryRecordType::Value;
  return row;
}

std::optional<std::string> RegistryRowProblem(const RegistryRow& row) {
  if (!row.root) return InvalidMajorKeyMessage(row.rootText);
  if (!row.type) return InvalidRecordTypeMessage(row.typeText);
  return std::nullopt;
}

std::uint32_t ReadHexNumber(std::string_view text) {
  const HexDigits found = FindHexDigits(text);
  std::uint32_t value = 0;
  for (const char c : found.digits) {
    // The check comes before the shift because a value above 0x0FFFFFFF would pass 32 bits when
    // multiplied by 16: "100000000" holds 0x10000000 when its ninth digit arrives and yields
    // FFFFFFFF.
    if (value > 0x0FFFFFFFu) return 0xFFFFFFFFu;  // out of range, whatever the sign
    value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(c));
  }
  // Like strtoul, a minus sign negates the number in unsigned arithmetic.
  return found.negative ? 0u - value : value;
}

std::vector<std::uint8_t> ReadHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsHexSeparator(text[i])) ++i;
    if (i == text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !IsHexSeparator(text[end])) ++end;
    // Each token is read on its own, so a sign or 0x prefix applies only to it and anything after
    // its digits is ignored.
    const HexDigits found = FindHexDigits(text.substr(i, end - i));
    std::uint32_t low = 0;
    const std::string_view digits = found.digits;
    // Summing only the last two digits gives the low eight bits of the whole number: "1234" gives
    // 0x34, a token without digits gives 0.
    for (std::size_t d = digits.size() > 2 ? digits.size() - 2 : 0; d < digits.size(); ++d)
      low = low * 16 + static_cast<std::uint32_t>(HexDigitValue(digits[d]));
    // "-1" gives 1, negated to FFFFFFFF, stored as byte FF.
    if (found.negative) low = 0u - low;
    bytes.push_back(static_cast<std::uint8_t>(low));
    i = end;
  }
  return bytes;
}

RegistryValueData ConvertRegistryValue(std::string_view valueType, std::string_view data) {
  RegistryValueData value;
  if (valueType.empty()) return value;
  // Empty data makes a string value with no bytes at all, even for an unknown type letter.
  if (data.empty()) {
    value.outcome = ValueConversion::Write;
    value.type = kRegString;
    return value;
  }
  switch (AsciiLower(valueType.front())) {
    case 's':
      value.type = kRegString;
      value.bytes.assign(data.begin(), data.end());
      value.bytes.push_back(0);
      break;
    case 'd':
      value.type = kRegDword;
      value.bytes = LittleEndian(ReadHexNumber(data));
      break;
    case 'b':
      value.type = kRegBinary;
      value.bytes = ReadHexBytes(data);
      break;
    default: value.outcome = ValueConversion::BadType; return value;
  }
  value.outcome = ValueConversion::Write;
  return value;
}

FileTypeRow ParseFileTypeRow(std::string_view text) {
  FieldSplitter fields(text);
  FileTypeRow row;
  row.extension = ReplaceCommaEscapes(fields.Next());
  row.typeName = ReplaceCommaEscapes(fields.Next());
  row.description = ReplaceCommaEscapes(fields.Next());
  row.openCommand = ReplaceCommaEscapes(fields.Next());
  row.iconFile = ReplaceCommaEscapes(fields.Next());
  row.iconIndex = ReplaceCommaEscapes(fields.Next());
  return row;
}

// For type "txtfile" the command step makes txtfile\shell\open\command and records txtfile\shell,
// txtfile\shell\open and the command key twice.
std::vector<FileTypeKeyStep> FileTypeKeySteps(const FileTypeRow& row) {
  const std::string shell = row.typeName + "\\shell";
  const std::string open = shell + "\\open";
  const std::string command = open + "\\command";
  std::vector<FileTypeKeyStep> steps = {
      {row.extension, row.typeName, {row.extension}},
      {row.typeName, row.description, {row.typeName}},
      {command, row.openCommand, {shell, open, command, command}},
  };
  if (!row.iconFile.empty()) {
    std::string icon = row.iconFile;
    // Icon file "app.exe" with index "2" gives "app.exe,2".
    if (!row.iconIndex.empty()) icon += "," + row.iconIndex;
    steps.push_back({row.typeName + "\\DefaultIcon", icon, {row.typeName + "\\DefaultIcon"}});
  }
  return steps;
}
