// What a removal says about files in use and about what it left behind.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/uninstall_log_format.h"
#include "uninstall/left_behind.h"
#include "uninstall/removal_plan.h"

namespace fmt = uninstall_log_format;
using fmt::Section;

namespace {

TEST(LeftBehind, OnlyFilesTheRemovalDeletesAreCheckedForUse) {
  UninstallLogContents log;
  log.sections[static_cast<std::size_t>(Section::AppFiles)] = {"C:\\App\\setup.log", "C:\\App\\uninstall.exe",
                                                               "C:\\App\\app.exe"};
  log.sections[static_cast<std::size_t>(Section::StdFiles)] = {"C:\\Sys\\helper.dll"};
  log.sections[static_cast<std::size_t>(Section::SharedFiles)] = {"C:\\Common\\shared.dll"};
  log.sections[static_cast<std::size_t>(Section::Fonts)] = {"C:\\Fonts\\a.ttf,A (TrueType)"};
  log.sections[static_cast<std::size_t>(Section::AppDir)] = {"C:\\App"};
  log.sections[static_cast<std::size_t>(Section::RegEntry)] = {"HKCU,Software\\App"};
  const std::vector<RemovalStep> plan = BuildRemovalPlan(log, "C:\\App\\setup.log", "C:\\App\\uninstall.exe");
  std::vector<std::string> checked = FilesToCheckForUse(plan);
  std::sort(checked.begin(), checked.end());
  // The running uninstaller, the font (let go of by the system first), the
  // shared file (released by its count), folders and keys are not checked.
  EXPECT_EQ(checked, (std::vector<std::string>{"C:\\App\\app.exe", "C:\\App\\setup.log", "C:\\Sys\\helper.dll"}));
}

TEST(LeftBehind, TheQuestionNamesTheHeldFilesWhereTheTextSays) {
  UninstallTexts texts = DefaultUninstallTexts();
  texts.inUseQuestion = "Held:<list>%1</list> Close it.";
  texts.inUseMore = "+%1";
  EXPECT_EQ(InUseQuestion(texts, {"C:\\A\\a.exe"}).Bytes(), "Held:<list>    C:\\A\\a.exe</list> Close it.");
  const std::vector<std::string> many(8, "C:\\A\\x");
  const std::string question = InUseQuestion(texts, many).Bytes();
  EXPECT_NE(question.find("\r\n    +3</list>"), std::string::npos) << question;
  // A translation that forgot the place still names the files, after it.
  texts.inUseQuestion = "Close the program.";
  EXPECT_EQ(InUseQuestion(texts, {"C:\\A\\a.exe"}).Bytes(), "Close the program.\r\n\r\n    C:\\A\\a.exe");
  // The texts are in the log's code page, the paths in the system's.
  texts.codePage = 936;
  const ScreenText shown = InUseQuestion(texts, {"C:\\A\\a.exe"});
  ASSERT_EQ(shown.Parts().size(), 2u);
  EXPECT_EQ(shown.Parts()[0], (TextPart{"Close the program.", 936}));
  EXPECT_EQ(shown.Parts()[1], (TextPart{"\r\n\r\n    C:\\A\\a.exe", kSystemCodePage}));
}

TEST(LeftBehind, TheEnglishQuestionExplainsEveryAnswer) {
  const std::string question = InUseQuestion(DefaultUninstallTexts(), {"C:\\App\\app.exe"}).Bytes();
  for (const char* part : {"    C:\\App\\app.exe", "Retry", "Ignore", "restarts", "Abort", "without changing anything"})
    EXPECT_NE(question.find(part), std::string::npos) << part << " in " << question;
  EXPECT_EQ(question.find("%1"), std::string::npos);
}

TEST(LeftBehind, WhatGoesAfterTheEndDoesNotWaitForTheRestart) {
  const std::vector<std::string> onTheirWay = {"C:\\App\\app.exe", "C:\\App\\uninstall.exe", "C:\\App\\Docs",
                                               "C:\\App"};
  // Compared as Windows compares paths.
  EXPECT_EQ(WaitingForRestart(onTheirWay, {"c:\\app\\UNINSTALL.EXE", "C:\\App\\"}),
            (std::vector<std::string>{"C:\\App\\app.exe", "C:\\App\\Docs"}));
  EXPECT_EQ(WaitingForRestart(onTheirWay, {}), onTheirWay);
  EXPECT_TRUE(WaitingForRestart({}, {"C:\\App"}).empty());
}

TEST(LeftBehind, EachLineSaysWhatBecameOfItsItem) {
  const UninstallTexts texts = DefaultUninstallTexts();
  LeftBehind left;
  EXPECT_TRUE(left.Empty());
  EXPECT_TRUE(LeftBehindLines(texts, left).empty());
  left.notRemoved = {"C:\\App\\Mine", "HKCU\\Software\\App\\Size"};
  left.atRestart = {"C:\\App\\app.exe"};
  EXPECT_FALSE(left.Empty());
  std::vector<std::string> lines;
  for (const ScreenText& line : LeftBehindLines(texts, left)) lines.push_back(line.Bytes());
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Removed when Windows restarts: C:\\App\\app.exe",
                                      "Could not be removed (you can delete it by hand): C:\\App\\Mine",
                                      "Could not be removed (you can delete it by hand): HKCU\\Software\\App\\Size"}));
}

// A label from a Chinese log and a path of the system's code page are two
// parts, each converted from its own code page: converted as one, either
// the label or a path outside ASCII would come out wrong.
TEST(LeftBehind, LabelsKeepTheLogsCodePageAndItemsTheSystems) {
  UninstallTexts texts = DefaultUninstallTexts();
  texts.codePage = 936;
  texts.leftAtRestart = "\xD6\xD8\xC6\xF4\xBA\xF3\xC9\xBE\xB3\xFD: ";  // "重启后删除" in GBK
  texts.leftNotRemoved = "\xCE\xB4\xC9\xBE\xB3\xFD: ";                 // "未删除"
  LeftBehind left;
  left.atRestart = {"C:\\Caf\xE9\\app.exe"};  // a path with a letter of code page 1252
  left.notRemoved = {"C:\\Caf\xE9"};
  const std::vector<ScreenText> lines = LeftBehindLines(texts, left);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Parts(),
            (std::vector<TextPart>{{texts.leftAtRestart, 936}, {"C:\\Caf\xE9\\app.exe", kSystemCodePage}}));
  EXPECT_EQ(lines[1].Parts(), (std::vector<TextPart>{{texts.leftNotRemoved, 936}, {"C:\\Caf\xE9", kSystemCodePage}}));
}

}  // namespace
