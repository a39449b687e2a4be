/*
 * Builds the uninstaller's window texts. DefaultUninstallTexts fills every text field with
 * English, and UninstallTextsFromCommon starts from that set and overwrites only the fields whose
 * keys appear in the COMMON lines. kKeys ties each key to its field through a pointer to member,
 * so one loop matches a line with no field-by-field code. Every value taken from the log passes
 * through ReplaceEscapes before it is stored.
 */
#include "uninstall/uninstall_texts.h"

#include <string_view>

#include "engine/uninstall_log_format.h"

namespace {

// A key as it is written in the log, and the UninstallTexts field it fills.
struct KeyedText {
  std::string_view key;
  std::string UninstallTexts::*text;
};

constexpr KeyedText kKeys[] = {
    {"Title", &UninstallTexts::title},
    {"Question", &UninstallTexts::question},
    {"Yes", &UninstallTexts::yes},
    {"No", &UninstallTexts::no},
    {"Removing", &UninstallTexts::removing},
    {"Done", &UninstallTexts::done},
    {"NotAll", &UninstallTexts::notAll},
    {"SharedTitle", &UninstallTexts::sharedTitle},
    {"SharedQuestion", &UninstallTexts::sharedQuestion},
    {"Remove", &UninstallTexts::remove},
    {"Keep", &UninstallTexts::keep},
    {"RemoveAll", &UninstallTexts::removeAll},
    {"KeepAll", &UninstallTexts::keepAll},
    {"Close", &UninstallTexts::close},
    {"Cancel", &UninstallTexts::cancel},
    {"InUseTitle", &UninstallTexts::inUseTitle},
    {"InUseQuestion", &UninstallTexts::inUseQuestion},
    {"InUseMore", &UninstallTexts::inUseMore},
    {"LeftHeading", &UninstallTexts::leftHeading},
    {"LeftAtRestart", &UninstallTexts::leftAtRestart},
    {"LeftNotRemoved", &UninstallTexts::leftNotRemoved},
    {"RestartQuestion", &UninstallTexts::restartQuestion},
};

// Scans left to right and tests "<tab>" only when "<br>" did not match; matching is
// case-sensitive. Example: "A<br>B<tab>C" becomes "A\r\nB\tC", while "<BR>" stays as it is. Near
// the end, compare takes only what is left, so a trailing "<br" is copied unchanged.
std::string ReplaceEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 4, "<br>") == 0) {
      out += "\r\n";
      i += 4;
    } else if (text.compare(i, 5, "<tab>") == 0) {
      out += '\t';
      i += 5;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

// applicationName and codePage keep their defaults here; only a log line can set the application
// name.
UninstallTexts DefaultUninstallTexts() {
  UninstallTexts texts;
  texts.title = "Remove Program";
  texts.question = "This removes the program and all of its parts from your computer. Do you want to go on?";
  texts.yes = "&Yes";
  texts.no = "&No";
  texts.removing = "Removing files...";
  texts.done = "The program has been removed from your computer.";
  texts.notAll = "Some items could not be removed. You can delete them by hand.";
  texts.sharedTitle = "Remove Shared File?";
  texts.sharedQuestion = "No program uses the following shared file any more. Remove it?";
  texts.remove = "&Remove";
  texts.keep = "&Keep";
  texts.removeAll = "Remove &All";
  texts.keepAll = "Keep A&ll";
  texts.close = "&Close";
  texts.cancel = "Cancel";
  texts.inUseTitle = "Files in Use";
  texts.inUseQuestion =
      "A running program is using these files of the installation:\r\n\r\n%1\r\n\r\n"
      "Close the program, then choose Retry.\r\n"
      "Choose Ignore to go on: the files in use are removed when Windows restarts.\r\n"
      "Choose Abort to end the removal without changing anything.";
  texts.inUseMore = "and %1 more";
  texts.leftHeading = "The removal has finished, but these items are still on your computer:";
  texts.leftAtRestart = "Removed when Windows restarts: ";
  texts.leftNotRemoved = "Could not be removed (you can delete it by hand): ";
  texts.restartQuestion = "Restart Windows now to finish the removal?";
  return texts;
}

UninstallTexts UninstallTextsFromCommon(const std::vector<std::string>& common) {
  namespace fmt = uninstall_log_format;
  UninstallTexts texts = DefaultUninstallTexts();
  for (const std::string& line : common) {
    // The application-name line is matched by its prefix, and all that follows the prefix is the
    // name, with escapes replaced; this line never reaches the key lookup.
    if (line.compare(0, fmt::kApplicationNamePrefix.size(), fmt::kApplicationNamePrefix) == 0) {
      texts.applicationName = ReplaceEscapes(std::string_view(line).substr(fmt::kApplicationNamePrefix.size()));
      continue;
    }
    const std::size_t equals = line.find('=');
    // A line without "=", or with nothing after it, leaves the English default, so an empty text
    // in the log never blanks a button.
    if (equals == std::string::npos || equals + 1 == line.size()) continue;
    // The key ends at the first "=", so "Title=A=B" sets the title to "A=B"; keys are compared
    // exactly, case included.
    const std::string_view key = std::string_view(line).substr(0, equals);
    // A key given twice keeps the later line's text, and an unknown key matches no entry and
    // changes nothing.
    for (const KeyedText& keyed : kKeys)
      if (keyed.key == key) texts.*keyed.text = ReplaceEscapes(std::string_view(line).substr(equals + 1));
  }
  return texts;
}
