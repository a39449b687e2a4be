/*
 * Loads the installer's configuration from Setup.ini and one language file into a variable store
 * guarded by a single mutex, alongside a map that records which variables hold language texts and
 * in which code page. Load runs its steps in a fixed order. The folder variables come first, so
 * that Setup.ini values can expand them. The general keys come before the language file, because
 * DefaultSetupLanguage names that file. The dialog switches come before anything that reads keys
 * only for pages that are on. Choosing another language later reloads the file and copies its
 * texts over the ones already held.
 */
#include "core/config/setup_config_core.h"

#include <array>
#include <utility>

#include "core/config/language_text.h"
#include "core/config/windows_requirements.h"
#include "support/file_exception.h"
#include "support/path_rules.h"

namespace {

// The page whose switch decides whether a language section is read; None
// for the sections that do not depend on a page.
SetupPage SectionPage(LanguageSection section) {
  // ChooseDirectory shares the target-directory page with TargetDirectory; every section not
  // listed, such as ExitSetup, Reinstall or FileInUse, gets None and so is never skipped for a
  // page being off.
  switch (section) {
    case LanguageSection::Language: return SetupPage::Language;
    case LanguageSection::Welcome: return SetupPage::Welcome;
    case LanguageSection::License: return SetupPage::License;
    case LanguageSection::Readme: return SetupPage::Readme;
    case LanguageSection::UserInfo: return SetupPage::UserInfo;
    case LanguageSection::TargetDirectory:
    case LanguageSection::ChooseDirectory: return SetupPage::TargetDirectory;
    case LanguageSection::ProgramGroup: return SetupPage::ProgramGroup;
    case LanguageSection::ProgramIconOptions: return SetupPage::ProgramIconOptions;
    case LanguageSection::Start: return SetupPage::Start;
    case LanguageSection::Finish: return SetupPage::Finish;
    default: return SetupPage::None;
  }
}

// A path under a special folder; empty when the folder itself could not be
// resolved, so that it never turns into a path at the root of a drive.
std::string UnderFolder(const std::string& folder, const char* rest) {
  // For example, a Programs folder of "C:\Menu" gives "C:\Menu\%OutputProgramGroup%", while an
  // empty folder gives "" rather than "\%OutputProgramGroup%".
  return folder.empty() ? std::string() : folder + rest;
}

}  // namespace

SetupConfigCore::SetupConfigCore(std::unique_ptr<SetupEnvironment> environment)
    : environment_(std::move(environment)) {}

SetupConfigCore::~SetupConfigCore() = default;

std::string SetupConfigCore::GetVariable(std::string_view name, bool expand) const {
  // Each accessor holds variablesLock_ only for its one store call; the mutex is not recursive, so
  // nothing called while it is held may take it again.
  const std::lock_guard<std::mutex> hold(variablesLock_);
  return variables_.Get(name, expand);
}

void SetupConfigCore::SetVariable(std::string_view name, std::string_view value) {
  const std::lock_guard<std::mutex> hold(variablesLock_);
  variables_.Set(name, value);
  // A value set by the installer itself is in the system's code page.
  const auto text = textCodePages_.find(name);
  // Erasing the entry sends CodePageOfVariable back to kSystemCodePage. CopyLanguageText depends
  // on this order: it sets the value first and records the language's code page afterwards.
  if (text != textCodePages_.end()) textCodePages_.erase(text);
}

ScreenText SetupConfigCore::GetScreenText(std::string_view name) const {
  const std::lock_guard<std::mutex> hold(variablesLock_);
  // The store calls the lambda for each variable it expands, while this lock is still held, so
  // every part of the result is tagged with its own variable's code page.
  return variables_.GetScreenText(name, [this](std::string_view variable) { return CodePageOfVariable(variable); });
}

// Takes no lock of its own: its only caller here, GetScreenText, already holds variablesLock_, and
// locking again would deadlock.
unsigned SetupConfigCore::CodePageOfVariable(std::string_view name) const {
  const auto text = textCodePages_.find(name);
  return text == textCodePages_.end() ? kSystemCodePage : text->second;
}

bool SetupConfigCore::GetVariableBool(std::string_view name) const {
  const std::lock_guard<std::mutex> hold(variablesLock_);
  return variables_.GetBool(name);
}

std::uint32_t SetupConfigCore::GetVariableNumber(std::string_view name, int base) const {
  const std::lock_guard<std::mutex> hold(variablesLock_);
  return variables_.GetNumber(name, base);
}

void SetupConfigCore::ExpandVariables(std::string& text) const {
  const std::lock_guard<std::mutex> hold(variablesLock_);
  variables_.Expand(text);
}

bool SetupConfigCore::HasVariable(std::string_view name) const {
  const std::lock_guard<std::mutex> hold(variablesLock_);
  return variables_.Has(name);
}

void SetupConfigCore::Load() {
  // Set before the script is read, so that a DefaultInstallationPath such as "%ProgramFiles%\Tool"
  // expands to the registry's folder, or to the fixed fallback when the registry has no value.
  SetVariable("ProgramFiles", environment_->CurrentVersionValue("ProgramFilesDir").value_or("C:\\Program Files"));
  SetFolderVariables();
  // A missing Setup.ini ends the load here with LoadSettings's FileException; every Read* step
  // below dereferences script_ and so must come after this line.
  script_ = environment_->LoadSettings(environment_->ProgramFolder(), "Setup.ini");

  ReadGeneralKeys();
  // Read after ReadGeneralKeys, which copies DefaultSetupLanguage only when the script sets it.
  // "German" loads German.dat, and an unset value loads English.dat.
  const std::string language = GetVariable("DefaultSetupLanguage");
  LoadLanguageFile(language.empty() ? "English.dat" : language + ".dat");
  ReadIfSet("SETUP_INFO", "RequiredDiskSpace", "RequiredDiskSpace");
  ReadRequirementKeys();
  ReadProgramKeys();
  // The Dlg* variables read here are tested by ReadWindowKeys, ReadFinishKeys, the language-text
  // copy and SetPageSwitches, so this step must precede all of them.
  ReadDialogSwitches();
  ReadLanguageTextsAtLoad();
  ReadWindowKeys();
  ReadFinishKeys();
  // Last, because it needs both progressOnly_ from ReadGeneralKeys and the dialog switches.
  SetPageSwitches();

  // Beside setup.exe, as Setup.ini is, whatever the current folder: a
  // deployment tool may start \\server\pkg\setup.exe from anywhere, and an
  // archive lying in that other folder is nobody's to install.
  if (!environment_->FileExists(ArchivePath())) throw FileException("setup.zip", FileException::FileNotFound);
}

std::string SetupConfigCore::ArchivePath() const {
  return JoinFolderAndName(environment_->ProgramFolder(), "setup.zip");
}

void SetupConfigCore::SetFolderVariables() {
  SetupEnvironment& env = *environment_;
  // On a system that is not NT, the common desktop, startup, start-menu and programs variables
  // fall back to the per-user folders.
  const bool nt = env.IsNT();
  // Both icon switches start as "Yes" before the script is read.
  SetVariable("CreateDesktopIcon", "Yes");
  SetVariable("CreateQuickLaunchIcon", "Yes");
  SetVariable("SetupDir", env.ProgramFolder());
  SetVariable("WinDir", env.WindowsFolder());
  SetVariable("WinSysDir", env.SystemFolder());
  SetVariable("Desktop", env.ShellFolder(csidl::Desktop));
  SetVariable("FontsDir", env.ShellFolder(csidl::Fonts));
  SetVariable("StartUp", env.ShellFolder(csidl::Startup));
  SetVariable("StartMenu", env.ShellFolder(csidl::StartMenu));
  const std::string programs = env.ShellFolder(csidl::Programs);
  SetVariable("StartMenuPrograms", programs);
  // Expanded only when read, so it follows the program folder chosen later.
  SetVariable("AppSCFolder", UnderFolder(programs, "\\%OutputProgramGroup%"));
  SetVariable("CommonDesktop", env.ShellFolder(nt ? csidl::CommonDesktopDirectory : csidl::Desktop));
  SetVariable("CommonStartUp", env.ShellFolder(nt ? csidl::CommonStartup : csidl::Startup));
  SetVariable("CommonStartMenu", env.ShellFolder(nt ? csidl::CommonStartMenu : csidl::StartMenu));
  const std::string appData = env.ShellFolder(csidl::AppData);
  SetVariable("ApplicationData", appData);
  SetVariable("ControlPanel", env.ShellFolder(csidl::Controls));
  SetVariable("Favorites", env.ShellFolder(csidl::Favorites));
  SetVariable("MyDocuments", env.ShellFolder(csidl::Personal));
  const std::string commonPrograms = env.ShellFolder(nt ? csidl::CommonPrograms : csidl::Programs);
  SetVariable("CommonStartMenuPrograms", commonPrograms);
  SetVariable("CommonAppSCFolder", UnderFolder(commonPrograms, "\\%OutputProgramGroup%"));
  // Built under ApplicationData, so it stays empty when that folder cannot be resolved.
  SetVariable("QuickLaunchBar", UnderFolder(appData, "\\Microsoft\\Internet Explorer\\Quick Launch"));
  SetVariable("TempDir", env.TempFolder());
}

void SetupConfigCore::ReadGeneralKeys() {
  ReadAlways("GENERAL_INFO", "ProductName", "ProductName");
  ReadAlways("GENERAL_INFO", "CompanyName", "CompanyName");
  ReadAlways("GENERAL_INFO", "ProductVersion", "ProductVersion");
  ReadAlways("GENERAL_INFO", "ProductDescription", "ProductDescription");
  ReadAlways("GENERAL_INFO", "ProductURL", "ProductURL");
  ReadAlways("GENERAL_INFO", "CopyrightNotice", "Copyright");
  ReadAlways("SETUP_INFO", "EnableUninstaller", "EnableUninstaller");
  ReadAlways("SETUP_INFO", "AddRemoveProgramsDescription", "AddRemoveProgramsDescription");
  ReadIfSet("SETUP_INFO", "AddRemoveProgramsIcon", "AddRemoveProgramsIcon");
  ReadAlways("SETUP_INFO", "SetupType", "SetupType");
  // Only the number 1, read in base 10, selects a progress-only run; SetPageSwitches then turns
  // every switched page off.
  progressOnly_ = GetVariableNumber("SetupType", 10) == 1;
  ReadAlways("SETUP_INFO", "ForceRestart", "ForceRestart");
  // Set before DefaultInstallationPath is expanded below, so that "%CommonFiles%" resolves there.
  SetVariable("CommonFiles",
              environment_->CurrentVersionValue("CommonFilesDir").value_or("C:\\Program Files\\Common Files"));

  // Expanded once, at load: DefaultInstallationPath and AppDir both start as the expanded text,
  // and SetAppDir later changes only AppDir.
  std::string installationPath = ScriptValue("SETUP_INFO", "DefaultInstallationPath");
  ExpandVariables(installationPath);
  SetVariable("DefaultInstallationPath", installationPath);
  SetVariable("AppDir", installationPath);
  // The text after the last backslash: "C:\Apps\Tool" gives "Tool". A path with no backslash, or
  // one ending in a backslash, gives "".
  const std::size_t lastBackslash = installationPath.rfind('\\');
  SetVariable("DefaultDirectoryName",
              lastBackslash == std::string::npos ? std::string() : installationPath.substr(lastBackslash + 1));

  std::string shortcutFolder = ScriptValue("SETUP_INFO", "DefaultShortcutFolderName");
  ExpandVariables(shortcutFolder);
  SetVariable("DefaultShortcutFolderName", shortcutFolder);
  // OutputProgramGroup starts as the expanded default; AppSCFolder and CommonAppSCFolder refer to
  // it unexpanded, so they follow any later change.
  SetVariable("OutputProgramGroup", shortcutFolder);

  ReadAlways("SETUP_INFO", "TestReinstall", "TestReinstall");
  ReadAlways("SETUP_INFO", "TestReinstallRegKey", "TestReinstallRegKey");
  // The only ReadAlways here with a default: a missing key stores "No" rather than "".
  ReadAlways("SETUP_INFO", "TextLogFileFormat", "TextLogFileFormat", "No");
  // ReadIfSet leaves DefaultSetupLanguage missing when the script lacks it, and Load then picks
  // English.dat.
  ReadIfSet("SETUP_INFO", "DefaultSetupLanguage", "DefaultSetupLanguage");
  ReadIfSet("SETUP_INFO", "SetupLanguages", "SetupLanguages");
}

void SetupConfigCore::ReadRequirementKeys() {
  const auto read = [this](const char* key) {
    // Each key is stored under kRequirementVariablePrefix followed by the key name, and only when
    // the script gives it a value. The temporary string lives until the end of the statement, so
    // its c_str stays valid throughout ReadIfSet.
    ReadIfSet("SYSTEM_REQUIREMENTS", key, (std::string(kRequirementVariablePrefix) + key).c_str());
  };
  read("AnyWindows");
  // There is one key per entry of kWindowsRequirements, read between AnyWindows and
  // AbortInstallation.
  for (const WindowsRequirement& requirement : kWindowsRequirements) read(requirement.key);
  read("AbortInstallation");
}

void SetupConfigCore::ReadProgramKeys() {
  if (ScriptFlag("RUNAPPS", "RunBeforeInstall")) {
    // Kept even when empty: starting nothing counts as success.
    std::string row = ScriptValue("RUNAPPS", "BeforeInstall");
    ExpandVariables(row);
    beforeInstall_ = std::move(row);
  }
  if (ScriptFlag("RUNAPPS", "RunAfterInstall")) {
    // Unlike the before-install row, an empty command leaves afterInstall_ unset, so
    // AfterInstallCommand returns null even when RunAfterInstall is on.
    std::string command = ScriptValue("RUNAPPS", "AfterInstall");
    if (!command.empty()) afterInstall_ = std::move(command);
  }
  if (ScriptFlag("RUNAPPS", "RunBeforeUninstall")) {
    std::string command = ScriptValue("RUNAPPS", "BeforeUninstall");
    if (!command.empty()) beforeUninstall_ = std::move(command);
  }
}

void SetupConfigCore::ReadDialogSwitches() {
  static const char* const keys[] = {
      "SplashWindow",
      "SetupWindow",
      "CustomDialogImage",
      "LanguageDialog",
      "WelcomeDialog",
      "LicenseDialog",
      "ReadmeDialog",
      "UserInfoDialog",
      "TargetDirectoryDialog",
      "ProgramGroupDialog",
      "ProgramIconOptionsDialog",
      "StartDialog",
      "FinishDialog",
  };
  // Each key becomes "Dlg" plus its name, so "WelcomeDialog" is stored as "DlgWelcomeDialog"; a
  // key absent from the script leaves its variable missing.
  for (const char* key : keys) ReadIfSet("DIALOGS", key, (std::string("Dlg") + key).c_str());
}

void SetupConfigCore::ReadWindowKeys() {
  // Every block here reads its keys only when its Dlg switch is on, so settings of hidden windows
  // never enter the store.
  if (GetVariableBool("DlgSplashWindow")) {
    ReadIfSet("SPLASH_WINDOW", "Bitmap_Pathname", "SplWBitmap_Pathname");
    ReadIfSet("SPLASH_WINDOW", "Bitmap_Duration", "SplWBitmap_Duration");
  }
  if (GetVariableBool("DlgCustomDialogImage"))
    ReadIfSet("DIALOGS", "CustomDialogBitmap_Pathname", "CustomDlgBitmap_Pathname");
  if (GetVariableBool("DlgSetupWindow")) {
    static const char* const keys[] = {
        "WindowTitle",    "GradientFill",    "ColorFrom",           "ColorTo",      "Heading",
        "HeadingFont",    "HeadingColor",    "HeadingAlignment",    "Heading3D",    "Subheading",
        "SubheadingFont", "SubheadingColor", "SubheadingAlignment", "Subheading3D", "Footer",
        "FooterFont",     "FooterColor",     "FooterAlignment",     "Footer3D",
    };

    // "SW" is prefixed, so "HeadingFont" becomes "SWHeadingFont".
    for (const char* key : keys) ReadIfSet("SETUP_WINDOW", key, (std::string("SW") + key).c_str());
  }
  if (GetVariableBool("DlgLicenseDialog")) ReadIfSet("LICENSE_DIALOG", "License_Pathname", "License_Pathname");
  if (GetVariableBool("DlgReadmeDialog")) ReadIfSet("README_DIALOG", "Readme_Pathname", "Readme_Pathname");
  if (GetVariableBool("DlgProgramIconOptionsDialog")) {
    ReadIfSet("PROGRAM_ICON_OPTIONS_DIALOG", "AddCreateDesktopIconOption", "AddCreateDesktopIconOption");
    ReadIfSet("PROGRAM_ICON_OPTIONS_DIALOG", "AddCreateQuickLaunchIconOption", "AddCreateQuickLaunchIconOption");
  }
}

void SetupConfigCore::ReadFinishKeys() {
  // With the finish page off, all four finish-page flags keep their false initial values.
  if (!GetVariableBool("DlgFinishDialog")) return;
  showViewReadme_ = ScriptFlag("FINISH_DIALOG", "Show_ViewReadme_CheckBox");
  // The initial check state and the file path are read only for a box the page shows.
  if (showViewReadme_) {
    viewReadmeChecked_ = ScriptFlag("FINISH_DIALOG", "Show_ViewReadme_Checked");
    ReadIfSet("FINISH_DIALOG", "Readme_Pathname", "FinalReadmePathname");
  }
  showRunApplication_ = ScriptFlag("FINISH_DIALOG", "Show_RunApplication_CheckBox");
  if (showRunApplication_) {
    runApplicationChecked_ = ScriptFlag("FINISH_DIALOG", "Show_RunApplication_Checked");
    ReadIfSet("FINISH_DIALOG", "Application_Pathname", "Application_Pathname");
  }
}

void SetupConfigCore::SetPageSwitches() {
  // Pages are numbered 1 to kPageCount. A page with no switch variable is left as PageList holds
  // it, and a progress-only run turns every switched page off.
  for (int number = 1; number <= kPageCount; ++number) {
    const auto page = static_cast<SetupPage>(number);
    if (const char* variable = PageSwitchVariable(page))
      pages_.SetOn(page, !progressOnly_ && GetVariableBool(variable));
  }
  // Called only after every switch is set, so the first page chosen reflects all of them.
  pages_.ChooseFirstPage();
}

std::size_t SetupConfigCore::CountScriptLines(std::string_view section) const {
  // Before Load has read the script, there are no lines; GetScriptLine likewise clears the row and
  // returns false.
  return script_ ? script_->CountLines(section) : 0;
}

bool SetupConfigCore::GetScriptLine(std::string_view section, std::size_t index, std::string& row) const {
  if (!script_) {
    row.clear();
    return false;
  }
  return script_->GetLine(section, index, true, row);
}

std::string SetupConfigCore::GetText(int number) const {
  std::string text;
  // The key is the decimal number, so message 12 is looked up as key "12" in [STRINGS].
  if (language_) language_->GetValue("STRINGS", std::to_string(number), "", text);
  // Texts added after a language file was made still read in English.
  if (text.empty()) text = EnglishMessage(number);
  return text;
}

std::string SetupConfigCore::FormatText(int number, std::string_view argument) const {
  return ReplaceFirstPlaceholder(GetText(number), argument);
}

ScreenText SetupConfigCore::ScreenMessage(int number) const {
  std::string text;
  if (language_) language_->GetValue("STRINGS", std::to_string(number), "", text);
  // The language's own text is tagged with languageCodePage_, while the English fallback is built
  // without a code page.
  if (!text.empty()) return ScreenText(text, languageCodePage_);
  return ScreenText(EnglishMessage(number));
}

ScreenText SetupConfigCore::FormatScreenMessage(int number, std::string_view argument) const {
  // The argument becomes a ScreenText of its own, so it keeps the system's code page inside a
  // message that may be in another.
  return ScreenMessage(number).WithPlaceholder(ScreenText(argument));
}

std::string SetupConfigCore::CodePageProblem(const SettingsText& file) const {
  std::string value;
  file.GetValue("FONT", "CodePage", "", value);
  const CodePageSetting codePage = ParseLanguageCodePage(value);
  // Only two outcomes are problems: a CodePage that names no code page, and a named code page this
  // system cannot convert; any other kind returns "".
  if (codePage.kind == CodePageSetting::Kind::Unusable) return "its CodePage \"" + value + "\" names no code page";
  if (codePage.kind == CodePageSetting::Kind::Named && !environment_->CodePageInstalled(codePage.codePage))
    return "this system cannot convert its code page " + std::to_string(codePage.codePage);
  return std::string();
}

std::string SetupConfigCore::LanguageProblem(const std::string& name) {
  try {
    // Loads the file afresh on every call; an unreadable file counts as no problem, so the
    // language is still offered and choosing it reports the file.
    return CodePageProblem(environment_->LoadSettings(environment_->ProgramFolder(), name + ".dat"));
  } catch (const FileException&) {
    return std::string();
  }
}

int SetupConfigCore::DialogCharset() const {
  // A non-empty CHARSET wins and is read in base 10; otherwise a negative answer from
  // CharsetOfCodePage falls back to 0.
  if (!GetVariable("CHARSET").empty()) return static_cast<int>(GetVariableNumber("CHARSET", 10));
  const int charset = CharsetOfCodePage(languageCodePage_);
  return charset < 0 ? 0 : charset;
}

bool SetupConfigCore::LanguageCanBeShown(const std::string& name) { return LanguageProblem(name).empty(); }

std::vector<std::string> SetupConfigCore::CodePageNotes() {
  std::vector<std::string> notes;
  if (language_) {
    const std::string problem = CodePageProblem(*language_);
    // For example: "Language file German.dat: this system cannot convert its code page N; its
    // texts are read in the system's code page".
    if (!problem.empty())
      notes.push_back("Language file " + languageFileName_ + ": " + problem +
                      "; its texts are read in the system's code page");
  }
  std::string name;
  // Walks the SetupLanguages list until GetLanguageName fails, loading each listed file through
  // LanguageProblem.
  for (std::size_t i = 0; GetLanguageName(i, name); ++i) {
    const std::string problem = LanguageProblem(name);
    if (!problem.empty()) notes.push_back("Language " + name + " is not offered: " + name + ".dat: " + problem);
  }
  return notes;
}

bool SetupConfigCore::GetLanguageName(std::size_t index, std::string& name) {
  return LanguageListEntry(GetVariable("SetupLanguages"), index, name);
}

bool SetupConfigCore::SelectLanguage(const std::string& name) {
  // The file is loaded first, so a FileException leaves the old language, its name and its texts
  // untouched; a successful call always returns true.
  LoadLanguageFile(name + ".dat");
  SetVariable("DefaultSetupLanguage", name);
  ReadLanguageTextsAfterSwitch();
  return true;
}

void SetupConfigCore::LoadLanguageFile(const std::string& fileName) {
  // Loaded before the old file is let go, so that a failed switch leaves a
  // usable language behind.
  SettingsText loaded = environment_->LoadSettings(environment_->ProgramFolder(), fileName);
  // languageCodePage_ becomes the named code page only when it is Named and installed; every other
  // case reads the texts in kSystemCodePage.
  language_ = std::move(loaded);
  languageFileName_ = fileName;
  std::string value;
  language_->GetValue("FONT", "CodePage", "", value);
  const CodePageSetting codePage = ParseLanguageCodePage(value);
  languageCodePage_ =
      codePage.kind == CodePageSetting::Kind::Named && environment_->CodePageInstalled(codePage.codePage)
          ? codePage.codePage
          : kSystemCodePage;
}

// The button texts of every page the run shows, the progress page and the
// exit question included; the prompts that only some runs meet (reinstall,
// file in use) keep their own fallbacks.
std::string SetupConfigCore::LanguageFileProblem() {
  // With no language file loaded there is nothing to refuse. "blank" means the file holds only
  // whitespace.
  if (!language_) return std::string();
  const std::string& bytes = language_->Bytes();
  const bool blank = bytes.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
  bool anyPageSwitch = false;
  // Checks the Dlg switches themselves rather than the page list, so a progress-only run still
  // counts as having pages here.
  for (int number = 1; number <= kPageCount; ++number)
    if (const char* variable = PageSwitchVariable(static_cast<SetupPage>(number)))
      anyPageSwitch = GetVariableBool(variable) || anyPageSwitch;

  std::vector<std::string> missing;
  for (const LanguageSectionKeys& section : LanguageSectionTable()) {
    // The same section filter as ReadLanguageTextsAtLoad, except that the reinstall and
    // file-in-use prompts are never checked.
    if (section.section == LanguageSection::Reinstall || section.section == LanguageSection::FileInUse) continue;
    const SetupPage page = SectionPage(section.section);
    if (page != SetupPage::None && !GetVariableBool(PageSwitchVariable(page))) continue;
    if (section.section == LanguageSection::ExitSetup && !anyPageSwitch) continue;
    std::string keys;
    for (const TextKey& key : section.keys) {
      std::string value;
      // Only button keys are checked, and a key counts as present when GetValue reports a non-zero
      // count.
      if (!IsButtonKey(key.key) || language_->GetValue(section.name, key.key, "", value) > 0) continue;
      keys += keys.empty() ? " " : ", ";
      keys += key.key;
    }
    // Missing keys A and B give an entry "[<section>] A, B": the first key is preceded by a space,
    // and each later one by a comma and a space.
    if (!keys.empty()) missing.push_back(std::string("[") + section.name + "]" + keys);
  }
  return LanguageFileRefusal(languageFileName_, blank, missing);
}

std::size_t SetupConfigCore::LongestPathBelowAppDir() const {
  constexpr std::string_view kAppDir = "%AppDir%";
  std::size_t longest = 0;
  if (!script_) return longest;
  for (const char* section : {"APPLICATION_FOLDERS", "APPLICATION_FILES", "SHARED_FOLDERS", "SHARED_FILES",
                              "SYSTEM_FOLDERS", "SYSTEM_FILES", "FONT_FILES", "INI_FILES"}) {
    std::string row;
    for (std::size_t i = 0; script_->GetLine(section, i, true, row); ++i) {
      // Every occurrence in the row is measured, not just the first.
      for (std::size_t at = row.find(kAppDir); at != std::string::npos; at = row.find(kAppDir, at + 1)) {
        const std::size_t start = at + kAppDir.size();
        // The text runs to the next comma or to the row's end, because substr clamps the
        // npos-based count. It is expanded before measuring, so any variables inside it count at
        // their expanded length.
        std::string below = row.substr(start, row.find(',', start) - start);
        ExpandVariables(below);
        if (below.size() > longest) longest = below.size();
      }
    }
  }
  return longest;
}

// Unlike a later switch, the load also copies the Language section and checks ExitSetup against
// the page switches.
void SetupConfigCore::ReadLanguageTextsAtLoad() {
  bool anyPageSwitch = false;
  for (int number = 1; number <= kPageCount; ++number)
    if (const char* variable = PageSwitchVariable(static_cast<SetupPage>(number)))
      anyPageSwitch = GetVariableBool(variable) || anyPageSwitch;
  // The finish page's two check-box texts only when the script shows the
  // boxes; after a switch of language both are taken.
  const bool readmeBox = ScriptFlag("FINISH_DIALOG", "Show_ViewReadme_CheckBox");
  const bool runBox = ScriptFlag("FINISH_DIALOG", "Show_RunApplication_CheckBox");

  for (const LanguageSectionKeys& section : LanguageSectionTable()) {
    const SetupPage page = SectionPage(section.section);
    if (page != SetupPage::None && !GetVariableBool(PageSwitchVariable(page))) continue;
    if (section.section == LanguageSection::ExitSetup && !anyPageSwitch) continue;
    for (const TextKey& key : section.keys) {
      const std::string_view name = key.key;
      // Check1 and Check2 are the readme and run-application box texts, skipped when the script
      // hides those boxes.
      if (section.section == LanguageSection::Finish &&
          ((name == "Check1" && !readmeBox) || (name == "Check2" && !runBox)))
        continue;
      CopyLanguageText(section.name, key);
    }
  }
}

void SetupConfigCore::ReadLanguageTextsAfterSwitch() {
  for (const LanguageSectionKeys& section : LanguageSectionTable()) {
    // After a switch the Reinstall and Language sections keep their texts, and ExitSetup is copied
    // whatever the page switches say.
    if (section.section == LanguageSection::Reinstall || section.section == LanguageSection::Language) continue;
    const SetupPage page = SectionPage(section.section);
    if (page != SetupPage::None && !GetVariableBool(PageSwitchVariable(page))) continue;
    for (const TextKey& key : section.keys) CopyLanguageText(section.name, key);
  }
}

void SetupConfigCore::CopyLanguageText(const char* section, const TextKey& key) {
  // Only texts that are there replace what the variable holds, so a key
  // that a language lacks keeps the text of the language before it.
  std::string value;
  // A count of zero means the key is absent, so the variable keeps its earlier text and code page.
  if (language_->GetValue(section, key.key, "", value) == 0) return;
  SetVariable(key.variable, value);
  // A second lock, taken after SetVariable has released its own and erased any older entry,
  // records the language's code page for this variable.
  const std::lock_guard<std::mutex> hold(variablesLock_);
  textCodePages_[key.variable] = languageCodePage_;
}

void SetupConfigCore::ReadAlways(const char* section, const char* key, const char* variable, const char* defaultText) {
  // Always writes, so the variable exists afterwards even when the key is missing, holding
  // defaultText.
  SetVariable(variable, ScriptValue(section, key, defaultText));
}

void SetupConfigCore::ReadIfSet(const char* section, const char* key, const char* variable) {
  std::string value;
  // Writes only when the key has a non-zero count, leaving any earlier value in place; script_
  // must already be loaded.
  if (script_->GetValue(section, key, "", value) > 0) SetVariable(variable, value);
}

std::string SetupConfigCore::ScriptValue(const char* section, const char* key, const char* defaultText) const {
  std::string value;
  script_->GetValue(section, key, defaultText, value);
  return value;
}

bool SetupConfigCore::ScriptFlag(const char* section, const char* key) const {
  // A missing key reads as false.
  return script_->GetBool(section, key, false);
}
