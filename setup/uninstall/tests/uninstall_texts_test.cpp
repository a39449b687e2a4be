// The uninstaller's texts from the COMMON lines of setup.log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "uninstall/uninstall_texts.h"

namespace {

std::vector<std::string> EnglishCommon() {
  return {"Application_Name=Pixora",
          "Title=Remove Program",
          "Question=Remove it?",
          "Yes=&Yes",
          "No=&No",
          "Removing=Removing files...",
          "Done=Gone.",
          "NotAll=Some stayed.",
          "SharedTitle=Shared?",
          "SharedQuestion=Nobody uses it.",
          "Remove=&Remove",
          "Keep=&Keep",
          "RemoveAll=Remove &All",
          "KeepAll=Keep A&ll",
          "Close=&Close",
          "Cancel=Cancel"};
}

TEST(UninstallTexts, EveryKeyLandsInItsText) {
  const UninstallTexts texts = UninstallTextsFromCommon(EnglishCommon());
  EXPECT_EQ(texts.applicationName, "Pixora");
  EXPECT_EQ(texts.title, "Remove Program");
  EXPECT_EQ(texts.question, "Remove it?");
  EXPECT_EQ(texts.yes, "&Yes");
  EXPECT_EQ(texts.no, "&No");
  EXPECT_EQ(texts.removing, "Removing files...");
  EXPECT_EQ(texts.done, "Gone.");
  EXPECT_EQ(texts.notAll, "Some stayed.");
  EXPECT_EQ(texts.sharedTitle, "Shared?");
  EXPECT_EQ(texts.sharedQuestion, "Nobody uses it.");
  EXPECT_EQ(texts.remove, "&Remove");
  EXPECT_EQ(texts.keep, "&Keep");
  EXPECT_EQ(texts.removeAll, "Remove &All");
  EXPECT_EQ(texts.keepAll, "Keep A&ll");
  EXPECT_EQ(texts.close, "&Close");
  EXPECT_EQ(texts.cancel, "Cancel");
}

TEST(UninstallTexts, KeysCountNotPlacesAndMissingOnesFallBackToEnglish) {
  std::vector<std::string> common = {"Application_Name=Demo", "Done=Fertig.", "", "Yes=", "Unknown=x", "no equals",
                                     "Title=Entfernen"};
  const UninstallTexts texts = UninstallTextsFromCommon(common);
  const UninstallTexts english = DefaultUninstallTexts();
  EXPECT_EQ(texts.applicationName, "Demo");
  EXPECT_EQ(texts.done, "Fertig.");
  EXPECT_EQ(texts.title, "Entfernen");
  EXPECT_EQ(texts.yes, english.yes) << "an empty text must not leave a blank button";
  EXPECT_EQ(texts.question, english.question);
  EXPECT_FALSE(english.question.empty());
}

// The texts that came after the fifteen lines: English until a log
// carries them, then the log's own.
TEST(UninstallTexts, LaterTextsAreEnglishUnlessTheLogCarriesThem) {
  const auto later = {&UninstallTexts::inUseTitle,     &UninstallTexts::inUseQuestion, &UninstallTexts::inUseMore,
                      &UninstallTexts::leftHeading,    &UninstallTexts::leftAtRestart, &UninstallTexts::leftNotRemoved,
                      &UninstallTexts::restartQuestion};
  const UninstallTexts fromFifteen = UninstallTextsFromCommon(EnglishCommon());
  const UninstallTexts english = DefaultUninstallTexts();
  for (const auto member : later) {
    EXPECT_FALSE((english.*member).empty());
    EXPECT_EQ(fromFifteen.*member, english.*member);
  }
  EXPECT_NE(english.inUseQuestion.find("%1"), std::string::npos);
  EXPECT_NE(english.inUseMore.find("%1"), std::string::npos);

  std::vector<std::string> common = EnglishCommon();
  for (const char* line : {"InUseTitle=T", "InUseQuestion=Q<br>%1", "InUseMore=M %1", "LeftHeading=H",
                           "LeftAtRestart=R: ", "LeftNotRemoved=N: ", "RestartQuestion=Now?"})
    common.push_back(line);
  const UninstallTexts carried = UninstallTextsFromCommon(common);
  EXPECT_EQ(carried.inUseTitle, "T");
  EXPECT_EQ(carried.inUseQuestion, "Q\r\n%1");
  EXPECT_EQ(carried.inUseMore, "M %1");
  EXPECT_EQ(carried.leftHeading, "H");
  EXPECT_EQ(carried.leftAtRestart, "R: ");
  EXPECT_EQ(carried.leftNotRemoved, "N: ");
  EXPECT_EQ(carried.restartQuestion, "Now?");
}

TEST(UninstallTexts, EscapesBecomeLineBreaksAndTabsAndTextMayHoldEquals) {
  const UninstallTexts texts =
      UninstallTextsFromCommon({"Application_Name=A<tab>B", "Question=One<br>Two", "Done=a=b"});
  EXPECT_EQ(texts.applicationName, "A\tB");
  EXPECT_EQ(texts.question, "One\r\nTwo");
  EXPECT_EQ(texts.done, "a=b");
}

// The shipped language files carry every key the uninstaller reads, and
// their fifteen lines come through as they stand (Chinese in GBK bytes).
TEST(UninstallTexts, ShippedLanguageFilesHaveEveryText) {
  for (const char* file : {"English.dat", "Chinese.dat"}) {
    std::ifstream in(std::string(PIXORA_LANGUAGE_DIR) + "/" + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::string line;
    bool inSection = false;
    std::vector<std::string> common = {"Application_Name=Pixora"};
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[') {
        inSection = line == "[UNINSTALL_DIALOG]";
      } else if (inSection && !line.empty()) {
        common.push_back(line);
      }
    }
    ASSERT_EQ(common.size(), 16u) << file;
    const UninstallTexts texts = UninstallTextsFromCommon(common);
    const UninstallTexts english = DefaultUninstallTexts();
    if (std::string(file) == "English.dat") {
      EXPECT_EQ(texts.title, english.title);
      EXPECT_EQ(texts.keepAll, english.keepAll);
    } else {
      // Every text replaced by the file's own.
      for (const auto member :
           {&UninstallTexts::title, &UninstallTexts::question, &UninstallTexts::yes, &UninstallTexts::no,
            &UninstallTexts::removing, &UninstallTexts::done, &UninstallTexts::notAll, &UninstallTexts::sharedTitle,
            &UninstallTexts::sharedQuestion, &UninstallTexts::remove, &UninstallTexts::keep, &UninstallTexts::removeAll,
            &UninstallTexts::keepAll, &UninstallTexts::close, &UninstallTexts::cancel})
        EXPECT_NE(texts.*member, english.*member) << file;
    }
  }
}

}  // namespace
