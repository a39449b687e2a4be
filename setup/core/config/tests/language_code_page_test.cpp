// The code page of the language file (FONT's CodePage) and the texts to
// show that come out of it: every language text in its file's code page,
// every variable inserted into it in the system's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/setup_config_core.h"
#include "fake_environment.h"

namespace {

// GBK bytes: "欢迎" (welcome), "安装" (install), "文件" (file).
const std::string kWelcome = "\xBB\xB6\xD3\xAD";
const std::string kInstall = "\xB0\xB2\xD7\xB0";
const std::string kFile = "\xCE\xC4\xBC\xFE";

// The CodePage line is inserted as given, CR LF included, so a test can omit it or leave its value
// empty. Static1 mixes language bytes with references to %ProductName% and %WelcomeTitle%, and
// Static3 exists only in this file.
std::string Chinese(const std::string& codePageLine) {
  return CrLf({"[FONT]", "CHARSET=134"}) + codePageLine +
         CrLf({"[STRINGS]", ("1=" + kInstall).c_str(), ("31=" + kFile + " %1").c_str(), "[WELCOME_DIALOG]",
               ("Dialog_Title=" + kWelcome).c_str(),
               ("Static1=" + kWelcome + " %ProductName% " + kInstall + " %WelcomeTitle%").c_str(),
               ("Static3=" + kFile).c_str()});
}

// The other language: code page 1252, no STRINGS section and no Static3.
const std::string kEnglish = CrLf({"[FONT]", "CHARSET=0", "CodePage=1252", "[WELCOME_DIALOG]", "Dialog_Title=Welcome",
                                   "Static1=Welcome to %ProductName%"});

// ProductName holds the byte 0xE9, so the system-code-page part of a mixed text can be told apart;
// Chinese is the default language and so the file loaded.
FakeSystem ChineseSystem(const std::string& codePageLine) {
  FakeSystem system;
  system.files["Setup.ini"] =
      CrLf({"[GENERAL_INFO]", "ProductName=Pix\xE9ra", "[SETUP_INFO]", "DefaultSetupLanguage=Chinese",
            "SetupLanguages=Chinese,English", "[DIALOGS]", "WelcomeDialog=yes"});
  system.files["Chinese.dat"] = Chinese(codePageLine);
  system.files["English.dat"] = kEnglish;
  return system;
}

std::vector<TextPart> Parts(const ScreenText& text) { return text.Parts(); }

// A table: the value of the key (or its absence) and whether the system has
// the code page, against the code page every language text is read in.
TEST(LanguageCodePage, TheKeyDecidesTheCodePageOfEveryLanguageText) {
  // The file's code page is used only when the key is a number, the system can convert it and it
  // is a byte code page; every other row falls back to kSystemCodePage.
  const struct {
    const char* line;
    bool installed;
    unsigned codePage;
  } cases[] = {
      {"CodePage=936\r\n", true, 936},
      {"", true, kSystemCodePage},                   // a file from before the key: as before
      {"CodePage=\r\n", true, kSystemCodePage},      // empty: the same
      {"CodePage=936\r\n", false, kSystemCodePage},  // not installed: read as before
      {"CodePage=GBK\r\n", true, kSystemCodePage},   // no code page
      {"CodePage=1200\r\n", true, kSystemCodePage},  // UTF-16 is no byte string
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FakeSystem system = ChineseSystem(c.line);
    if (!c.installed) system.missingCodePages = {936};
    LoadedConfig config(system);
    EXPECT_EQ(config.LanguageCodePage(), c.codePage);
    const ScreenText welcome = config.GetScreenText("WelcomeText1");
    EXPECT_EQ(welcome.Bytes(), config.GetVariable("WelcomeText1")) << "the same bytes as the narrow text";
    // Static1 splits where the code page changes: %ProductName% comes from Setup.ini in the
    // system's, while %WelcomeTitle% expands to a language text and merges with the literal bytes
    // around it into one part.
    const std::vector<TextPart> expected = {
        {kWelcome + " ", c.codePage}, {"Pix\xE9ra", kSystemCodePage}, {" " + kInstall + " " + kWelcome, c.codePage}};
    // When the file's code page is the system's, all pieces merge into a single part.
    if (c.codePage == kSystemCodePage)
      EXPECT_EQ(Parts(welcome), (std::vector<TextPart>{{welcome.Bytes(), kSystemCodePage}}));
    else
      EXPECT_EQ(Parts(welcome), expected);
    EXPECT_EQ(Parts(config.ScreenMessage(1)), (std::vector<TextPart>{{kInstall, c.codePage}}));
  }
}

TEST(LanguageCodePage, MessagesTakeTheirArgumentInTheSystemCodePage) {
  FakeSystem system = ChineseSystem("CodePage=936\r\n");
  LoadedConfig config(system);
  // The numbered text's own bytes keep 936; the inserted argument is in the system code page.
  EXPECT_EQ(Parts(config.FormatScreenMessage(31, "C:\\\xE9")),
            (std::vector<TextPart>{{kFile + " ", 936}, {"C:\\\xE9", kSystemCodePage}}));
  // A message the file lacks is the built-in English one.
  const ScreenText english = config.ScreenMessage(35);
  // The built-in text is not empty, its first part is in the system code page and its bytes equal
  // what GetText gives for the same number.
  ASSERT_FALSE(english.Empty());
  EXPECT_EQ(english.Parts().front().codePage, kSystemCodePage);
  EXPECT_EQ(english.Bytes(), config.GetText(35));
}

TEST(LanguageCodePage, ATextKeptFromTheLanguageBeforeKeepsItsCodePage) {
  FakeSystem system = ChineseSystem("CodePage=936\r\n");
  LoadedConfig config(system);
  // After the switch each variable keeps the code page of the file it was read from, so a text
  // English lacks stays in 936 beside 1252 texts.
  config.SelectLanguage("English");
  EXPECT_EQ(config.LanguageCodePage(), 1252u);
  EXPECT_EQ(Parts(config.GetScreenText("WelcomeTitle")), (std::vector<TextPart>{{"Welcome", 1252}}));
  EXPECT_EQ(Parts(config.GetScreenText("WelcomeText3")), (std::vector<TextPart>{{kFile, 936}}))
      << "English lacks Static3: the Chinese text stays, still in its own code page";
  config.SetVariable("WelcomeText3", "C:\\\xE9");
  EXPECT_EQ(Parts(config.GetScreenText("WelcomeText3")), (std::vector<TextPart>{{"C:\\\xE9", kSystemCodePage}}))
      << "a value the installer sets is in the system's code page";
  // An unknown variable gives an empty ScreenText rather than an exception.
  EXPECT_TRUE(config.GetScreenText("NoSuchVariable").Empty());
}

TEST(LanguageCodePage, ALanguageThisSystemCannotShowIsNotOfferedAndTheLogSaysSo) {
  FakeSystem system = ChineseSystem("CodePage=936\r\n");
  system.files["Setup.ini"] = CrLf({"[GENERAL_INFO]", "ProductName=Pixora", "[SETUP_INFO]",
                                    "DefaultSetupLanguage=English", "SetupLanguages=English,Chinese,Korean"});
  // Only 936 is missing; Korean.dat is not in the fake, so its code page cannot be learnt and it
  // stays offered.
  system.missingCodePages = {936};
  LoadedConfig config(system);
  EXPECT_TRUE(config.LanguageCanBeShown("English"));
  EXPECT_FALSE(config.LanguageCanBeShown("Chinese"));
  EXPECT_TRUE(config.LanguageCanBeShown("Korean")) << "a file that cannot be read is reported when chosen";
  const std::vector<std::string> notes = config.CodePageNotes();
  // One note, naming the language and its code-page number.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Chinese is not offered"), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find("936"), std::string::npos) << notes[0];
}

TEST(LanguageCodePage, NotesNameTheCurrentFileWhoseCodePageCannotBeUsed) {
  FakeSystem system = ChineseSystem("CodePage=GBK\r\n");
  LoadedConfig config(system);
  const std::vector<std::string> notes = config.CodePageNotes();
  // A CodePage that names no code page gives two notes: the exact one about the current file, then
  // one that the language is not offered.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0],
            "Language file Chinese.dat: its CodePage \"GBK\" names no code page; its texts are read in the "
            "system's code page");
  EXPECT_EQ(notes[1].rfind("Language Chinese is not offered", 0), 0u) << notes[1];
  // A valid, installed code page leaves nothing to note.
  FakeSystem fine = ChineseSystem("CodePage=936\r\n");
  EXPECT_TRUE(LoadedConfig(fine).CodePageNotes().empty());
}

// Without CHARSET the charset comes from CodePage: 128 for 932, 134 for 936, 0 for 65001 and for
// no key. The whole file is replaced, so ChineseSystem's argument does not matter.
TEST(LanguageCodePage, TheDialogFontsCharsetFollowsTheCodePageWhenTheFileNamesNone) {
  const struct {
    const char* font;
    int charset;
  } cases[] = {
      {"[FONT]\r\nCHARSET=134\r\nCodePage=932\r\n", 134},  // CHARSET decides
      {"[FONT]\r\nCodePage=932\r\n", 128},
      {"[FONT]\r\nCodePage=936\r\n", 134},
      {"[FONT]\r\nCodePage=65001\r\n", 0},  // no character set of its own
      {"[FONT]\r\n", 0},                    // as before
  };
  for (const auto& c : cases) {
    FakeSystem system = ChineseSystem("");
    system.files["Chinese.dat"] = c.font;
    EXPECT_EQ(LoadedConfig(system).DialogCharset(), c.charset) << c.font;
  }
}

}  // namespace
