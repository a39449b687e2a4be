/*
 * Keeps the states that registry values had before the installation changed them, and stores and
 * reads them back. Add refuses duplicates and names with control characters, so the first state
 * given for a value is the one kept. KeepEarlier rebuilds the list with the earlier run's entries
 * first, so they win. Text writes the header and one record per entry. ReadEarlierValues
 * unscrambles the bytes, requires the header on the first line and drops each later line it cannot
 * read.
 */
#include "engine/earlier_values.h"

#include <algorithm>

#include "engine/uninstall_log_format.h"
#include "support/registry_rules.h"

namespace fmt = uninstall_log_format;

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Two lower-case digits per byte, high half first: bytes 0x01 0xAB give "01ab".
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An odd length or any non-hex character rejects the whole text. Upper-case digits are accepted
// too, and empty text gives empty data.
std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::optional<std::uint32_t> Decimal(std::string_view text) {
  // At most ten digits, summed in 64 bits so that 9999999999 cannot wrap; anything above
  // 4294967295 is refused. Signs and spaces are refused as well.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (number > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

std::optional<EarlierValue> ReadLine(std::string_view line) {
  const std::vector<std::string> fields = fmt::SplitLogRecord(line);
  // Three fields mean the value was not there; five add its type and data. Any other count drops
  // the line.
  if (fields.size() != 3 && fields.size() != 5) return std::nullopt;
  // As in setup.log: an empty key, or one from the root's backslash, would
  // be the root itself; a value without a name is no entry the log lists.
  if (!RegistryHiveFromName(fields[0]) || fields[1].empty() || fields[1].front() == '\\' || fields[2].empty())
    return std::nullopt;
  EarlierValue value;
  value.root = fields[0];
  value.key = fields[1];
  value.name = fields[2];
  if (fields.size() == 5) {
    const std::optional<std::uint32_t> type = Decimal(fields[3]);
    std::optional<std::string> data = FromHex(fields[4]);
    // A bad type or bad data drops the whole line rather than keeping it as a value that did not
    // exist.
    if (!type || !data) return std::nullopt;
    value.existed = true;
    value.type = *type;
    value.data = std::move(*data);
  }
  return value;
}

}  // namespace

bool SameRegistryValue(const EarlierValue& value, std::string_view root, std::string_view key, std::string_view name) {
  // Roots match when their names give the same hive, so two spellings of one hive count as equal.
  return RegistryHiveFromName(value.root) == RegistryHiveFromName(root) && EqualIgnoringCase(value.key, key) &&
         EqualIgnoringCase(value.name, name);
}

bool EarlierValues::Add(EarlierValue value) {
  if (HasControlCharacter(value.root) || HasControlCharacter(value.key) || HasControlCharacter(value.name))
    return false;
  // Find walks the whole list, so each Add costs time in proportion to the entries already held.
  if (Find(value.root, value.key, value.name)) return false;
  entries_.push_back(std::move(value));
  return true;
}

void EarlierValues::KeepEarlier(const EarlierValues& earlier) {
  // The merged list starts empty and takes the earlier record's entries first. For a value both
  // records name, Add keeps the earlier state and refuses this run's. This run's other entries
  // follow in their own order.
  EarlierValues merged;
  for (const EarlierValue& value : earlier.entries_) merged.Add(value);
  for (EarlierValue& value : entries_) merged.Add(std::move(value));
  entries_ = std::move(merged.entries_);
}

const EarlierValue* EarlierValues::Find(std::string_view root, std::string_view key, std::string_view name) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const EarlierValue& value) { return SameRegistryValue(value, root, key, name); });
  return found == entries_.end() ? nullptr : &*found;
}

std::string EarlierValues::Text() const {
  std::string text(kEarlierValuesHeader);
  text += fmt::kLineEnd;
  for (const EarlierValue& value : entries_) {
    text += fmt::RegistryValueRecord(value.root, value.key, value.name);
    // A value that was not there gets only the three name fields, which ReadLine reads back with
    // existed false.
    if (value.existed) text += "," + std::to_string(value.type) + "," + Hex(value.data);
    text += fmt::kLineEnd;
  }
  return text;
}

std::optional<EarlierValues> ReadEarlierValues(std::string bytes) {
  // Unscrambling works in place. Only the header check below tells a record apart from other
  // bytes.
  fmt::UnscrambleLog(bytes);
  std::vector<std::string_view> lines;
  std::string_view rest(bytes);
  while (!rest.empty()) {
    // A final line end leaves rest empty, so no empty last line is added. A trailing CR is
    // stripped from each line, so LF-only text reads as well.
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  // The header must match exactly, case included, on the very first line.
  if (lines.empty() || lines.front() != kEarlierValuesHeader) return std::nullopt;
  EarlierValues values;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (std::optional<EarlierValue> value = ReadLine(lines[i])) values.Add(std::move(*value));
  return values;
}
