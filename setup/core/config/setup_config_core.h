#pragma once
// SetupConfigCore: everything of the installer's one configuration object
// that needs no Windows: the variable store, the script and the current
// language file, the page list, the programs to run around the
// installation, the finish-page options and the abort flag, and the loading
// of all of them in their fixed order. The system is reached only through a
// SetupEnvironment, so the whole load runs natively in tests.
// SetupConfig (setup_config.h) is this object loaded from the real system.
//
// Threads: the user-interface thread owns the object. While the progress
// page is open the installation worker reads variables and writes some (the
// file-in-use path) while the user-interface thread reads the texts of its
// pages and prompts; every variable access therefore takes one lock, and
// reading never changes the store. The abort flag is shared atomically. The
// script, the language file and the page list are only read once loaded.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/font_description.h"
#include "core/config/language_text.h"
#include "core/config/page_list.h"
#include "core/config/settings_text.h"
#include "core/config/setup_environment.h"
#include "core/config/variable_store.h"
#include "core/config/worker_gate.h"
#include "support/screen_text.h"

class SetupConfigCore {
public:
  explicit SetupConfigCore(std::unique_ptr<SetupEnvironment> environment);
  virtual ~SetupConfigCore();

  SetupConfigCore(const SetupConfigCore&) = delete;
  SetupConfigCore& operator=(const SetupConfigCore&) = delete;

  // Variables, safe from any thread. Every read expands references unless
  // told otherwise; a missing name reads as the empty text and stays missing.
  std::string GetVariable(std::string_view name, bool expand = true) const;
  void SetVariable(std::string_view name, std::string_view value);
  bool GetVariableBool(std::string_view name) const;
  std::uint32_t GetVariableNumber(std::string_view name, int base) const;
  void ExpandVariables(std::string& text) const;
  bool HasVariable(std::string_view name) const;

  std::string ProductName() const { return GetVariable("ProductName"); }
  std::string AppDir() const { return GetVariable("AppDir"); }
  // setup.zip in the folder of setup.exe.
  std::string ArchivePath() const;
  std::string OutputProgramGroup() const { return GetVariable("OutputProgramGroup"); }
  std::string DefaultInstallationPath() const { return GetVariable("DefaultInstallationPath"); }
  std::string DefaultDirectoryName() const { return GetVariable("DefaultDirectoryName"); }
  std::string DefaultShortcutFolderName() const { return GetVariable("DefaultShortcutFolderName"); }
  void SetAppDir(std::string_view value) { SetVariable("AppDir", value); }
  void SetOutputProgramGroup(std::string_view value) { SetVariable("OutputProgramGroup", value); }

  // The font value of a variable, read by the field rule of
  // ParseFontDescription.
  FontDescription GetFontDescription(std::string_view name) const { return ParseFontDescription(GetVariable(name)); }

  // The rows of the script's record sections, escapes replaced.
  std::size_t CountScriptLines(std::string_view section) const;
  bool GetScriptLine(std::string_view section, std::size_t index, std::string& row) const;
  const SettingsText* Script() const { return script_ ? &*script_ : nullptr; }
  const SettingsText* Language() const { return language_ ? &*language_ : nullptr; }

  // Pages.
  SetupPage FirstPage() const { return pages_.FirstPage(); }
  SetupPage NextPage() const { return pages_.NextPage(); }
  SetupPage PreviousPage() const { return pages_.PreviousPage(); }
  SetupPage CurrentPage() const { return pages_.CurrentPage(); }
  void SetCurrentPage(SetupPage page) { pages_.SetCurrentPage(page); }
  bool IsPageOn(SetupPage page) const { return pages_.IsOn(page); }
  // SetupType 1: only the progress page and the closing step run, with no
  // splash, no requirements check and the main window hidden.
  bool IsProgressOnlySetup() const { return progressOnly_; }

  // Finish page.
  bool ShowViewReadmeCheckBox() const { return showViewReadme_; }
  bool ViewReadmeCheckedAtFirst() const { return viewReadmeChecked_; }
  bool ShowRunApplicationCheckBox() const { return showRunApplication_; }
  bool RunApplicationCheckedAtFirst() const { return runApplicationChecked_; }
  bool ViewReadmeChosen() const { return viewReadmeChosen_; }
  void SetViewReadmeChosen(bool chosen) { viewReadmeChosen_ = chosen; }
  bool RunApplicationChosen() const { return runApplicationChosen_; }
  void SetRunApplicationChosen(bool chosen) { runApplicationChosen_ = chosen; }
  // The error.log of a complete installation that could not carry out
  // every row, for the finish page to name; empty when all were. Set by the
  // worker before it tells the progress page that it has ended.
  const std::string& SkippedItemsLog() const { return skippedItemsLog_; }
  void SetSkippedItemsLog(std::string path) { skippedItemsLog_ = std::move(path); }

  // Set by the file-in-use prompt on the installation thread, or by the
  // progress page; polled by the worker before each row.
  bool AbortRequested() const { return workerGate_.AbortRequested(); }
  void SetAbortRequested(bool abort) { workerGate_.SetAbortRequested(abort); }
  // See WorkerGate: the page's Exit and the worker's commit, decided once.
  bool RequestAbort() { return workerGate_.RequestAbort(); }
  bool CommitRun() { return workerGate_.Commit(); }
  // Held by the progress page while its exit question is open: the worker
  // waits before its next row until then (or until an abort).
  void SetPauseRequested(bool pause) { workerGate_.SetPauseRequested(pause); }
  void WaitWhilePauseRequested() { workerGate_.WaitWhilePaused(); }

  // Programs around the installation, as row texts for the engine's
  // ProgramRun. The before-install row is expanded at load (and kept even
  // when empty: starting nothing counts as success); the two command texts
  // are kept unexpanded. Null when the script does not ask for them.
  const std::string* BeforeInstallRow() const { return beforeInstall_ ? &*beforeInstall_ : nullptr; }
  const std::string* AfterInstallCommand() const { return afterInstall_ ? &*afterInstall_ : nullptr; }
  const std::string* BeforeUninstallCommand() const { return beforeUninstall_ ? &*beforeUninstall_ : nullptr; }

  // Texts to show: a variable expanded as GetVariable expands it, each part
  // in the code page of the variable it came from (the language file's for
  // language texts, the system's for every other variable); the numbered
  // messages in the language file's code page, the argument in the
  // system's.
  ScreenText GetScreenText(std::string_view name) const;
  ScreenText ScreenMessage(int number) const;
  ScreenText FormatScreenMessage(int number, std::string_view argument) const;
  // The current language file's code page (FONT's CodePage); kSystemCodePage
  // when it names none, names one that is no code page, or names one this
  // system cannot convert.
  unsigned LanguageCodePage() const { return languageCodePage_; }
  // The character set of the dialogs' fonts: CHARSET when it is set; else
  // the one of the language's code page, so that the font has its glyphs;
  // else 0, the ANSI character set.
  int DialogCharset() const;
  // Whether the language of that name can be offered: its file names no
  // code page, or one this system can convert. A file that cannot be read
  // is offered: choosing it reports the file as before.
  bool LanguageCanBeShown(const std::string& name);
  // What this run could not honour of its language files' code pages, one
  // English line each, for the quiet run's log: the current file's code
  // page and every listed language not offered.
  std::vector<std::string> CodePageNotes();

  // Language texts: the numbered messages of STRINGS (escapes replaced, no
  // variable expansion, empty when missing) and the first "%1" filled in.
  std::string GetText(int number) const;
  std::string FormatText(int number, std::string_view argument) const;
  // Entry `index` of the expanded SetupLanguages list; "English" and false
  // when there is no such entry.
  bool GetLanguageName(std::size_t index, std::string& name);
  // Loads "<name>.dat" from the program folder and reads its texts again
  // over the old ones. A missing file throws FileException naming it; the
  // old language stays current then.
  bool SelectLanguage(const std::string& name);
  // Why the current language file cannot carry the pages that this run
  // shows (see LanguageFileRefusal); empty when it can.
  std::string LanguageFileProblem();
  // The length of the longest path that the script's file, folder and INI
  // rows put below %AppDir%, counted from the folder's end with the
  // backslash ("%AppDir%\Bin\a.dll" gives 10); 0 without such rows.
  std::size_t LongestPathBelowAppDir() const;

protected:
  // Loads everything in its fixed order; throws FileException for a
  // missing Setup.ini, language file or setup.zip.
  void Load();

private:
  void SetFolderVariables();
  void ReadGeneralKeys();
  void ReadRequirementKeys();
  void ReadProgramKeys();
  void ReadDialogSwitches();
  void ReadWindowKeys();
  void ReadFinishKeys();
  void SetPageSwitches();

  void LoadLanguageFile(const std::string& fileName);
  void ReadLanguageTextsAtLoad();
  void ReadLanguageTextsAfterSwitch();
  void CopyLanguageText(const char* section, const TextKey& key);
  unsigned CodePageOfVariable(std::string_view name) const;
  // Why a language file's code page cannot be used here; empty when it can.
  std::string CodePageProblem(const SettingsText& file) const;
  // The problem of the language file "<name>.dat"; empty when it cannot be
  // read (choosing it reports that).
  std::string LanguageProblem(const std::string& name);

  // Read modes of the script keys.
  void ReadAlways(const char* section, const char* key, const char* variable, const char* defaultText = "");
  void ReadIfSet(const char* section, const char* key, const char* variable);
  std::string ScriptValue(const char* section, const char* key, const char* defaultText = "") const;
  bool ScriptFlag(const char* section, const char* key) const;

  std::unique_ptr<SetupEnvironment> environment_;
  WorkerGate workerGate_;
  mutable std::mutex variablesLock_;
  std::optional<SettingsText> script_;
  std::optional<SettingsText> language_;
  std::string languageFileName_;
  unsigned languageCodePage_ = kSystemCodePage;
  // The code page of every variable that holds a language text (guarded
  // by variablesLock_); any other variable is in the system's.
  std::map<std::string, unsigned, std::less<>> textCodePages_;
  VariableStore variables_;
  std::optional<std::string> beforeInstall_;
  std::optional<std::string> afterInstall_;
  std::optional<std::string> beforeUninstall_;
  PageList pages_;
  bool progressOnly_ = false;
  bool showViewReadme_ = false;
  bool viewReadmeChecked_ = false;
  bool showRunApplication_ = false;
  bool runApplicationChecked_ = false;
  bool viewReadmeChosen_ = false;
  bool runApplicationChosen_ = false;
  std::string skippedItemsLog_;
};
