/*
 * Turns a removal plan and its results into words. FilesToCheckForUse picks the files to test for
 * use, and InUseQuestion builds the question about the held ones. WaitingForRestart drops what
 * goes after exit, and LeftBehindLines labels each remaining item for the final window.
 */
#include "uninstall/left_behind.h"

#include <algorithm>

#include "support/files_in_use_rules.h"
#include "uninstall/removal_rules.h"

std::vector<std::string> FilesToCheckForUse(const std::vector<RemovalStep>& plan) {
  std::vector<std::string> files;
  for (const RemovalStep& step : plan)
    if (step.kind == StepKind::RemoveFile || step.kind == StepKind::DeleteLog) files.push_back(step.path);
  return files;
}

ScreenText InUseQuestion(const UninstallTexts& texts, const std::vector<std::string>& held) {
  return InUseQuestionText(texts.Shown(texts.inUseQuestion), held, texts.Shown(texts.inUseMore));
}

std::vector<std::string> WaitingForRestart(const std::vector<std::string>& onTheirWayOut,
                                           const std::vector<std::string>& afterExit) {
  std::vector<std::string> waiting;
  for (const std::string& path : onTheirWayOut) {
    const bool goesAfterExit = std::any_of(afterExit.begin(), afterExit.end(),
                                           [&](const std::string& other) { return SamePath(path, other); });
    if (!goesAfterExit) waiting.push_back(path);
  }
  return waiting;
}

namespace {

ScreenText Labelled(const UninstallTexts& texts, const std::string& label, const std::string& item) {
  ScreenText line = texts.Shown(label);
  // The label goes through Shown, while the item is appended in the system code page, so one line
  // carries text in both code pages.
  line.Append(item, kSystemCodePage);
  return line;
}

}  // namespace

std::vector<ScreenText> LeftBehindLines(const UninstallTexts& texts, const LeftBehind& left) {
  std::vector<ScreenText> lines;
  for (const std::string& item : left.atRestart) lines.push_back(Labelled(texts, texts.leftAtRestart, item));
  for (const std::string& item : left.notRemoved) lines.push_back(Labelled(texts, texts.leftNotRemoved, item));
  return lines;
}
