#pragma once
// What a removal leaves behind, said in words: the question about files a
// running program holds, and the lines of the last window that lists what
// waits for the next restart and what could not be removed.

#include <string>
#include <vector>

#include "uninstall/removal_plan.h"
#include "uninstall/uninstall_texts.h"

struct LeftBehind {
  std::vector<std::string> atRestart;   // handed to the system's restart list
  std::vector<std::string> notRemoved;  // stays; the user may delete it by hand
  bool Empty() const { return atRestart.empty() && notRemoved.empty(); }
};

// The files of the plan a running program may hold: those removed by a
// file step and setup.log. The uninstaller's own file goes after its end
// anyway, and fonts are let go of by the system before their files go.
std::vector<std::string> FilesToCheckForUse(const std::vector<RemovalStep>& plan);

// The question about `held`, a handful named and the rest counted.
ScreenText InUseQuestion(const UninstallTexts& texts, const std::vector<std::string>& held);

// Of everything on its way out, what waits for the next restart: all but
// what goes as soon as the uninstaller has ended.
std::vector<std::string> WaitingForRestart(const std::vector<std::string>& onTheirWayOut,
                                           const std::vector<std::string>& afterExit);

// One line per item, each with its label: what waits for the restart
// first, then what stays. The label is in the log's code page, the item (a
// path or a key) in the system's.
std::vector<ScreenText> LeftBehindLines(const UninstallTexts& texts, const LeftBehind& left);
