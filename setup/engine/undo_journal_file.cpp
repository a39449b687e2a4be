/*
 * Writes and reads the journal's text lines. JournalHeader and JournalLine build a space-separated
 * body from hex-coded texts and decimal numbers, and Sealed appends the checksum and the line end.
 * ReadJournal cuts the bytes at each '\n' and hands the first line to ReadHeader and every later
 * one to ReadAction. Both go through OpenLine, which checks the checksum and splits the fields
 * before they are decoded. Reading stops at the first line that fails, and ActionsToTakeBack
 * orders the decoded actions by feeding them through an UndoJournal.
 */
#include "engine/undo_journal_file.h"

#include <cstddef>

namespace {

constexpr std::string_view kHeaderTag = "PXJ1";
constexpr std::string_view kActionTag = "A";
constexpr char kHex[] = "0123456789abcdef";
// The largest action kind the format knows (UndoKind::RemoveFont).
constexpr unsigned long kLastKind = static_cast<unsigned long>(UndoKind::RemoveFont);
// Kinds and hives are range-checked against these limits on reading, so a number the enums lack
// marks the line as damaged instead of being cast to an unnamed enumerator.
constexpr unsigned long kLastHive = static_cast<unsigned long>(RegistryHive::Users);

std::uint32_t Checksum(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

std::string HexNumber(std::uint32_t value) {
  std::string text(8, '0');
  // Fills the eight digits from the right, shifting four bits per digit, always lowercase and
  // zero-padded; for example 255 gives "000000ff".
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHex[value & 15];
  return text;
}

std::string HexText(std::string_view text) {
  // An empty text becomes "-" so that it still forms a non-empty field; an empty field is one that
  // FromHex rejects.
  if (text.empty()) return "-";
  std::string hex;
  hex.reserve(text.size() * 2);
  for (const char c : text) {
    hex += kHex[static_cast<unsigned char>(c) >> 4];
    hex += kHex[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// Only lowercase digits are accepted, matching what kHex writes, so an uppercase digit makes the
// field invalid.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex == "-") return std::string();
  // An empty field or an odd length cannot come from HexText, so the line counts as damaged.
  if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
  std::string text;
  text.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    text += static_cast<char>(high * 16 + low);
  }
  return text;
}

std::optional<unsigned long> Number(std::string_view text) {
  // More than ten digits cannot fit 32 bits. Ten digits fit the 64-bit accumulator without
  // overflow, and the check below rejects a value such as 4294967296.
  if (text.empty() || text.size() > 10) return std::nullopt;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<unsigned long>(value);
}

std::string Sealed(std::string body) {
  const std::string sum = HexNumber(Checksum(body));
  return body + ' ' + sum + '\n';
}

// The fields of one line without its end, when its checksum holds.
std::optional<std::vector<std::string_view>> OpenLine(std::string_view line) {
  // The checksum is the last field and must be exactly eight characters. It is compared as text
  // against a fresh HexNumber, so an uppercase checksum fails too.
  const std::size_t space = line.rfind(' ');
  if (space == std::string_view::npos || line.size() - space - 1 != 8) return std::nullopt;
  if (HexNumber(Checksum(line.substr(0, space))) != line.substr(space + 1)) return std::nullopt;
  std::vector<std::string_view> fields;
  std::string_view rest = line.substr(0, space);
  // Splits on single spaces: two spaces in a row yield an empty field, which the hex and number
  // decoders then reject.
  for (;;) {
    const std::size_t cut = rest.find(' ');
    fields.push_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return fields;
}

std::optional<JournalStart> ReadHeader(std::string_view line) {
  const auto fields = OpenLine(line);
  if (!fields || fields->size() != 3 || (*fields)[0] != kHeaderTag) return std::nullopt;
  JournalStart start;
  if ((*fields)[1] == "install")
    start.run = JournalRun::Install;
  else if ((*fields)[1] == "remove")
    start.run = JournalRun::Remove;
  else
    return std::nullopt;
  std::optional<std::string> product = FromHex((*fields)[2]);
  if (!product) return std::nullopt;
  start.product = std::move(*product);
  return start;
}

std::optional<UndoAction> ReadAction(std::string_view line) {
  const auto fields = OpenLine(line);
  // An action line has exactly nine fields before its checksum; any other count means the line is
  // damaged.
  if (!fields || fields->size() != 9 || (*fields)[0] != kActionTag) return std::nullopt;
  const auto kind = Number((*fields)[1]);
  const auto hive = Number((*fields)[2]);
  const auto type = Number((*fields)[3]);
  const std::string_view link = (*fields)[4];
  auto path = FromHex((*fields)[5]);
  auto backup = FromHex((*fields)[6]);
  auto name = FromHex((*fields)[7]);
  auto data = FromHex((*fields)[8]);
  // Every field is decoded first and then checked together, so one bad field drops the whole
  // action.
  if (!kind || *kind > kLastKind || !hive || *hive > kLastHive || !type || (link != "0" && link != "1") || !path ||
      !backup || !name || !data)
    return std::nullopt;
  UndoAction action;
  action.kind = static_cast<UndoKind>(*kind);
  action.hive = static_cast<RegistryHive>(*hive);
  action.type = static_cast<std::uint32_t>(*type);
  action.throughReparsePoint = link == "1";
  action.path = std::move(*path);
  action.backup = std::move(*backup);
  action.name = std::move(*name);
  action.data = std::move(*data);
  return action;
}

}  // namespace

std::string JournalHeader(const JournalStart& start) {
  return Sealed(std::string(kHeaderTag) + ' ' + (start.run == JournalRun::Install ? "install" : "remove") + ' ' +
                HexText(start.product));
}

std::string JournalLine(const UndoAction& action) {
  return Sealed(std::string(kActionTag) + ' ' + std::to_string(static_cast<unsigned>(action.kind)) + ' ' +
                std::to_string(static_cast<unsigned>(action.hive)) + ' ' + std::to_string(action.type) + ' ' +
                (action.throughReparsePoint ? '1' : '0') + ' ' + HexText(action.path) + ' ' + HexText(action.backup) + ' ' + HexText(action.name) + ' ' +
                HexText(action.data));
}

std::optional<JournalContents> ReadJournal(std::string_view bytes) {
  std::size_t end = bytes.find('\n');
  // Without a complete first line there is no header, so nothing is returned and no action is
  // read.
  if (end == std::string_view::npos) return std::nullopt;
  std::optional<JournalStart> start = ReadHeader(bytes.substr(0, end));
  if (!start) return std::nullopt;
  JournalContents contents;
  contents.start = std::move(*start);
  bytes.remove_prefix(end + 1);
  while (!bytes.empty()) {
    end = bytes.find('\n');
    // A last line with no '\n' was cut off while being written, so it is treated like a damaged
    // one.
    std::optional<UndoAction> action =
        end == std::string_view::npos ? std::nullopt : ReadAction(bytes.substr(0, end));
    if (!action) {
      // Bytes after the first bad line are left unread even where they look intact, so the actions
      // stay an unbroken prefix of what was journaled.
      contents.cutOff = true;
      break;
    }
    contents.actions.push_back(std::move(*action));
    bytes.remove_prefix(end + 1);
  }
  return contents;
}

std::vector<UndoAction> ActionsToTakeBack(const std::vector<UndoAction>& actions) {
  UndoJournal journal;
  for (const UndoAction& action : actions) journal.Add(action);
  std::vector<UndoAction> ordered;
  // The order and the dropping of repeats come from UndoJournal's PlayBack; this callback only
  // copies each action out and returns true every time.
  journal.PlayBack([&ordered](const UndoAction& action) {
    ordered.push_back(action);
    return true;
  });
  return ordered;
}
