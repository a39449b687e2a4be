// The uninstaller's texts from the COMMON lines of setup.log.
#include <gtest/gtest.h>

#include <iterator>

#include "core/config/settings_text.h"
#include "engine/uninstall_log.h"
#include "engine/uninstall_log_format.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "uninstall/uninstall_texts.h"

namespace {

// Sixteen lines: the name line and one line for each of the fifteen older texts.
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

// Each key fills its own field, with the text after '=' kept as it is, access-key ampersands
// included.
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

// Texts are found by key, not by position: the empty line, the unknown key and the line without
// '=' are passed over, and an empty value such as "Yes=" falls back to the English default.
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
  // Member pointers let one loop compare the seven newer texts.
  const auto later = {&UninstallTexts::inUseTitle,     &UninstallTexts::inUseQuestion, &UninstallTexts::inUseMore,
                      &UninstallTexts::leftHeading,    &UninstallTexts::leftAtRestart, &UninstallTexts::leftNotRemoved,
                      &UninstallTexts::restartQuestion};
  const UninstallTexts fromFifteen = UninstallTextsFromCommon(EnglishCommon());
  const UninstallTexts english = DefaultUninstallTexts();
  for (const auto member : later) {
    EXPECT_FALSE((english.*member).empty());
    // With only the older lines given, each newer text keeps its English default.
    EXPECT_EQ(fromFifteen.*member, english.*member);
  }
  // The English defaults must carry the %1 placeholder, as the log's own versions below do.
  EXPECT_NE(english.inUseQuestion.find("%1"), std::string::npos);
  EXPECT_NE(english.inUseMore.find("%1"), std::string::npos);

  std::vector<std::string> common = EnglishCommon();
  for (const char* line : {"InUseTitle=T", "InUseQuestion=Q<br>%1", "InUseMore=M %1", "LeftHeading=H",
                           "LeftAtRestart=R: ", "LeftNotRemoved=N: ", "RestartQuestion=Now?"})
    common.push_back(line);
  const UninstallTexts carried = UninstallTextsFromCommon(common);
  EXPECT_EQ(carried.inUseTitle, "T");
  // <br> in a stored text becomes CRLF, as it does in the older texts.
  EXPECT_EQ(carried.inUseQuestion, "Q\r\n%1");
  EXPECT_EQ(carried.inUseMore, "M %1");
  EXPECT_EQ(carried.leftHeading, "H");
  EXPECT_EQ(carried.leftAtRestart, "R: ");
  EXPECT_EQ(carried.leftNotRemoved, "N: ");
  EXPECT_EQ(carried.restartQuestion, "Now?");
}

// <tab> becomes a tab and <br> a CRLF, and the key ends at the first '=', so the rest of the line,
// '=' included, is the text.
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
  // Each shipped file takes the path an installation takes: it is parsed, recorded, written and
  // read back.
  for (const char* file : {"English.dat", "Chinese.dat"}) {
    // Opened in binary so the GBK bytes and the CRLF line ends reach SettingsText unchanged.
    std::ifstream in(std::string(PIXORA_LANGUAGE_DIR) + "/" + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const SettingsText language(bytes);
    // As the installation stores them: fifteen lines in setup.log, the
    // newer ones in the file beside it, both read back by the uninstaller.
    UninstallLogStart start;
    start.appDir = "C:\\Demo";
    start.productName = "Pixora";
    start.dialogLines = UninstallDialogLines(language);
    start.newerDialogLines = UninstallNewerDialogLines(language);
    ASSERT_EQ(start.newerDialogLines.size(), uninstall_log_format::kNewerDialogLineCount) << file;
    UninstallLog log = UninstallLog::Recording(start);
    std::string stored;
    // Write hands each file it writes to the callback, and only the texts file beside setup.log is
    // kept.
    log.Write([&stored, &log](const std::string& path, const std::string& text) {
      if (path == log.UninstallTextsPath()) stored = text;
    });
    std::vector<std::string> common = log.Entries(uninstall_log_format::Section::Common);
    // setup.log's COMMON holds the name line and the fifteen older texts, and the newer ones are
    // appended after they are read from the stored file.
    ASSERT_EQ(common.size(), 16u) << file;
    // The reader accepts plain and scrambled bytes alike, as the last test shows, so masking the
    // stored text here must not change what it reads.
    uninstall_log_format::ScrambleLog(stored);
    for (std::string& line : ReadUninstallTextLines(stored)) common.push_back(std::move(line));
    const UninstallTexts texts = UninstallTextsFromCommon(common);
    const UninstallTexts english = DefaultUninstallTexts();
    const auto every = {&UninstallTexts::title,
                        &UninstallTexts::question,
                        &UninstallTexts::yes,
                        &UninstallTexts::no,
                        &UninstallTexts::removing,
                        &UninstallTexts::done,
                        &UninstallTexts::notAll,
                        &UninstallTexts::sharedTitle,
                        &UninstallTexts::sharedQuestion,
                        &UninstallTexts::remove,
                        &UninstallTexts::keep,
                        &UninstallTexts::removeAll,
                        &UninstallTexts::keepAll,
                        &UninstallTexts::close,
                        &UninstallTexts::cancel,
                        &UninstallTexts::inUseTitle,
                        &UninstallTexts::inUseQuestion,
                        &UninstallTexts::inUseMore,
                        &UninstallTexts::leftHeading,
                        &UninstallTexts::leftAtRestart,
                        &UninstallTexts::leftNotRemoved,
                        &UninstallTexts::restartQuestion};
    // English.dat must match the built-in defaults exactly, and Chinese.dat must differ in every
    // text, which catches any key the file lacks, since a missing key would fall back to English.
    for (const auto member : every) {
      if (std::string(file) == "English.dat")
        EXPECT_EQ(texts.*member, english.*member) << file;
      else  // every text replaced by the file's own
        EXPECT_NE(texts.*member, english.*member) << file << ": " << texts.*member;
    }
    // The placeholders the uninstaller fills in are kept.
    EXPECT_NE(texts.inUseQuestion.find("%1"), std::string::npos) << file;
    EXPECT_NE(texts.inUseMore.find("%1"), std::string::npos) << file;
  }
}

// Only lines under an [UNINSTALLTEXTS] header with a newer key are kept: Application_Name and the
// line without '=' are dropped, and the last line counts even without a line end. The same text
// under [COMMON], or empty input, gives nothing.
TEST(UninstallTexts, TheNewerTextsFileIsReadOnlyWhenItIsOne) {
  const std::string text = "[UNINSTALLTEXTS]\r\nInUseTitle=T\r\nApplication_Name=Other\r\nno key here\r\nLeftHeading=H";
  std::string scrambled = text;
  uninstall_log_format::ScrambleLog(scrambled);
  for (const std::string& bytes : {text, scrambled})
    EXPECT_EQ(ReadUninstallTextLines(bytes), (std::vector<std::string>{"InUseTitle=T", "LeftHeading=H"}));
  EXPECT_TRUE(ReadUninstallTextLines("[COMMON]\r\nInUseTitle=T\r\n").empty());
  EXPECT_TRUE(ReadUninstallTextLines("").empty());
  // A language file without the newer lines stores no file at all.
  UninstallLogStart start;
  start.appDir = "C:\\Demo";
  UninstallLog log = UninstallLog::Recording(start);
  std::vector<std::string> written;
  log.Write([&written](const std::string& path, const std::string&) { written.push_back(path); });
  // With no newer texts, setup.log in the app directory is the only file written.
  EXPECT_EQ(written, std::vector<std::string>{"C:\\Demo\\setup.log"});
}

}  // namespace
