#include "engine/install_worker.h"

#include <array>
#include <cstdint>

#include "core/config/restart_needed.h"
#include "core/config/setup_config_core.h"
#include "engine/after_install.h"
#include "engine/error_log.h"
#include "engine/file_installer.h"
#include "engine/folder_handler.h"
#include "engine/font_handler.h"
#include "engine/ini_file_handler.h"
#include "engine/install_status.h"
#include "engine/registry_handler.h"
#include "engine/shortcut_handler.h"
#include "engine/shortcut_rows.h"
#include "support/binary_file.h"
#include "support/file_exception.h"
#include "support/system_folders.h"

namespace {

constexpr std::array<const char*, 12> kRecordSections = {
    "APPLICATION_FOLDERS", "SHARED_FOLDERS",   "SYSTEM_FOLDERS", "APPLICATION_FILES",
    "SHARED_FILES",        "SYSTEM_FILES",     "FONT_FILES",     "REGISTRY_ENTRIES",
    "FILE_TYPES",          "SHORTCUTS",        "INI_FILES",      "SHORTCUT_FOLDERS",
};

void WriteFileForLog(const std::string& path, const std::string& text) { WriteTextFile(path, text); }

}  // namespace

void WriteTextFile(const std::string& path, const std::string& text) {
  BinaryFile file;
  std::uint32_t done = 0;
  if (!file.Open(path, BinaryFile::WriteNew) ||
      (!text.empty() && !file.Write(text.data(), static_cast<std::uint32_t>(text.size()), done)))
    throw FileException(path, FileException::DiskFull);
}

// The handlers made so far, so that an error can end exactly those.
struct InstallWorker::RunState {
  std::optional<ErrorLog> errorLog;
  std::optional<FileReplacer> replacer;
  std::unique_ptr<FileInstaller> files;
  bool flushed = false;

  void EndFiles() {
    if (files) files->End();
  }
  void FlushErrorLog() {
    if (!errorLog || flushed) return;
    flushed = true;
    errorLog->Flush(WriteFileForLog);
  }
};

InstallWorker::InstallWorker(HWND page, SetupConfigCore& config, HWND overallBar, HWND stepBar, HWND statusText,
                             InstallWorkerOptions options)
    : page_(page), config_(config), controls_{overallBar, stepBar, statusText}, options_(std::move(options)) {}

InstallWorker::~InstallWorker() = default;

void InstallWorker::Run() {
  // Whatever happens, the page hears of the end: it waits for one of the
  // two commands to close.
  Outcome outcome = Outcome::Done;
  RunState state;
  try {
    outcome = RunSequence(state);
  } catch (...) {
    escapedError_ = std::current_exception();
    EndAfterError(state);
    outcome = Outcome::Done;
  }
  ::PostMessageA(page_, WM_COMMAND, outcome == Outcome::Aborted ? command::InstallAborted : command::InstallDone, 0);
}

void InstallWorker::EndAfterError(RunState& state) {
  // Each step on its own: one failing must not keep the others from running.
  try {
    state.EndFiles();
  } catch (...) {
  }
  try {
    state.FlushErrorLog();
  } catch (...) {
  }
  try {
    if (uninstallLog_) uninstallLog_->Write(WriteFileForLog);
  } catch (...) {
  }
}

UninstallLog& InstallWorker::MakeUninstallLog() {
  UninstallLog log = UninstallLog::NoOp();
  if (!dryRun_ && config_.GetVariableBool("EnableUninstaller")) {
    UninstallLogStart start;
    start.appDir = config_.AppDir();
    start.productName = config_.ProductName();
    if (config_.Language()) start.dialogLines = UninstallDialogLines(*config_.Language());
    if (const std::string* command = config_.BeforeUninstallCommand()) {
      std::string expanded = *command;
      config_.ExpandVariables(expanded);
      start.beforeUninstall = expanded;
    }
    log = UninstallLog::Recording(start);
  }
  if (options_.keepUninstallLog) return options_.keepUninstallLog(std::move(log));
  ownUninstallLog_.emplace(std::move(log));
  return *ownUninstallLog_;
}

InstallWorker::Outcome InstallWorker::RunSequence(RunState& state) {
  std::uint32_t total = 0;
  for (const char* section : kRecordSections) total += static_cast<std::uint32_t>(config_.CountScriptLines(section));
  SetBarRange(controls_.overallBar, total);
  SetStatusText(controls_.statusText, "");

  dryRun_ = config_.GetVariableBool("Imitation");
  uninstallLog_ = &MakeUninstallLog();
  UninstallLog& log = *uninstallLog_;
  state.errorLog.emplace(log, config_.AppDir());
  ErrorLog& errors = *state.errorLog;

  // The archive is opened in a dry run too, so that a missing one shows.
  const SystemFamily family = options_.family ? *options_.family : CurrentSystemFamily();
  state.replacer.emplace(config_, options_.inUsePrompt, family,
                         options_.windowsFolder.empty() ? WindowsFolder() : options_.windowsFolder);
  state.files = std::make_unique<FileInstaller>(
      log, errors, controls_, *state.replacer, options_.archivePath,
      options_.setupProgramPath.empty() ? RunningProgramPath() : options_.setupProgramPath);
  FolderHandler folders(log);
  FontHandler fonts(*state.files, log, errors, family == SystemFamily::NT);

  const auto abort = [&state] {
    state.EndFiles();
    state.FlushErrorLog();
    return Outcome::Aborted;
  };

  log.SetGroup(FileGroup::Application);
  if (!ProcessSection(folders, "APPLICATION_FOLDERS") || !ProcessSection(*state.files, "APPLICATION_FILES"))
    return abort();
  if (!ProcessSection(fonts, "FONT_FILES")) return abort();
  log.SetGroup(FileGroup::Shared);
  if (!ProcessSection(folders, "SHARED_FOLDERS") || !ProcessSection(*state.files, "SHARED_FILES")) return abort();
  log.SetGroup(FileGroup::System);
  if (!ProcessSection(folders, "SYSTEM_FOLDERS") || !ProcessSection(*state.files, "SYSTEM_FILES")) return abort();
  if (!ProcessSection(folders, "SHORTCUT_FOLDERS")) return abort();

  SetRestartNeeded(state.replacer->RestartNeeded() || config_.GetVariableBool("ForceRestart"));

  RegistryHandler registry(log, errors);
  if (!ProcessSection(registry, "REGISTRY_ENTRIES")) return abort();
  FileTypeHandler fileTypes(registry);
  if (!ProcessSection(fileTypes, "FILE_TYPES")) return abort();
  {
    ShortcutHandler shortcuts(config_, log, errors, controls_.statusText);
    if (!ProcessSection(shortcuts, "SHORTCUTS")) return abort();
  }
  IniFileHandler iniFiles;
  if (!ProcessSection(iniFiles, "INI_FILES")) return abort();

  if (!dryRun_) {
    registry.SetRecordingMode(RegistryHandler::kRecordAllKeys);
    // Without a product name the rows would name the list of installed
    // programs itself, and the uninstaller would remove every product's
    // registration with it.
    if (config_.GetVariableBool("EnableUninstaller") && !config_.ProductName().empty()) {
      for (const std::string& row : UninstallRegistrationRows(
               config_.ProductName(), config_.GetVariable("AddRemoveProgramsDescription"), config_.AppDir()))
        registry.ApplyRow(row);
    }
    registry.SetRecordingMode(RegistryHandler::kRecordNewKeys);
  }

  SetStatusText(controls_.statusText, "");
  log.Write(WriteFileForLog);
  ::ShowWindow(page_, SW_HIDE);
  RunAfterInstallProgram(config_);
  state.EndFiles();
  state.FlushErrorLog();
  return Outcome::Done;
}

bool InstallWorker::ProcessSection(RecordHandler& handler, const char* section) {
  const std::size_t count = config_.CountScriptLines(section);
  SetBarRange(controls_.stepBar, static_cast<std::uint32_t>(count));
  const std::string_view name(section);
  const bool createDesktopIcon = config_.GetVariableBool("CreateDesktopIcon");
  const bool createQuickLaunchIcon = config_.GetVariableBool("CreateQuickLaunchIcon");
  const InstallStep step = StepOfSection(name);
  std::string stepText = *step.variable ? config_.GetVariable(step.variable) : std::string();
  if (stepText.empty()) stepText = step.english;
  for (std::size_t i = 0; i < count; ++i) {
    // While the page asks whether to leave, the row waits for the answer;
    // then a Cancel the user confirmed stops even a dry run here.
    config_.WaitWhilePauseRequested();
    if (config_.AbortRequested()) return false;
    std::string row;
    if (config_.GetScriptLine(section, i, row)) {
      // A dry run names every row it passes; a real run skips the links
      // the user declined without a word.
      const bool skipped =
          (name == "SHORTCUTS" && IsShortcutRowSkipped(row, createDesktopIcon, createQuickLaunchIcon)) ||
          (name == "SHORTCUT_FOLDERS" && IsShortcutFolderRowSkipped(row, createDesktopIcon));
      if (skipped && !dryRun_) continue;
      config_.ExpandVariables(row);
      SetStatusText(controls_.statusText, StatusLine(stepText, RowItem(name, row)));
      if (!dryRun_) {
        handler.ApplyRow(row);
        if (config_.AbortRequested()) return false;
      }
    }
    Pace();
    StepBar(controls_.overallBar);
    StepBar(controls_.stepBar);
  }
  return !config_.AbortRequested();
}

void InstallWorker::Pace() const {
  if (options_.paceMilliseconds > 0) thread::Sleep(options_.paceMilliseconds);
}
