// SetupConfig loading real packages from a scratch folder: the files it
// needs, the folder variables the system gives, the registry defaults and
// the language switch.
#include "core/config/setup_config.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config/setup_config_pointer.h"
#include "scratch_folder.h"
#include "support/file_exception.h"
#include "support/registry_access.h"

namespace {

std::string CrLf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

const std::string kScript = CrLf({
    "[GENERAL_INFO]",
    "ProductName=Pixora",
    "CopyrightNotice=(c) Acme",
    "[SETUP_INFO]",
    "DefaultInstallationPath=%ProgramFiles%\\Acme\\Pixora",
    "DefaultShortcutFolderName=Pixora",
    "SetupLanguages=English,German",
    "[DIALOGS]",
    "SetupWindow=yes",
    "WelcomeDialog=yes",
    "[SETUP_WINDOW]",
    "HeadingFont=Verdana,-16,700,1,0,0",
    "FooterFont=ThisFaceNameIsLongerThanThirtyOneCharacters,-9,",
    "[APPLICATION_FILES]",
    "pixora.exe,%AppDir%",
});

const std::string kEnglish = CrLf({
    "[STRINGS]",
    "1=System requirements",
    "[WELCOME_DIALOG]",
    "Dialog_Title=Welcome to %ProductName%",
    "Static3=Third",
});

const std::string kGerman = CrLf({
    "[FONT]",
    "CHARSET=0",
    "[STRINGS]",
    "1=Systemvoraussetzungen",
    "[WELCOME_DIALOG]",
    "Dialog_Title=Willkommen bei %ProductName%",
});

// A package (script, language files, archive) in a scratch folder, which is
// also the current folder while the test runs.
class PackageTest : public ::testing::Test {
protected:
  PackageTest() : current_(package_.Path()) {
    package_.WriteFile("Setup.ini", kScript);
    package_.WriteFile("English.dat", kEnglish);
    package_.WriteFile("German.dat", kGerman);
    package_.WriteFile("setup.zip", "PK");
  }

  FileException LoadFailure() {
    try {
      SetupConfig config(package_.Path());
    } catch (const FileException& e) {
      return e;
    }
    return FileException("<nothing thrown>", FileException::NoError);
  }

  ScratchFolder package_;
  CurrentFolderScope current_;
};

TEST_F(PackageTest, LoadsScriptAndLanguageFromTheNamedFolder) {
  SetupConfig config(package_.Path());
  EXPECT_EQ(config.GetVariable("SetupDir"), package_.Path());
  EXPECT_EQ(config.ProductName(), "Pixora");
  EXPECT_EQ(config.GetVariable("Copyright"), "(c) Acme");
  EXPECT_EQ(config.GetVariable("WelcomeTitle"), "Welcome to Pixora");
  EXPECT_EQ(config.GetText(1), "System requirements");
  EXPECT_EQ(config.FirstPage(), SetupPage::Welcome);
  EXPECT_EQ(config.CountScriptLines("APPLICATION_FILES"), 1u);
  std::string row;
  ASSERT_TRUE(config.GetScriptLine("APPLICATION_FILES", 0, row));
  config.ExpandVariables(row);
  EXPECT_EQ(row, "pixora.exe," + config.GetVariable("ProgramFiles") + "\\Acme\\Pixora");

  SetupConfig named(package_.Path() + "\\");
  EXPECT_EQ(named.GetVariable("SetupDir"), package_.Path()) << "no trailing backslash";
}

TEST_F(PackageTest, EachMissingFileThrowsWithItsNameAndCode) {
  const struct {
    const char* remove;
    const char* name;
    std::int32_t code;
  } cases[] = {
      {"Setup.ini", "Setup.ini", FileException::CannotOpen},
      {"English.dat", "English.dat", FileException::CannotOpen},
      {"setup.zip", "setup.zip", FileException::FileNotFound},
  };
  for (const auto& c : cases) {
    const std::string path = package_.Child(c.remove);
    const std::string bytes = ReadFileBytes(path);
    ASSERT_TRUE(::DeleteFileA(path.c_str())) << c.remove;
    const FileException failure = LoadFailure();
    EXPECT_EQ(failure.Name(), c.name);
    EXPECT_EQ(failure.Code(), c.code) << c.name;
    package_.WriteFile(c.remove, bytes);
  }
  EXPECT_EQ(LoadFailure().Code(), FileException::NoError) << "the package is whole again";
}

// The archive is the one beside Setup.ini: a deployment tool starts setup
// from anywhere, and a setup.zip in that folder must not be installed.
TEST_F(PackageTest, SetupZipIsLookedForBesideTheScriptOnly) {
  ScratchFolder elsewhere;
  elsewhere.WriteFile("setup.zip", "PK");
  const CurrentFolderScope inElsewhere(elsewhere.Path());
  EXPECT_EQ(LoadFailure().Code(), FileException::NoError) << "the one beside Setup.ini counts";
  const std::string archive = package_.Child("setup.zip");
  const std::string bytes = ReadFileBytes(archive);
  ASSERT_TRUE(::DeleteFileA(archive.c_str()));
  EXPECT_EQ(LoadFailure().Name(), "setup.zip") << "the one in the current folder does not count";
  ::CreateDirectoryA(archive.c_str(), nullptr);
  EXPECT_EQ(LoadFailure().Code(), FileException::FileNotFound) << "a folder is no archive";
  ::RemoveDirectoryA(archive.c_str());
  package_.WriteFile("setup.zip", bytes);
}

TEST_F(PackageTest, MissingChosenLanguageNamesItsFile) {
  package_.WriteFile("Setup.ini", CrLf({"[SETUP_INFO]", "DefaultSetupLanguage=French"}));
  const FileException failure = LoadFailure();
  EXPECT_EQ(failure.Name(), "French.dat");
  EXPECT_EQ(failure.Code(), FileException::CannotOpen);
  EXPECT_STREQ(failure.Message(), "Can not open file");
}

TEST_F(PackageTest, FolderVariablesAreRealFolders) {
  SetupConfig config(package_.Path());
  for (const char* variable :
       {"WinDir", "WinSysDir", "Desktop", "FontsDir", "StartUp", "StartMenu", "StartMenuPrograms", "CommonDesktop",
        "CommonStartUp", "CommonStartMenu", "ApplicationData", "Favorites", "MyDocuments", "CommonStartMenuPrograms"}) {
    const std::string folder = config.GetVariable(variable);
    EXPECT_FALSE(folder.empty()) << variable;
    EXPECT_NE(folder.back(), '\\') << variable;
    EXPECT_LE(folder.size(), 259u) << variable;
  }
  EXPECT_EQ(config.GetVariable("ControlPanel"), "") << "a virtual folder has no path";
  const std::string temp = config.GetVariable("TempDir");
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(FolderExists(temp));
  EXPECT_TRUE(FolderExists(config.GetVariable("WinSysDir")));
  EXPECT_EQ(config.GetVariable("QuickLaunchBar"),
            config.GetVariable("ApplicationData") + "\\Microsoft\\Internet Explorer\\Quick Launch");
  config.SetOutputProgramGroup("Acme");
  EXPECT_EQ(config.GetVariable("AppSCFolder"), config.GetVariable("StartMenuPrograms") + "\\Acme");
  EXPECT_EQ(config.GetVariable("CommonAppSCFolder"), config.GetVariable("CommonStartMenuPrograms") + "\\Acme");
}

TEST_F(PackageTest, ProgramFilesAndCommonFilesComeFromTheRegistry) {
  std::string programFiles, commonFiles;
  ASSERT_TRUE(RegistryAccess::GetValueText(RootMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir",
                                           programFiles));
  ASSERT_TRUE(RegistryAccess::GetValueText(RootMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\CommonFilesDir",
                                           commonFiles));
  SetupConfig config(package_.Path());
  EXPECT_EQ(config.GetVariable("ProgramFiles"), programFiles);
  EXPECT_EQ(config.GetVariable("CommonFiles"), commonFiles);
  EXPECT_EQ(config.AppDir(), programFiles + "\\Acme\\Pixora");
  EXPECT_EQ(config.DefaultDirectoryName(), "Pixora");
}

TEST_F(PackageTest, SelectLanguageReadsTheOtherFile) {
  SetupConfig config(package_.Path());
  std::string name;
  ASSERT_TRUE(config.GetLanguageName(1, name));
  ASSERT_EQ(name, "German");
  EXPECT_TRUE(config.SelectLanguage(name));
  EXPECT_EQ(config.GetVariable("DefaultSetupLanguage"), "German");
  EXPECT_EQ(config.GetVariable("WelcomeTitle"), "Willkommen bei Pixora");
  EXPECT_EQ(config.GetVariable("WelcomeText3"), "Third") << "kept from the language before";
  EXPECT_EQ(config.GetText(1), "Systemvoraussetzungen");
  try {
    config.SelectLanguage("French");
    ADD_FAILURE() << "no exception";
  } catch (const FileException& e) {
    EXPECT_EQ(e.Name(), "French.dat");
  }
}

TEST_F(PackageTest, FontsBecomeLogicalFonts) {
  SetupConfig config(package_.Path());
  const LOGFONTA heading = config.GetFont("SWHeadingFont");
  EXPECT_STREQ(heading.lfFaceName, "Verdana");
  EXPECT_EQ(heading.lfHeight, -16);
  EXPECT_EQ(heading.lfWeight, 700);
  EXPECT_EQ(heading.lfItalic, 1);
  EXPECT_EQ(heading.lfUnderline, 0);
  EXPECT_EQ(heading.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(heading.lfQuality, PROOF_QUALITY);
  EXPECT_EQ(heading.lfWidth, 0);
  EXPECT_EQ(heading.lfOutPrecision, 0);

  const LOGFONTA footer = config.GetFont("SWFooterFont");
  EXPECT_EQ(std::strlen(footer.lfFaceName), 31u);
  EXPECT_EQ(std::string(footer.lfFaceName), "ThisFaceNameIsLongerThanThirtyO");
  EXPECT_EQ(footer.lfHeight, -9);

  const LOGFONTA fallback = config.GetFont("SWSubheadingFont");
  EXPECT_STREQ(fallback.lfFaceName, "Arial");
  EXPECT_EQ(fallback.lfHeight, -12);
  EXPECT_EQ(fallback.lfWeight, 400);
  // A font made from it exists.
  HFONT font = ::CreateFontIndirectA(&heading);
  EXPECT_NE(font, nullptr);
  ::DeleteObject(font);
}

TEST_F(PackageTest, CursorComesBackAfterLoadingAndAfterAFailure) {
  HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
  ::SetCursor(arrow);
  { SetupConfig config(package_.Path()); }
  EXPECT_EQ(::GetCursor(), arrow);
  ::DeleteFileA(package_.Child("English.dat").c_str());
  EXPECT_EQ(LoadFailure().Name(), "English.dat");
  EXPECT_EQ(::GetCursor(), arrow);
}

TEST_F(PackageTest, ProcessWidePointerHoldsThePublishedConfiguration) {
  SetupConfig config(package_.Path());
  EXPECT_EQ(TheSetupConfig(), nullptr);
  PublishSetupConfig(&config);
  EXPECT_EQ(TheSetupConfig(), &config);
  PublishSetupConfig(nullptr);
  EXPECT_EQ(TheSetupConfig(), nullptr);
}

TEST(RunningProgramFolder, IsTheFolderOfThisProgram) {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string folder = RunningProgramFolder();
  EXPECT_EQ(folder + "\\setup_core_tests.exe", path);
}

}  // namespace
