/*
 * Settles held files by repeating a probe and a question until the user's answer ends the loop. It
 * also formats the held files for the question, once as plain bytes and once as ScreenText with a
 * code page for each piece. Both list builders use the same rule for how many names to show.
 */
#include "support/files_in_use_rules.h"

InUseSettlement SettleFilesInUse(const std::function<std::vector<std::string>()>& findHeldFiles,
                                 const std::function<InUseChoice(const std::vector<std::string>&)>& ask) {
  InUseSettlement settlement;
  // Each Retry probes again, so files released meanwhile drop out, and the loop returns once none
  // is held.
  for (;;) {
    std::vector<std::string> held = findHeldFiles();
    if (held.empty()) return settlement;
    switch (ask(held)) {
      case InUseChoice::Retry: continue;
      // Only the files still held at the last probe are recorded.
      case InUseChoice::Ignore: settlement.ignored = std::move(held); return settlement;
      case InUseChoice::Cancel: settlement.cancelled = true; return settlement;
    }
  }
}

std::string InUseFileList(const std::vector<std::string>& files, std::string_view andMore) {
  std::string list;
  // A single extra file is named rather than counted: 6 files show all 6, while 7 files show 5 and
  // a line counting 2.
  const std::size_t named = files.size() <= kInUseFilesNamed + 1 ? files.size() : kInUseFilesNamed;
  for (std::size_t i = 0; i < named; ++i) {
    if (!list.empty()) list += "\r\n";
    list += "    " + files[i];
  }
  if (named < files.size()) {
    std::string more(andMore);
    const std::string count = std::to_string(files.size() - named);
    // Only the first "%1" is replaced; without one, the text is added as it stands.
    const std::size_t at = more.find("%1");
    if (at != std::string::npos) more.replace(at, 2, count);
    list += "\r\n    " + more;
  }
  return list;
}

ScreenText InUseQuestionText(const ScreenText& question, const std::vector<std::string>& files,
                             const ScreenText& andMore) {
  ScreenText list;
  const std::size_t named = files.size() <= kInUseFilesNamed + 1 ? files.size() : kInUseFilesNamed;
  // The paths are appended in the system code page, while the question and andMore keep their own.
  for (std::size_t i = 0; i < named; ++i) list.Append((i == 0 ? "    " : "\r\n    ") + files[i], kSystemCodePage);
  if (named < files.size()) {
    list.Append("\r\n    ", kSystemCodePage);
    list.Append(andMore.WithPlaceholder(ScreenText(std::to_string(files.size() - named))));
  }
  // The placeholder is looked for in the question's raw bytes.
  const bool placeholder = question.Bytes().find("%1") != std::string::npos;
  if (placeholder) return question.WithPlaceholder(list);
  ScreenText whole(question);
  whole.Append("\r\n\r\n", kSystemCodePage);
  whole.Append(list);
  return whole;
}
