/*
 * Formats what RunLog writes: timestamped single-line entries, log file names, and name = "value"
 * lines. Control characters (bytes below 0x20, and DEL) never reach the output. A run of them
 * between visible text becomes one " | ", and runs at the start or the end are dropped.
 */
#include "support/run_log_rules.h"

#include <cstdio>

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Characters Windows does not allow in a file name.
bool IsAllowedInFileName(char c) {
  if (IsControl(c)) return false;
  switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '/':
    case '\\':
    case '|':
    case '?':
    case '*': return false;
    default: return true;
  }
}

std::string Digits(int value, int width) {
  char buffer[16];
  // "%0*d" pads with zeros to `width`, so month 3 at width 2 gives "03".
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

std::string DateText(const LogTime& time) {
  return Digits(time.year, 4) + "-" + Digits(time.month, 2) + "-" + Digits(time.day, 2);
}

}  // namespace

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  bool pendingBreak = false;
  for (const char c : text) {
    if (IsControl(c)) {
      // Breaks before any text are dropped, and the separator is written only when a visible
      // character follows, so trailing breaks vanish: "a\r\nb\n" gives "a | b".
      pendingBreak = !line.empty();
      continue;
    }
    if (pendingBreak) line += " | ";
    pendingBreak = false;
    line += c;
  }
  return line;
}

std::string RunLogLine(const LogTime& time, std::string_view text) {
  return RunLogLine(time, ScreenText(text)).Bytes();
}

ScreenText RunLogLine(const LogTime& time, const ScreenText& text) {
  ScreenText line(DateText(time) + " " + Digits(time.hour, 2) + ":" + Digits(time.minute, 2) + ":" +
                  Digits(time.second, 2) + "." + Digits(time.millisecond, 3) + "  ");
  // OneLine over the whole text: a break between two parts counts too.
  bool any = false;
  bool pendingBreak = false;
  for (const TextPart& part : text.Parts()) {
    std::string bytes;
    for (const char c : part.bytes) {
      if (IsControl(c)) {
        // `any` and `pendingBreak` carry across parts, so a break at the end of one part and text
        // at the start of the next still join with " | ", written in the next part's code page.
        pendingBreak = any;
        continue;
      }
      if (pendingBreak) bytes += " | ";
      pendingBreak = false;
      any = true;
      bytes += c;
    }
    line.Append(bytes, part.codePage);
  }
  line.Append("\r\n", kSystemCodePage);
  return line;
}

std::string DefaultRunLogName(std::string_view program, std::string_view product, const LogTime& time, int attempt) {
  std::string clean;
  for (const char c : product)
    if (IsAllowedInFileName(c)) clean += c;
  // A name may not end in a dot or blank, nor start with a blank.
  while (!clean.empty() && (clean.back() == '.' || clean.back() == ' ')) clean.pop_back();
  while (!clean.empty() && clean.front() == ' ') clean.erase(0, 1);
  // When the cleaned product name is empty, only the program name is used; a later attempt such as
  // 2 adds " (2)" before ".txt".
  std::string name = clean.empty() ? std::string(program) : clean + " " + std::string(program);
  name += " log " + DateText(time) + " " + Digits(time.hour, 2) + "." + Digits(time.minute, 2) + "." +
          Digits(time.second, 2);
  if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
  return name + ".txt";
}

std::vector<std::string> VariableLines(const std::vector<std::pair<std::string, std::string>>& variables) {
  std::vector<std::string> lines;
  lines.reserve(variables.size());
  for (const auto& [name, value] : variables) lines.push_back(name + " = \"" + OneLine(value) + "\"");
  return lines;
}
