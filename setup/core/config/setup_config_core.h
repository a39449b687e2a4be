#pragma once
// SetupConfigCore: everything of the installer's one configuration object
// that needs no Windows: the variable store, the script and the current
// language file, the page list, the programs to run around the
// installation, the finish-page options and the abort flag, and the loading
// of all of them in their fixed order. The system is reached only through a
// SetupEnvironment, so the whole load runs natively in tests.
// SetupConfig (setup_config.h) is this object loaded from the real system.
//
// Threads: the user-interface thread owns the object; while the progress
// page is open the installation worker reads it and writes variables (the
// file-in-use path) without a lock, the user-interface thread then only
// shows that page, and the abort flag alone is shared by both, atomically.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/font_description.h"
#include "core/config/language_text.h"
#include "core/config/page_list.h"
#include "core/config/settings_text.h"
#include "core/config/setup_environment.h"
#include "core/config/variable_store.h"
#include "core/config/worker_gate.h"

class SetupConfigCore {
public:
  explicit SetupConfigCore(std::unique_ptr<SetupEnvironment> environment);
  virtual ~SetupConfigCore();

  SetupConfigCore(const SetupConfigCore&) = delete;
  SetupConfigCore& operator=(const SetupConfigCore&) = delete;

  // Variables. Every read expands references unless told otherwise.
  std::string GetVariable(std::string_view name, bool expand = true) { return variables_.Get(name, expand); }
  void SetVariable(std::string_view name, std::string_view value) { variables_.Set(name, value); }
  bool GetVariableBool(std::string_view name) { return variables_.GetBool(name); }
  std::uint32_t GetVariableNumber(std::string_view name, int base) { return variables_.GetNumber(name, base); }
  void ExpandVariables(std::string& text) const { variables_.Expand(text); }
  bool HasVariable(std::string_view name) const { return variables_.Has(name); }
  const VariableStore& Variables() const { return variables_; }

  std::string ProductName() { return GetVariable("ProductName"); }
  std::string AppDir() { return GetVariable("AppDir"); }
  std::string OutputProgramGroup() { return GetVariable("OutputProgramGroup"); }
  std::string DefaultInstallationPath() { return GetVariable("DefaultInstallationPath"); }
  std::string DefaultDirectoryName() { return GetVariable("DefaultDirectoryName"); }
  std::string DefaultShortcutFolderName() { return GetVariable("DefaultShortcutFolderName"); }
  void SetAppDir(std::string_view value) { SetVariable("AppDir", value); }
  void SetOutputProgramGroup(std::string_view value) { SetVariable("OutputProgramGroup", value); }

  // The font value of a variable, read by the field rule of
  // ParseFontDescription.
  FontDescription GetFontDescription(std::string_view name) { return ParseFontDescription(GetVariable(name)); }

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
  bool IsSetupType1() const { return setupType1_; }

  // Finish page.
  bool ShowViewReadmeCheckBox() const { return showViewReadme_; }
  bool ViewReadmeCheckedAtFirst() const { return viewReadmeChecked_; }
  bool ShowRunApplicationCheckBox() const { return showRunApplication_; }
  bool RunApplicationCheckedAtFirst() const { return runApplicationChecked_; }
  bool ViewReadmeChosen() const { return viewReadmeChosen_; }
  void SetViewReadmeChosen(bool chosen) { viewReadmeChosen_ = chosen; }
  bool RunApplicationChosen() const { return runApplicationChosen_; }
  void SetRunApplicationChosen(bool chosen) { runApplicationChosen_ = chosen; }

  // Set by the file-in-use prompt on the installation thread, or by the
  // progress page; polled by the worker before each row.
  bool AbortRequested() const { return workerGate_.AbortRequested(); }
  void SetAbortRequested(bool abort) { workerGate_.SetAbortRequested(abort); }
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

  // Read modes of the script keys.
  void ReadAlways(const char* section, const char* key, const char* variable, const char* defaultText = "");
  void ReadIfSet(const char* section, const char* key, const char* variable);
  std::string ScriptValue(const char* section, const char* key, const char* defaultText = "") const;
  bool ScriptFlag(const char* section, const char* key) const;

  std::unique_ptr<SetupEnvironment> environment_;
  WorkerGate workerGate_;
  std::optional<SettingsText> script_;
  std::optional<SettingsText> language_;
  std::string languageFileName_;
  VariableStore variables_;
  std::optional<std::string> beforeInstall_;
  std::optional<std::string> afterInstall_;
  std::optional<std::string> beforeUninstall_;
  PageList pages_;
  bool setupType1_ = false;
  bool showViewReadme_ = false;
  bool viewReadmeChecked_ = false;
  bool showRunApplication_ = false;
  bool runApplicationChecked_ = false;
  bool viewReadmeChosen_ = false;
  bool runApplicationChosen_ = false;
};
