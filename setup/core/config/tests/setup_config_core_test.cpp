/*
 * Tests loading a setup configuration through LoadedConfig over a FakeSystem. The constructor
 * reads Setup.ini, then the language file named by DefaultSetupLanguage, and fills variables from
 * system folders and values and from script keys. It also switches pages from the DIALOGS section.
 * The tests pin down which keys always become variables, which only when non-empty, and which only
 * when their window or page is on; which values are expanded at load and which keep their
 * %references%; and which missing files throw.
 */
#include "core/config/setup_config_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_environment.h"

namespace {

// Builds a fake system with the script as Setup.ini and an English.dat, which is the language file
// loaded when DefaultSetupLanguage is absent. An empty English text is a valid file.
FakeSystem SystemWith(const std::string& script, const std::string& english = "") {
  FakeSystem system;
  system.files["Setup.ini"] = script;
  system.files["English.dat"] = english;
  return system;
}

// Returns the exception the constructor throws, or a NoError one, so a missing throw fails the
// caller's name and code checks.
FileException LoadFailure(FakeSystem& system) {
  try {
    LoadedConfig config(system);
  } catch (const FileException& e) {
    return e;
  }
  return FileException("<nothing thrown>", FileException::NoError);
}

// GetVariable with false returns the raw stored value without expanding references, so AppSCFolder
// and CommonAppSCFolder still end in %OutputProgramGroup%. ProgramFiles and CommonFiles come from
// the system values set here. QuickLaunchBar is built below the application data folder, and
// TempDir keeps its trailing backslash.
TEST(SetupConfigLoad, FolderVariablesComeFromTheSystemBeforeTheScript) {
  FakeSystem system = SystemWith("");
  system.currentVersion["ProgramFilesDir"] = "D:\\Apps";
  system.currentVersion["CommonFilesDir"] = "D:\\Apps\\Shared";
  LoadedConfig config(system);
  const struct {
    const char* variable;
    const char* raw;
  } cases[] = {
      {"ProgramFiles", "D:\\Apps"},
      {"CommonFiles", "D:\\Apps\\Shared"},
      {"CreateDesktopIcon", "Yes"},
      {"CreateQuickLaunchIcon", "Yes"},
      {"SetupDir", "C:\\Setup"},
      {"WinDir", "C:\\Windows"},
      {"WinSysDir", "C:\\Windows\\System32"},
      {"Desktop", "C:\\Shell0"},
      {"FontsDir", "C:\\Shell20"},
      {"StartUp", "C:\\Shell7"},
      {"StartMenu", "C:\\Shell11"},
      {"StartMenuPrograms", "C:\\Shell2"},
      {"AppSCFolder", "C:\\Shell2\\%OutputProgramGroup%"},
      {"CommonDesktop", "C:\\Shell25"},
      {"CommonStartUp", "C:\\Shell24"},
      {"CommonStartMenu", "C:\\Shell22"},
      {"ApplicationData", "C:\\Shell26"},
      {"ControlPanel", "C:\\Shell3"},
      {"Favorites", "C:\\Shell6"},
      {"MyDocuments", "C:\\Shell5"},
      {"CommonStartMenuPrograms", "C:\\Shell23"},
      {"CommonAppSCFolder", "C:\\Shell23\\%OutputProgramGroup%"},
      {"QuickLaunchBar", "C:\\Shell26\\Microsoft\\Internet Explorer\\Quick Launch"},
      {"TempDir", "C:\\Temp\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(config.GetVariable(c.variable, false), c.raw) << c.variable;
}

// On a non-NT system, each common folder takes its personal counterpart: CommonDesktop equals
// Desktop, and CommonStartMenuPrograms equals StartMenuPrograms.
TEST(SetupConfigLoad, CommonFoldersAreThePersonalOnesOn9x) {
  FakeSystem system = SystemWith("");
  system.nt = false;
  LoadedConfig config(system);
  EXPECT_EQ(config.GetVariable("CommonDesktop"), "C:\\Shell0");
  EXPECT_EQ(config.GetVariable("CommonStartUp"), "C:\\Shell7");
  EXPECT_EQ(config.GetVariable("CommonStartMenu"), "C:\\Shell11");
  EXPECT_EQ(config.GetVariable("CommonStartMenuPrograms"), "C:\\Shell2");
}

// Without the system values, ProgramFiles and CommonFiles fall back to defaults under C:\Program
// Files. A folder that cannot be resolved leaves its variables empty, along with those built on
// it. The unresolved programs folder empties StartMenuPrograms and AppSCFolder, and the unresolved
// application data folder empties ApplicationData and QuickLaunchBar.
TEST(SetupConfigLoad, RegistryDefaultsAndUnresolvedFolders) {
  FakeSystem system = SystemWith("");
  system.unresolvedFolders = {csidl::Programs, csidl::AppData, csidl::Controls};
  LoadedConfig config(system);
  EXPECT_EQ(config.GetVariable("ProgramFiles"), "C:\\Program Files");
  EXPECT_EQ(config.GetVariable("CommonFiles"), "C:\\Program Files\\Common Files");
  for (const char* variable : {"StartMenuPrograms", "AppSCFolder", "ApplicationData", "QuickLaunchBar", "ControlPanel"})
    EXPECT_EQ(config.GetVariable(variable), "") << variable << ": no path below the root of a drive";
}

// DefaultShortcutFolderName is expanded at load, while CompanyName is still empty, which gives "
// Tools" as the program group. AppSCFolder expands %OutputProgramGroup% only when read, so a group
// set later moves both shortcut folders.
TEST(SetupConfigLoad, AppSCFolderFollowsTheProgramFolderChosenLater) {
  FakeSystem system = SystemWith(CrLf({"[SETUP_INFO]", "DefaultShortcutFolderName=%CompanyName% Tools"}));
  LoadedConfig config(system);
  EXPECT_EQ(config.GetVariable("AppSCFolder"), "C:\\Shell2\\ Tools") << "CompanyName was empty at load";
  config.SetOutputProgramGroup("Acme\\Pixora");
  EXPECT_EQ(config.OutputProgramGroup(), "Acme\\Pixora");
  EXPECT_EQ(config.GetVariable("AppSCFolder"), "C:\\Shell2\\Acme\\Pixora");
  EXPECT_EQ(config.GetVariable("CommonAppSCFolder"), "C:\\Shell23\\Acme\\Pixora");
}

const std::string kGeneralScript = CrLf({
    "[GENERAL_INFO]",
    "ProductName=Pixora",
    "CompanyName=Acme",
    "ProductVersion=1.2",
    "CopyrightNotice=(c) Acme",
    "[SETUP_INFO]",
    "EnableUninstaller=Yes",
    "SetupType=",
    "DefaultInstallationPath=%ProgramFiles%\\Acme\\Tool",
    "DefaultShortcutFolderName=%CompanyName% %ProductName%",
    "TestReinstall=yes",
    "SetupLanguages=English,%CompanyName%",
});

TEST(SetupConfigLoad, AlwaysKeysGiveTheirValueOrTheDefault) {
  FakeSystem system = SystemWith(kGeneralScript);
  LoadedConfig config(system);
  const struct {
    const char* variable;
    const char* value;
  } cases[] = {
      {"ProductName", "Pixora"},
      {"CompanyName", "Acme"},
      {"ProductVersion", "1.2"},
      {"ProductDescription", ""},
      {"ProductURL", ""},
      {"Copyright", "(c) Acme"},
      {"EnableUninstaller", "Yes"},
      {"AddRemoveProgramsDescription", ""},
      {"SetupType", ""},
      {"ForceRestart", ""},
      {"TestReinstall", "yes"},
      {"TestReinstallRegKey", ""},
      {"TextLogFileFormat", "No"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(config.HasVariable(c.variable)) << c.variable << " is set even when missing";
    EXPECT_EQ(config.GetVariable(c.variable), c.value) << c.variable;
  }
  EXPECT_FALSE(config.HasVariable("CopyrightNotice"));
  EXPECT_EQ(config.ProductName(), "Pixora");
}

// These keys create their variable only when the value is non-empty, so "DefaultSetupLanguage=",
// "AnyWindows=" and the absent WindowsXP create nothing. System requirement keys get the prefix
// SysReq.
TEST(SetupConfigLoad, IfSetKeysAreSetOnlyWhenNotEmpty) {
  FakeSystem system = SystemWith(CrLf({
      "[SETUP_INFO]",
      "DefaultSetupLanguage=",
      "RequiredDiskSpace=2048",
      "[SYSTEM_REQUIREMENTS]",
      "AnyWindows=",
      "Windows98=No",
      "AbortInstallation=Yes",
  }));
  LoadedConfig config(system);
  EXPECT_FALSE(config.HasVariable("SetupLanguages"));
  // Asked for by name to choose the language file, which creates it.
  EXPECT_EQ(config.GetVariable("DefaultSetupLanguage", false), "");
  EXPECT_FALSE(config.HasVariable("SysReqAnyWindows"));
  EXPECT_FALSE(config.HasVariable("SysReqWindowsXP"));
  EXPECT_EQ(config.GetVariable("RequiredDiskSpace"), "2048");
  EXPECT_EQ(config.GetVariable("SysReqWindows98"), "No");
  EXPECT_TRUE(config.GetVariableBool("SysReqAbortInstallation"));
}

// ProgramFilesDir is set so that expansion at load is visible. DefaultDirectoryName is the part
// after the last backslash of the expanded path, here "Tool". OutputProgramGroup starts as the
// expanded shortcut folder name.
TEST(SetupConfigLoad, ThreeKeysAreExpandedAtLoad) {
  FakeSystem system = SystemWith(kGeneralScript);
  system.currentVersion["ProgramFilesDir"] = "C:\\Programme";
  LoadedConfig config(system);
  EXPECT_EQ(config.DefaultInstallationPath(), "C:\\Programme\\Acme\\Tool");
  EXPECT_EQ(config.AppDir(), "C:\\Programme\\Acme\\Tool");
  EXPECT_EQ(config.DefaultDirectoryName(), "Tool");
  EXPECT_EQ(config.DefaultShortcutFolderName(), "Acme Pixora");
  EXPECT_EQ(config.OutputProgramGroup(), "Acme Pixora");
  // Stored expanded: a later ProgramFiles does not move the folder.
  config.SetVariable("ProgramFiles", "E:\\Elsewhere");
  EXPECT_EQ(config.GetVariable("AppDir", false), "C:\\Programme\\Acme\\Tool");
  config.SetAppDir("F:\\Chosen");
  EXPECT_EQ(config.AppDir(), "F:\\Chosen");
  // SetAppDir changes only AppDir; DefaultInstallationPath keeps the value from load.
  EXPECT_EQ(config.DefaultInstallationPath(), "C:\\Programme\\Acme\\Tool");
  // The language list is kept unexpanded and expanded when read.
  std::string name;
  // Entry 1, "%CompanyName%", expands on read to the company name. Index 2 is past the end, so the
  // call fails and leaves "English", as the language list does.
  EXPECT_TRUE(config.GetLanguageName(1, name));
  EXPECT_EQ(name, "Acme");
  EXPECT_FALSE(config.GetLanguageName(2, name));
  EXPECT_EQ(name, "English");
}

// With no backslash in the path, AppDir takes the whole value and DefaultDirectoryName is empty.
TEST(SetupConfigLoad, InstallationPathWithoutBackslashHasNoDirectoryName) {
  FakeSystem system = SystemWith(CrLf({"[SETUP_INFO]", "DefaultInstallationPath=Tool"}));
  LoadedConfig config(system);
  EXPECT_EQ(config.AppDir(), "Tool");
  EXPECT_EQ(config.DefaultDirectoryName(), "");
}

// Setup.ini is always loaded first, then DefaultSetupLanguage plus ".dat", or English.dat when the
// key is absent. GetText(1) reads key 1 of the language file's STRINGS section.
TEST(SetupConfigLoad, LanguageFileIsNamedByDefaultSetupLanguage) {
  FakeSystem english = SystemWith("");
  LoadedConfig englishConfig(english);
  EXPECT_EQ(english.loaded, (std::vector<std::string>{"Setup.ini", "English.dat"}));

  FakeSystem german = SystemWith(CrLf({"[SETUP_INFO]", "DefaultSetupLanguage=German"}));
  german.files["German.dat"] = CrLf({"[STRINGS]", "1=Systemvoraussetzungen"});
  LoadedConfig germanConfig(german);
  EXPECT_EQ(german.loaded, (std::vector<std::string>{"Setup.ini", "German.dat"}));
  EXPECT_EQ(germanConfig.GetText(1), "Systemvoraussetzungen");
}

// A missing script or language file reports CannotOpen, while a missing setup.zip reports
// FileNotFound under its lowercase name.
TEST(SetupConfigLoad, MissingFilesThrowNamingTheFile) {
  FakeSystem noScript;
  EXPECT_EQ(LoadFailure(noScript).Name(), "Setup.ini");
  EXPECT_EQ(LoadFailure(noScript).Code(), FileException::CannotOpen);

  FakeSystem noLanguage = SystemWith(CrLf({"[SETUP_INFO]", "DefaultSetupLanguage=French"}));
  EXPECT_EQ(LoadFailure(noLanguage).Name(), "French.dat");
  EXPECT_EQ(LoadFailure(noLanguage).Code(), FileException::CannotOpen);

  FakeSystem noArchive = SystemWith("");
  noArchive.setupZip = false;
  EXPECT_EQ(LoadFailure(noArchive).Name(), "setup.zip");
  EXPECT_EQ(LoadFailure(noArchive).Code(), FileException::FileNotFound);
}

// Walks the configuration's pages forward from FirstPage, moving the current page at each step.
std::vector<SetupPage> Walk(SetupConfigCore& config) {
  std::vector<SetupPage> walk{config.FirstPage()};
  config.SetCurrentPage(config.FirstPage());
  for (SetupPage next; (next = config.NextPage()) != SetupPage::None;) {
    walk.push_back(next);
    config.SetCurrentPage(next);
  }
  return walk;
}

// Switches on every optional page. "1", "y" and "Y" count as on here, unlike GetBool, which
// rejects "y".
const std::string kAllDialogs = CrLf({
    "[DIALOGS]",
    "LanguageDialog=yes",
    "WelcomeDialog=Yes",
    "LicenseDialog=1",
    "ReadmeDialog=y",
    "UserInfoDialog=Y",
    "TargetDirectoryDialog=yes",
    "ProgramGroupDialog=yes",
    "ProgramIconOptionsDialog=yes",
    "StartDialog=yes",
    "FinishDialog=yes",
});

// SetupType behaves as a number that must equal 1: "01", " 1" and "1x" qualify, while "10" and
// "x1" do not. A progress-only setup leaves just Progress and Closing, even with every dialog
// switched on.
TEST(SetupConfigLoad, SetupType1LeavesOnlyProgressAndClosing) {
  for (const char* setupType : {"1", "01", "1x", " 1"}) {
    FakeSystem system =
        SystemWith(CrLf({"[SETUP_INFO]", (std::string("SetupType=") + setupType).c_str()}) + kAllDialogs);
    LoadedConfig config(system);
    EXPECT_TRUE(config.IsProgressOnlySetup()) << setupType;
    EXPECT_EQ(config.FirstPage(), SetupPage::Progress) << setupType;
    EXPECT_EQ(Walk(config), (std::vector<SetupPage>{SetupPage::Progress, SetupPage::Closing})) << setupType;
  }
  for (const char* setupType : {"0", "2", "10", "x1"}) {
    FakeSystem system =
        SystemWith(CrLf({"[SETUP_INFO]", (std::string("SetupType=") + setupType).c_str()}) + kAllDialogs);
    LoadedConfig config(system);
    EXPECT_FALSE(config.IsProgressOnlySetup()) << setupType;
    // With every dialog on, the walk covers all kPageCount pages, including Progress and Closing.
    EXPECT_EQ(Walk(config).size(), static_cast<std::size_t>(kPageCount)) << setupType;
  }
}

// "Yes please" and "1" switch a page on, and so does "yes". "No", "0", an empty value and "true"
// leave it off, so StartDialog=true hides the Start page. Language, ProgramGroup and
// ProgramIconOptions are absent, so they stay off.
TEST(SetupConfigLoad, PageSwitchesReadTheLooseYesTest) {
  FakeSystem system = SystemWith(CrLf({
      "[DIALOGS]",
      "WelcomeDialog=yes",
      "LicenseDialog=No",
      "ReadmeDialog=0",
      "UserInfoDialog=",
      "TargetDirectoryDialog=Yes please",
      "StartDialog=true",
      "FinishDialog=1",
  }));
  LoadedConfig config(system);
  EXPECT_EQ(Walk(config), (std::vector<SetupPage>{SetupPage::Welcome, SetupPage::TargetDirectory, SetupPage::Progress,
                                                  SetupPage::Finish, SetupPage::Closing}))
      << "true is no yes for the variables; a missing key leaves the page off";
  // Walk left Closing as the current page, so its previous page is Finish. Welcome is the first
  // page, so going back from it gives None.
  EXPECT_EQ(config.PreviousPage(), SetupPage::Finish);
  config.SetCurrentPage(SetupPage::Welcome);
  EXPECT_EQ(config.PreviousPage(), SetupPage::None);
}

// Each program entry exists only because its Run flag passes GetBool ("Yes", "TRUE", "1").
// BeforeInstall is expanded at load, so %SetupDir% becomes C:\Setup. The after-install and
// before-uninstall commands keep their references.
TEST(SetupConfigLoad, ProgramsAroundTheInstallation) {
  FakeSystem system = SystemWith(CrLf({
      "[RUNAPPS]",
      "RunBeforeInstall=Yes",
      "BeforeInstall=%SetupDir%\\check.exe,-q,,0,,2",
      "RunAfterInstall=TRUE",
      "AfterInstall=%AppDir%\\readme.txt,,,1",
      "RunBeforeUninstall=1",
      "BeforeUninstall=%AppDir%\\clean.exe",
  }));
  LoadedConfig config(system);
  ASSERT_NE(config.BeforeInstallRow(), nullptr);
  EXPECT_EQ(*config.BeforeInstallRow(), "C:\\Setup\\check.exe,-q,,0,,2") << "expanded at load";
  ASSERT_NE(config.AfterInstallCommand(), nullptr);
  EXPECT_EQ(*config.AfterInstallCommand(), "%AppDir%\\readme.txt,,,1") << "kept unexpanded";
  ASSERT_NE(config.BeforeUninstallCommand(), nullptr);
  EXPECT_EQ(*config.BeforeUninstallCommand(), "%AppDir%\\clean.exe");
}

// With its flag on and no BeforeInstall key, the before-install row exists but is empty. An empty
// or missing command for after install or before uninstall gives null. In the second script, "y",
// a missing flag and "no" turn each entry off.
TEST(SetupConfigLoad, EmptyProgramRowsAndFlagsOff) {
  FakeSystem empty = SystemWith(CrLf({
      "[RUNAPPS]",
      "RunBeforeInstall=yes",
      "RunAfterInstall=yes",
      "AfterInstall=",
      "RunBeforeUninstall=yes",
  }));
  LoadedConfig emptyConfig(empty);
  ASSERT_NE(emptyConfig.BeforeInstallRow(), nullptr) << "kept even when empty";
  EXPECT_EQ(*emptyConfig.BeforeInstallRow(), "");
  EXPECT_EQ(emptyConfig.AfterInstallCommand(), nullptr);
  EXPECT_EQ(emptyConfig.BeforeUninstallCommand(), nullptr);

  FakeSystem off = SystemWith(CrLf({
      "[RUNAPPS]",
      "RunBeforeInstall=y",
      "BeforeInstall=a.exe",
      "AfterInstall=b.exe",
      "RunBeforeUninstall=no",
      "BeforeUninstall=c.exe",
  }));
  LoadedConfig offConfig(off);
  EXPECT_EQ(offConfig.BeforeInstallRow(), nullptr) << "the reader's strict yes test: y is false";
  EXPECT_EQ(offConfig.AfterInstallCommand(), nullptr);
  EXPECT_EQ(offConfig.BeforeUninstallCommand(), nullptr);
}

// These keys are read only when their window or dialog is switched on. Keys of SPLASH_WINDOW gain
// the prefix SplW, and keys of SETUP_WINDOW gain SW. FINISH_DIALOG's Readme_Pathname becomes
// FinalReadmePathname, so it does not overwrite README_DIALOG's.
const std::string kWindowKeys = CrLf({
    "[SPLASH_WINDOW]",
    "Bitmap_Pathname=%SetupDir%\\splash.bmp",
    "Bitmap_Duration=5",
    "[SETUP_WINDOW]",
    "WindowTitle=Pixora Setup",
    "HeadingFont=Verdana,-16,700,1,0,0",
    "ColorFrom=FF0000",
    "Footer3D=",
    "[LICENSE_DIALOG]",
    "License_Pathname=license.rtf",
    "[README_DIALOG]",
    "Readme_Pathname=readme.rtf",
    "[PROGRAM_ICON_OPTIONS_DIALOG]",
    "AddCreateDesktopIconOption=yes",
    "AddCreateQuickLaunchIconOption=no",
    "[FINISH_DIALOG]",
    "Show_ViewReadme_CheckBox=yes",
    "Show_ViewReadme_Checked=yes",
    "Readme_Pathname=%AppDir%\\readme.txt",
    "Show_RunApplication_CheckBox=true",
    "Show_RunApplication_Checked=no",
    "Application_Pathname=%AppDir%\\pixora.exe",
});

// Once switched on, Footer3D stays unset because it is empty, and SWColorFrom reads as
// hexadecimal. A missing SWFooterFont still yields face Arial. The finish page choices start out
// false until the user sets them.
TEST(SetupConfigLoad, WindowAndPageKeysNeedTheirSwitch) {
  FakeSystem off = SystemWith(kWindowKeys);
  LoadedConfig offConfig(off);
  for (const char* variable :
       {"SplWBitmap_Pathname", "SplWBitmap_Duration", "SWWindowTitle", "SWHeadingFont", "License_Pathname",
        "Readme_Pathname", "AddCreateDesktopIconOption", "FinalReadmePathname", "Application_Pathname"})
    EXPECT_FALSE(offConfig.HasVariable(variable)) << variable;
  EXPECT_FALSE(offConfig.ShowViewReadmeCheckBox());
  EXPECT_FALSE(offConfig.ShowRunApplicationCheckBox());

  FakeSystem on = SystemWith(kWindowKeys + CrLf({
                                               "[DIALOGS]",
                                               "SplashWindow=yes",
                                               "SetupWindow=yes",
                                               "LicenseDialog=yes",
                                               "ReadmeDialog=yes",
                                               "ProgramIconOptionsDialog=yes",
                                               "FinishDialog=yes",
                                           }));
  LoadedConfig config(on);
  EXPECT_EQ(config.GetVariable("SplWBitmap_Pathname"), "C:\\Setup\\splash.bmp");
  EXPECT_EQ(config.GetVariableNumber("SplWBitmap_Duration", 10), 5u);
  EXPECT_EQ(config.GetVariable("SWWindowTitle"), "Pixora Setup");
  EXPECT_EQ(config.GetVariableNumber("SWColorFrom", 16), 0xFF0000u);
  EXPECT_FALSE(config.HasVariable("SWFooter3D"));
  EXPECT_FALSE(config.HasVariable("SWHeading"));
  const FontDescription font = config.GetFontDescription("SWHeadingFont");
  EXPECT_EQ(font.face, "Verdana");
  EXPECT_EQ(font.height, -16);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.italic, 1);
  EXPECT_EQ(config.GetFontDescription("SWFooterFont").face, "Arial");
  EXPECT_EQ(config.GetVariable("License_Pathname"), "license.rtf");
  EXPECT_EQ(config.GetVariable("Readme_Pathname"), "readme.rtf") << "README_DIALOG's, not FINISH_DIALOG's";
  EXPECT_EQ(config.GetVariable("AddCreateQuickLaunchIconOption"), "no");
  EXPECT_TRUE(config.ShowViewReadmeCheckBox());
  EXPECT_TRUE(config.ViewReadmeCheckedAtFirst());
  EXPECT_EQ(config.GetVariable("FinalReadmePathname", false), "%AppDir%\\readme.txt");
  EXPECT_TRUE(config.ShowRunApplicationCheckBox());
  EXPECT_FALSE(config.RunApplicationCheckedAtFirst());
  EXPECT_EQ(config.GetVariable("Application_Pathname", false), "%AppDir%\\pixora.exe");
  EXPECT_FALSE(config.ViewReadmeChosen());
  EXPECT_FALSE(config.RunApplicationChosen());
}

// The checked options and their paths need their checkbox key switched on. A missing
// Show_ViewReadme_CheckBox or "no" disables the pair, even when Checked is yes.
TEST(SetupConfigLoad, FinishCheckedOptionsNeedTheirBox) {
  FakeSystem system = SystemWith(CrLf({
      "[DIALOGS]",
      "FinishDialog=yes",
      "[FINISH_DIALOG]",
      "Show_ViewReadme_Checked=yes",
      "Readme_Pathname=readme.txt",
      "Show_RunApplication_CheckBox=no",
      "Show_RunApplication_Checked=yes",
      "Application_Pathname=pixora.exe",
  }));
  LoadedConfig config(system);
  EXPECT_FALSE(config.ViewReadmeCheckedAtFirst());
  EXPECT_FALSE(config.RunApplicationCheckedAtFirst());
  EXPECT_FALSE(config.HasVariable("FinalReadmePathname"));
  EXPECT_FALSE(config.HasVariable("Application_Pathname"));
}

// The blank row is skipped, so APPLICATION_FILES counts 2. An empty or missing section counts 0.
// GetScriptLine replaces escapes but leaves %references%, and a failing call empties row.
TEST(SetupConfigLoad, ScriptRowsComeWithEscapesReplaced) {
  FakeSystem system = SystemWith(CrLf({
      "[APPLICATION_FILES]",
      "pixora.exe,%AppDir%",
      "",
      "help.htm,%AppDir%<tab>x",
      "[SHORTCUTS]",
  }));
  LoadedConfig config(system);
  EXPECT_EQ(config.CountScriptLines("APPLICATION_FILES"), 2u);
  EXPECT_EQ(config.CountScriptLines("SHORTCUTS"), 0u);
  EXPECT_EQ(config.CountScriptLines("FONT_FILES"), 0u);
  std::string row;
  ASSERT_TRUE(config.GetScriptLine("APPLICATION_FILES", 1, row));
  EXPECT_EQ(row, "help.htm,%AppDir%\tx") << "escapes replaced, references left for the caller";
  EXPECT_FALSE(config.GetScriptLine("APPLICATION_FILES", 2, row));
  EXPECT_EQ(row, "");
}

// AbortRequested starts false, and these flags change only through their setters.
TEST(SetupConfigLoad, FlagsAndChoicesCanBeSet) {
  FakeSystem system = SystemWith("");
  LoadedConfig config(system);
  EXPECT_FALSE(config.AbortRequested());
  config.SetAbortRequested(true);
  EXPECT_TRUE(config.AbortRequested());
  config.SetViewReadmeChosen(true);
  config.SetRunApplicationChosen(true);
  EXPECT_TRUE(config.ViewReadmeChosen());
  EXPECT_TRUE(config.RunApplicationChosen());
}

}  // namespace
