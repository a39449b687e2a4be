// The language file's texts as the loaded configuration sees them: which
// sections are read at load and after a switch, and in which order.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/config/setup_config_core.h"
#include "fake_environment.h"

namespace {

// Has a section for every page; Static4 is empty, Static6 is a key the loader skips, and text 21
// holds a reference, two %1 and a <br>.
const std::string kEnglish = CrLf({
    "[FONT]",
    "CHARSET=204",
    "[STRINGS]",
    "1=System requirements",
    "21=%ProductName% cannot run on %1.<br>Setup ends (%1).",
    "22=Warning: %1",
    "[REINSTALL_DIALOG]",
    "Dialog_Title=Reinstall",
    "[FILE_IN_USE_DIALOG]",
    "Dialog_Title=File in use",
    "[LANGUAGE_DIALOG]",
    "Dialog_Title=Language",
    "[WELCOME_DIALOG]",
    "Dialog_Title=Welcome",
    "Static1=Welcome to %ProductName%",
    "Static3=Third English text",
    "Static4=",
    "[LICENSE_DIALOG]",
    "Dialog_Title=License",
    "[TARGET_DIRECTORY_DIALOG]",
    "Static5=Folder",
    "Static6=never read",
    "[CHOOSE_DIRECTORY_DIALOG]",
    "Dialog_Title=Choose",
    "[START_DIALOG]",
    "String2=Start now",
    "[PROCESS_DIALOG]",
    "Dialog_Title=Installing",
    "[FINISH_DIALOG]",
    "Dialog_Title=Finished",
    "Check1=View readme",
    "Check2=Run Pixora",
    "[EXIT_SETUP_DIALOG]",
    "Dialog_Title=Exit",
});

// Lacks FONT, text 21, Static3, START_DIALOG and the destination page, and has an empty Static1,
// so a switch shows which old values survive.
const std::string kGerman = CrLf({
    "[STRINGS]",
    "1=Systemvoraussetzungen",
    "[REINSTALL_DIALOG]",
    "Dialog_Title=Neu installieren",
    "[FILE_IN_USE_DIALOG]",
    "Dialog_Title=Datei in Gebrauch",
    "[LANGUAGE_DIALOG]",
    "Dialog_Title=Sprache",
    "[WELCOME_DIALOG]",
    "Dialog_Title=Willkommen",
    "Static1=",
    "[LICENSE_DIALOG]",
    "Dialog_Title=Lizenz",
    "[CHOOSE_DIRECTORY_DIALOG]",
    "Dialog_Title=Ordner",
    "[PROCESS_DIALOG]",
    "Dialog_Title=Installiere",
    "[FINISH_DIALOG]",
    "Check1=Liesmich",
    "Check2=Starten",
    "[EXIT_SETUP_DIALOG]",
    "Dialog_Title=Beenden",
});

// SetupLanguages ends in a comma and no DefaultSetupLanguage is set; a fresh load shows the
// English file's texts.
FakeSystem LanguageSystem(const std::string& dialogs, const std::string& finish = "") {
  FakeSystem system;
  system.files["Setup.ini"] =
      CrLf({"[GENERAL_INFO]", "ProductName=Pixora", "[SETUP_INFO]", "SetupLanguages=English,German,"}) + dialogs +
      finish;
  system.files["English.dat"] = kEnglish;
  system.files["German.dat"] = kGerman;
  return system;
}

// A section is copied under new names, such as Dialog_Title to WelcomeTitle and String2 to
// StartEText2, only when its page is on. The reinstall, file-in-use and progress texts are read
// regardless.
TEST(LanguageTexts, LoadCopiesTheSectionsOfThePagesThatAreOn) {
  FakeSystem system = LanguageSystem(CrLf({"[DIALOGS]", "WelcomeDialog=yes", "StartDialog=yes"}));
  LoadedConfig config(system);
  EXPECT_EQ(config.GetVariable("CHARSET"), "204");
  EXPECT_EQ(config.GetVariableNumber("CHARSET", 10), 204u);
  EXPECT_EQ(config.GetVariable("ReinstallDialogTitle"), "Reinstall");
  EXPECT_EQ(config.GetVariable("InUseDialogTitle"), "File in use");
  EXPECT_EQ(config.GetVariable("WelcomeTitle"), "Welcome");
  EXPECT_EQ(config.GetVariable("WelcomeText1"), "Welcome to Pixora") << "texts are read with references expanded";
  // Passing false returns the stored text with its references unexpanded.
  EXPECT_EQ(config.GetVariable("WelcomeText1", false), "Welcome to %ProductName%");
  EXPECT_EQ(config.GetVariable("StartEText2"), "Start now");
  EXPECT_EQ(config.GetVariable("ProcessTitle"), "Installing");
  EXPECT_EQ(config.GetVariable("ExitSetupTitle"), "Exit") << "some page is on";
  // The list covers pages that are off, a key with an empty value (Static4 gives no WelcomeText4)
  // and a key the file lacks.
  for (const char* unread : {"LanguageTitle", "LicenseTitle", "TargetDirText5", "ChooseDirTitle", "FinishTitle",
                             "WelcomeText4", "WelcomeText2"})
    EXPECT_FALSE(config.HasVariable(unread)) << unread;
}

TEST(LanguageTexts, ExitTextsNeedSomePageAndCheckBoxTextsTheirBox) {
  FakeSystem none = LanguageSystem("");
  LoadedConfig noPages(none);
  // With no page on the exit question is not read, but the progress title still is.
  EXPECT_FALSE(noPages.HasVariable("ExitSetupTitle"));
  EXPECT_EQ(noPages.GetVariable("ProcessTitle"), "Installing");

  FakeSystem finish = LanguageSystem(CrLf({"[DIALOGS]", "FinishDialog=yes"}),
                                     CrLf({"[FINISH_DIALOG]", "Show_RunApplication_CheckBox=yes"}));
  LoadedConfig config(finish);
  EXPECT_EQ(config.GetVariable("FinishTitle"), "Finished");
  // Only the box Setup.ini turns on brings its text: the run-application box gives FinishCheck2,
  // while Check1 stays unread.
  EXPECT_FALSE(config.HasVariable("FinishCheck1"));
  EXPECT_EQ(config.GetVariable("FinishCheck2"), "Run Pixora");
  EXPECT_EQ(config.GetVariable("ExitSetupTitle"), "Exit");
}

TEST(LanguageTexts, DestinationPageBringsTheFolderChooserTexts) {
  FakeSystem system = LanguageSystem(CrLf({"[DIALOGS]", "TargetDirectoryDialog=yes"}));
  LoadedConfig config(system);
  EXPECT_EQ(config.GetVariable("TargetDirText5"), "Folder");
  EXPECT_EQ(config.GetVariable("ChooseDirTitle"), "Choose");
  // The destination page reads Static5 but not Static6, and brings the folder chooser's title.
  EXPECT_FALSE(config.HasVariable("TargetDirText6"));
}

TEST(LanguageTexts, SwitchKeepsTextsTheNewLanguageLacks) {
  FakeSystem system = LanguageSystem(CrLf({"[DIALOGS]", "WelcomeDialog=yes", "FinishDialog=yes"}));
  LoadedConfig config(system);
  EXPECT_FALSE(config.HasVariable("FinishCheck1"));
  // A switch loads the new file, records it as DefaultSetupLanguage and overwrites only the keys
  // the file holds with non-empty values.
  ASSERT_TRUE(config.SelectLanguage("German"));
  EXPECT_EQ(system.loaded.back(), "German.dat");
  EXPECT_EQ(config.GetVariable("DefaultSetupLanguage"), "German");
  EXPECT_EQ(config.GetVariable("WelcomeTitle"), "Willkommen");
  EXPECT_EQ(config.GetVariable("WelcomeText1"), "Welcome to Pixora") << "an empty value replaces nothing";
  EXPECT_EQ(config.GetVariable("WelcomeText3"), "Third English text") << "a missing key replaces nothing";
  // German has no FONT section, so CHARSET stays.
  EXPECT_EQ(config.GetVariable("CHARSET"), "204");
  EXPECT_EQ(config.GetVariable("InUseDialogTitle"), "Datei in Gebrauch");
  EXPECT_EQ(config.GetVariable("ProcessTitle"), "Installiere");
  // Load had read neither, since no box is turned on.
  EXPECT_EQ(config.GetVariable("FinishCheck1"), "Liesmich") << "a switch reads both check-box texts";
  EXPECT_EQ(config.GetVariable("FinishCheck2"), "Starten");
  EXPECT_EQ(config.GetVariable("ExitSetupTitle"), "Beenden");
  EXPECT_EQ(config.GetVariable("ReinstallDialogTitle"), "Reinstall") << "not re-read";
  EXPECT_FALSE(config.HasVariable("LicenseTitle")) << "licence page is off";
  EXPECT_FALSE(config.HasVariable("ChooseDirTitle"));
  EXPECT_EQ(config.GetText(1), "Systemvoraussetzungen");
  EXPECT_EQ(config.GetText(21), "") << "numbered texts come from the current file only";
}

TEST(LanguageTexts, SwitchDoesNotReadTheLanguagePageAgain) {
  FakeSystem system = LanguageSystem(CrLf({"[DIALOGS]", "LanguageDialog=yes"}));
  LoadedConfig config(system);
  EXPECT_EQ(config.GetVariable("LanguageTitle"), "Language");
  config.SelectLanguage("German");
  // The language page's title is read at load only, so it stays English.
  EXPECT_EQ(config.GetVariable("LanguageTitle"), "Language");
  EXPECT_EQ(config.GetVariable("ExitSetupTitle"), "Beenden") << "always read at a switch";
}

TEST(LanguageTexts, SwitchToAMissingFileThrowsAndKeepsTheOldLanguage) {
  FakeSystem system = LanguageSystem("");
  LoadedConfig config(system);
  try {
    // French.dat is not in the fake's map, so LoadSettings throws.
    config.SelectLanguage("French");
    FAIL() << "no exception";
  } catch (const FileException& e) {
    // The exception names the file without its folder.
    EXPECT_EQ(e.Name(), "French.dat");
    EXPECT_EQ(e.Code(), FileException::CannotOpen);
  }
  // After the failed switch the English texts remain and DefaultSetupLanguage is still empty.
  EXPECT_EQ(config.GetText(1), "System requirements");
  EXPECT_EQ(config.GetVariable("DefaultSetupLanguage"), "");
}

TEST(LanguageTexts, NumberedTextsAreNotExpandedButEscaped) {
  FakeSystem system = LanguageSystem("");
  LoadedConfig config(system);
  // Numbered texts keep %ProductName% as written, and <br> becomes a line feed followed by a
  // carriage return.
  EXPECT_EQ(config.GetText(21), "%ProductName% cannot run on %1.\n\rSetup ends (%1).");
  // FormatText replaces only the first %1.
  EXPECT_EQ(config.FormatText(21, "Windows 98"), "%ProductName% cannot run on Windows 98.\n\rSetup ends (%1).");
  EXPECT_EQ(config.FormatText(22, "Windows ME"), "Warning: Windows ME");
  // A number the file lacks gives the empty text, formatted or not.
  EXPECT_EQ(config.GetText(10), "");
  EXPECT_EQ(config.FormatText(11, "x"), "");
}

TEST(LanguageTexts, LanguageListFollowsTheCommaRules) {
  FakeSystem system = LanguageSystem("");
  LoadedConfig config(system);
  std::string name;
  // Indexes 0 and 1 name the two entries; index 2 points at the empty text after the trailing
  // comma, fails and leaves name as it was.
  EXPECT_TRUE(config.GetLanguageName(0, name));
  EXPECT_EQ(name, "English");
  EXPECT_TRUE(config.GetLanguageName(1, name));
  EXPECT_EQ(name, "German");
  EXPECT_FALSE(config.GetLanguageName(2, name)) << "the empty text after a final comma is no entry";
  EXPECT_EQ(name, "English");

  FakeSystem unset;
  unset.files["Setup.ini"] = "";
  unset.files["English.dat"] = "";
  LoadedConfig unsetConfig(unset);
  EXPECT_TRUE(unsetConfig.GetLanguageName(0, name)) << "an empty list has one empty entry";
  EXPECT_EQ(name, "");
  EXPECT_FALSE(unsetConfig.GetLanguageName(1, name));
}

// The page texts a run cannot do without: the buttons of each page it
// shows, of the progress page and of the exit question.
struct RefusalCase {
  const char* name;
  std::vector<const char*> dialogs;
  std::string language;
  std::string expected;  // the whole message, or empty when accepted
};

// Closing paragraph of every refusal message, after the empty-file or missing-keys part.
const char kRefusalEnd[] = "\n\nSetup has changed nothing. Replace the file with a complete one and start Setup again.";

// Joins with LF only, to show files with LF line ends are read the same.
std::string Lf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

TEST(LanguageTexts, FileWithoutThePageButtonTextsIsRefused) {
  // Every key a run needs when only the licence page is on: the page's Back, Yes and No, the
  // progress page's Cancel, and the exit question's Resume and Exit.
  const std::initializer_list<const char*> licenceFile = {
      "[LICENSE_DIALOG]", "Back=< &Back",        "Yes=&Yes",       "No=&No",    "[PROCESS_DIALOG]",
      "Cancel=Cancel",    "[EXIT_SETUP_DIALOG]", "Resume=&Resume", "Exit=&Exit"};
  // Rows to note: blank or whitespace-only lines count as an empty file even with no page on, and
  // an empty value ("Yes=") counts as missing. Missing keys are listed per section, one line each.
  // With no page on, a file holding only the progress Cancel is accepted.
  const RefusalCase cases[] = {
      {"complete", {"LicenseDialog=yes"}, CrLf(licenceFile), ""},
      {"complete with LF ends", {"LicenseDialog=yes"}, Lf(licenceFile), ""},
      {"empty", {"LicenseDialog=yes"}, "", std::string("The language file \"English.dat\" is empty.") + kRefusalEnd},
      {"blank lines only",
       {},
       "\r\n \t\r\n\n",
       std::string("The language file \"English.dat\" is empty.") + kRefusalEnd},
      {"licence buttons missing",
       {"LicenseDialog=yes"},
       CrLf({"[LICENSE_DIALOG]", "Dialog_Title=Licence", "Back=< &Back", "Yes=", "[PROCESS_DIALOG]", "Cancel=Cancel",
             "[EXIT_SETUP_DIALOG]", "Resume=&Resume", "Exit=&Exit"}),
       std::string("The language file \"English.dat\" lacks texts that the setup pages need:\n\n"
                   "[LICENSE_DIALOG] Yes, No") +
           kRefusalEnd},
      {"page that is off needs nothing", {"WelcomeDialog=no"}, CrLf({"[PROCESS_DIALOG]", "Cancel=Cancel"}), ""},
      {"texts only, no buttons",
       {"WelcomeDialog=yes"},
       CrLf({"[WELCOME_DIALOG]", "Dialog_Title=Welcome", "Static1=Hello"}),
       std::string("The language file \"English.dat\" lacks texts that the setup pages need:\n\n"
                   "[WELCOME_DIALOG] Back, Next, Cancel\n[PROCESS_DIALOG] Cancel\n[EXIT_SETUP_DIALOG] Resume, Exit") +
           kRefusalEnd},
  };
  for (const RefusalCase& c : cases) {
    FakeSystem system;
    // Setup.ini gets a DIALOGS section built from the row's lines, empty when the row lists none.
    std::string dialogs = "[DIALOGS]\r\n";
    for (const char* line : c.dialogs) dialogs += std::string(line) + "\r\n";
    system.files["Setup.ini"] = CrLf({"[GENERAL_INFO]", "ProductName=Pixora"}) + dialogs;
    system.files["English.dat"] = c.language;
    LoadedConfig config(system);
    // LanguageFileProblem gives the whole message, or the empty text when the file is accepted.
    EXPECT_EQ(config.LanguageFileProblem(), c.expected) << c.name;
  }
}

TEST(LanguageTexts, RefusalNamesTheFileSwitchedTo) {
  FakeSystem system = LanguageSystem(CrLf({"[DIALOGS]", "LicenseDialog=yes"}));
  // The switch still succeeds with an empty file; the problem is reported afterwards and names the
  // new file.
  system.files["German.dat"] = "";
  LoadedConfig config(system);
  ASSERT_TRUE(config.SelectLanguage("German"));
  EXPECT_EQ(config.LanguageFileProblem(), std::string("The language file \"German.dat\" is empty.") + kRefusalEnd);
}

}  // namespace
