#include "engine/install_worker.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/config/restart_needed.h"
#include "core/config/setup_config_core.h"
#include "engine/after_install.h"
#include "engine/error_log.h"
#include "engine/file_installer.h"
#include "engine/folder_handler.h"
#include "engine/font_handler.h"
#include "engine/install_failure.h"
#include "engine/ini_file_handler.h"
#include "engine/install_status.h"
#include "engine/log_digests_store.h"
#include "engine/registry_handler.h"
#include "engine/rollback.h"
#include "engine/uninstall_log_reader.h"
#include "engine/shortcut_handler.h"
#include "engine/shortcut_rows.h"
#include "support/binary_file.h"
#include "support/file_exception.h"
#include "support/path_rules.h"
#include "support/sha256.h"
#include "support/system_folders.h"
#include "support/win_handles.h"

namespace {

constexpr std::array<const char*, 12> kRecordSections = {
    "APPLICATION_FOLDERS", "SHARED_FOLDERS", "SYSTEM_FOLDERS", "APPLICATION_FILES",
    "SHARED_FILES",        "SYSTEM_FILES",   "FONT_FILES",     "REGISTRY_ENTRIES",
    "FILE_TYPES",          "SHORTCUTS",      "INI_FILES",      "SHORTCUT_FOLDERS",
};

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  BinaryFile file;
  std::uint32_t size = 0;
  std::uint32_t done = 0;
  if (!file.Open(path, BinaryFile::ReadExisting) || !file.GetSize(size)) return false;
  bytes.assign(size, '\0');
  return size == 0 || (file.Read(bytes.data(), size, done) && done == size);
}

std::optional<std::string> ReadStoredFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  return bytes;
}

// Whether the earlier log lists the record of earlier values.
bool ListsEarlierValues(const UninstallLog& log, const UninstallLogContents& earlierLog) {
  const std::vector<std::string>& files = earlierLog.Lines(uninstall_log_format::Section::AppFiles);
  return std::any_of(files.begin(), files.end(), [&log](const std::string& file) {
    return ::lstrcmpiA(file.c_str(), log.EarlierValuesPath().c_str()) == 0;
  });
}

// The values as they were before the earlier installation, when its log
// lists their record: they, not what that installation wrote, are what the
// uninstaller must put back.
void KeepEarlierValues(UninstallLog& log, const std::optional<std::string>& record) {
  if (!record) return;
  if (const std::optional<EarlierValues> values = ReadEarlierValues(*record)) log.KeepEarlierValues(*values);
}

int FailureText(InstallFailure::Kind kind) {
  switch (kind) {
    case InstallFailure::FileNotWritten: return message::FileNotWritten;
    case InstallFailure::ArchiveNotOpened: return message::ArchiveNotOpened;
    case InstallFailure::LogNotWritten: return message::LogNotWritten;
    case InstallFailure::BackupNotMade: return message::BackupNotMade;
  }
  return message::FailureUnexpected;
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const std::string& text, unsigned long& error) {
  const std::string folder = SplitAtLastBackslash(path).folder;
  char fresh[MAX_PATH];
  if (!::GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "log", 0, fresh)) {
    error = ::GetLastError();
    return false;
  }
  bool written = false;
  {
    UniqueHandle file(::CreateFileA(fresh, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD done = 0;
    written = file.IsValid() &&
              (text.empty() || (::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
                                done == text.size())) &&
              ::FlushFileBuffers(file.Get());
    error = written ? ERROR_SUCCESS : ::GetLastError();
    if (written && done != text.size()) error = ERROR_DISK_FULL;
  }
  if (written) {
    // A log the user made read-only must not keep the new one out.
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    written = ::MoveFileExA(fresh, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!written) error = ::GetLastError();
  }
  if (!written) ::DeleteFileA(fresh);
  if (!written && error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
  return written;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  unsigned long error = 0;
  if (!ReplaceFileWhole(path, text, error)) throw FileException(path, FileException::DiskFull);
}

// The handlers made so far, so that an error can end exactly those, and the
// journal of the run's changes.
struct InstallWorker::RunState {
  std::optional<InstallRollback> rollback;
  std::optional<ErrorLog> errorLog;
  std::optional<FileReplacer> replacer;
  std::unique_ptr<FileInstaller> files;

  InstallRollback* Rollback() { return rollback ? &*rollback : nullptr; }
  void EndFiles() {
    if (files) files->End();
  }
};

InstallWorker::InstallWorker(HWND page, SetupConfigCore& config, HWND overallBar, HWND stepBar, HWND statusText,
                             InstallWorkerOptions options)
    : page_(page), config_(config), controls_{overallBar, stepBar, statusText}, options_(std::move(options)) {}

InstallWorker::~InstallWorker() = default;

void InstallWorker::Run() {
  // Whatever happens, the page hears of the end: it waits for one of the
  // commands to close.
  Outcome outcome = Outcome::Done;
  RunState state;
  try {
    outcome = RunSequence(state);
  } catch (...) {
    escapedError_ = std::current_exception();
    failureMessage_ = DescribeFailure(escapedError_);
    outcome = Outcome::Failed;
  }
  if (outcome != Outcome::Done) TakeBack(state);
  if (outcome == Outcome::Failed && options_.reportFailure) {
    try {
      options_.reportFailure(failureMessage_, config_.ScreenMessage(message::FailureCaption));
    } catch (...) {
    }
  }
  int command = command::InstallDone;
  if (outcome == Outcome::Aborted) command = command::InstallAborted;
  if (outcome == Outcome::Failed) command = command::InstallFailed;
  endCommand_ = command;
  ::PostMessageA(page_, WM_COMMAND, command, 0);
}

ScreenText InstallWorker::DescribeFailure(std::exception_ptr failure) const {
  ScreenText text;
  try {
    std::rethrow_exception(failure);
  } catch (const InstallFailure& e) {
    text = config_.FormatScreenMessage(FailureText(e.What()), e.Path());
    text.Append("\n\n" + e.Reason(), kSystemCodePage);
  } catch (const FileException& e) {
    // The archive is the only file opened through this path.
    text = config_.FormatScreenMessage(message::ArchiveNotOpened, e.Name());
    text.Append(std::string("\n\n") + e.Message(), kSystemCodePage);
  } catch (...) {
    text = config_.ScreenMessage(message::FailureUnexpected);
  }
  text.Append("\n\n", kSystemCodePage);
  text.Append(config_.ScreenMessage(message::FailureTakenBack));
  return text;
}

void InstallWorker::Log(const ScreenText& line) const {
  if (!options_.logLine) return;
  try {
    options_.logLine(line);
  } catch (...) {
    // The log never ends the installation.
  }
}

void InstallWorker::TakeBack(RunState& state) {
  Log("Taking back every change this run made.");
  // Each step on its own: one failing must not keep the others from running.
  try {
    state.EndFiles();
  } catch (...) {
  }
  try {
    if (state.rollback) notTakenBack_ = state.rollback->Undo();
  } catch (...) {
  }
  for (const std::string& item : notTakenBack_) Log("Could not be put back: " + item);
  if (state.rollback) Log(notTakenBack_.empty() ? "Every change was taken back." : "The taking back is incomplete.");
  // Nothing this run did is left for the uninstaller, and no replacement
  // waits for the restart.
  if (uninstallLog_) uninstallLog_->Discard();
  SetRestartNeeded(false);
  config_.SetSkippedItemsLog(std::string());
}

UninstallLog& InstallWorker::MakeUninstallLog() {
  UninstallLog log = UninstallLog::NoOp();
  if (!dryRun_ && config_.GetVariableBool("EnableUninstaller")) {
    UninstallLogStart start;
    start.appDir = config_.AppDir();
    start.productName = config_.ProductName();
    if (config_.Language()) {
      start.dialogLines = UninstallDialogLines(*config_.Language());
      start.newerDialogLines = UninstallNewerDialogLines(*config_.Language());
    }
    start.dialogCodePage = config_.LanguageCodePage();
    if (const std::string* command = config_.BeforeUninstallCommand()) {
      std::string expanded = *command;
      config_.ExpandVariables(expanded);
      start.beforeUninstall = expanded;
    }
    log = UninstallLog::Recording(start);
    KeepEarlierRecord(log);
  }
  if (options_.keepUninstallLog) return options_.keepUninstallLog(std::move(log));
  ownUninstallLog_.emplace(std::move(log));
  return *ownUninstallLog_;
}

// Installing over an earlier installation of the product keeps its record:
// what it made is still the product's to remove. A record the registration
// authenticates is kept only when it is what the earlier run wrote: the
// folder may be writable by users who must not steer what the next
// uninstaller removes or puts back.
void InstallWorker::KeepEarlierRecord(UninstallLog& log) {
  const std::optional<std::string> earlier = ReadStoredFile(log.Path());
  if (!earlier) return;
  std::optional<UninstallLogContents> contents = ReadUninstallLog(*earlier);
  if (!contents || !IsLogOfProduct(*contents, config_.ProductName())) return;
  const bool listsValues = ListsEarlierValues(log, *contents);
  const std::optional<std::string> values =
      listsValues ? ReadStoredFile(log.EarlierValuesPath()) : std::optional<std::string>();
  const LogDigests digests = ReadLogDigests(UninstallRegistrationKey(config_.ProductName()));
  if (digests.Any()) {
    std::string problem = StoredLogProblem(digests.setupLog, earlier, "setup.log");
    if (problem.empty() && listsValues)
      problem = StoredLogProblem(digests.earlierValues, values, kEarlierValuesFileName);
    if (!problem.empty()) {
      Log("The earlier installation's record is not kept: " + problem + ".");
      return;
    }
  }
  KeepEarlierValues(log, values);
  log.KeepEarlier(std::move(*contents));
}

InstallWorker::Outcome InstallWorker::RunSequence(RunState& state) {
  std::uint32_t total = 0;
  for (const char* section : kRecordSections) total += static_cast<std::uint32_t>(config_.CountScriptLines(section));
  SetBarRange(controls_.overallBar, total);
  SetStatusText(controls_.statusText, "");

  dryRun_ = config_.GetVariableBool("Imitation");
  config_.SetSkippedItemsLog(std::string());
  // The journal reaches the disk before the first change does.
  if (!dryRun_) state.rollback.emplace(JournalStart{JournalRun::Install, config_.ProductName()});
  InstallRollback* rollback = state.Rollback();
  uninstallLog_ = &MakeUninstallLog();
  UninstallLog& log = *uninstallLog_;
  state.errorLog.emplace(log, config_.AppDir());
  ErrorLog& errors = *state.errorLog;
  errors_ = &errors;

  // The archive is opened in a dry run too, so that a missing one shows.
  const SystemFamily family = options_.family ? *options_.family : CurrentSystemFamily();
  state.replacer.emplace(config_, options_.inUsePrompt, family,
                         options_.windowsFolder.empty() ? WindowsFolder() : options_.windowsFolder, rollback);
  const std::string archive = options_.archivePath.empty() ? config_.ArchivePath() : options_.archivePath;
  try {
    state.files = std::make_unique<FileInstaller>(log, errors, controls_, *state.replacer, archive,
                                                  options_.regsvr32Path, rollback);
  } catch (const FileException&) {
    throw InstallFailure(InstallFailure::ArchiveNotOpened, archive, SystemErrorText(ERROR_FILE_NOT_FOUND));
  }
  FolderHandler folders(log, rollback);
  FontHandler fonts(*state.files, log, errors, family == SystemFamily::NT, rollback);

  const auto abort = [] { return Outcome::Aborted; };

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

  RegistryHandler registry(log, errors, rollback);
  if (!ProcessSection(registry, "REGISTRY_ENTRIES")) return abort();
  FileTypeHandler fileTypes(registry);
  if (!ProcessSection(fileTypes, "FILE_TYPES")) return abort();
  {
    ShortcutHandler shortcuts(config_, log, errors, controls_.statusText, rollback);
    if (!ProcessSection(shortcuts, "SHORTCUTS")) return abort();
  }
  IniFileHandler iniFiles(rollback);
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
      for (const std::string& row : UninstallRegistrationDetailRows(config_.ProductName(), RegistrationDetails(log)))
        registry.ApplyRow(row);
      Log("Registered in the list of installed programs: " + config_.ProductName());
    }
    registry.SetRecordingMode(RegistryHandler::kRecordNewKeys);
  }

  SetStatusText(controls_.statusText, "");
  // A Cancel confirmed while the last rows ran still takes the run back;
  // an open exit question is waited for.
  config_.WaitWhilePauseRequested();
  if (config_.AbortRequested()) return abort();
  WriteLogs(state);
  // The one point where the run is kept or stopped, decided under the
  // page's lock: a Cancel confirmed after it finds the run complete.
  if (!config_.CommitRun()) return abort();
  if (rollback) rollback->Commit();
  if (!dryRun_) Log("Every change is kept.");
  ::ShowWindow(page_, SW_HIDE);
  state.EndFiles();
  // A dry run starts no program: what it would start may change anything.
  if (dryRun_) {
    if (config_.AfterInstallCommand()) Log("Dry run: the after-install program is not run.");
  } else {
    RunAfterInstallProgram(config_);
  }
  return Outcome::Done;
}

UninstallRegistrationDetails InstallWorker::RegistrationDetails(const UninstallLog& log) const {
  UninstallRegistrationDetails details;
  details.version = config_.GetVariable("ProductVersion");
  details.publisher = config_.GetVariable("CompanyName");
  details.icon = config_.GetVariable("AddRemoveProgramsIcon");
  details.appDir = config_.AppDir();
  details.aboutUrl = config_.GetVariable("ProductURL");
  details.helpUrl = details.aboutUrl;
  std::vector<std::string> files;
  for (const auto section :
       {UninstallLog::Section::AppFiles, UninstallLog::Section::SharedFiles, UninstallLog::Section::StdFiles})
    for (const std::string& file : log.Entries(section)) files.push_back(file);
  details.estimatedSizeKb = EstimatedSizeKb(files, [](const std::string& path) -> std::optional<std::uint64_t> {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  });
  SYSTEMTIME today{};
  ::GetLocalTime(&today);
  details.installDate = InstallDateText(today.wYear, today.wMonth, today.wDay);
  return details;
}

void InstallWorker::WriteLogs(RunState& state) {
  // error.log first, so that setup.log lists it for the uninstaller.
  const auto write = [&state](const std::string& path, const std::string& text) {
    if (state.rollback) state.rollback->BeforeFileWrite(path);
    unsigned long error = 0;
    if (!ReplaceFileWhole(path, text, error))
      throw InstallFailure(InstallFailure::LogNotWritten, path, SystemErrorText(error));
  };
  ErrorLog& errors = *state.errorLog;
  const bool skipped = !errors.Messages().empty();
  errors.Flush(write);
  if (skipped) {
    config_.SetSkippedItemsLog(errors.Path());
    Log("Written: " + errors.Path());
  }
  const bool scrambled = !config_.GetVariableBool("TextLogFileFormat");
  std::string setupLogDigest;
  std::string earlierValuesDigest;
  uninstallLog_->Write([&](const std::string& path, std::string text) {
    // Scrambled in memory: the file never holds the readable text.
    if (scrambled) uninstall_log_format::ScrambleLog(text);
    write(path, text);
    // The texts beside the log steer nothing and are not digested.
    if (path == uninstallLog_->Path()) setupLogDigest = Sha256Hex(text);
    if (path == uninstallLog_->EarlierValuesPath()) earlierValuesDigest = Sha256Hex(text);
  });
  if (uninstallLog_->Path().empty() || dryRun_ || !config_.GetVariableBool("EnableUninstaller")) return;
  Log("Written: " + uninstallLog_->Path());
  if (!uninstallLog_->IsWritten() || config_.ProductName().empty()) return;
  RecordLogDigests(state, setupLogDigest, earlierValuesDigest);
}

// Into the registration the run has just written, so that the uninstaller
// can tell the logs from ones changed since. Journaled like every value:
// a run taken back puts the earlier installation's digests back.
void InstallWorker::RecordLogDigests(RunState& state, const std::string& setupLog, const std::string& earlierValues) {
  const std::string key = UninstallRegistrationKey(config_.ProductName());
  if (state.rollback) {
    state.rollback->BeforeValueWrite(RegistryHive::LocalMachine, key, std::string(kSetupLogDigestValue));
    state.rollback->BeforeValueWrite(RegistryHive::LocalMachine, key, std::string(kEarlierValuesDigestValue));
  }
  unsigned long error = 0;
  if (!WriteLogDigests(key, setupLog, earlierValues, error))
    throw InstallFailure(InstallFailure::LogNotWritten, "HKLM\\" + key, SystemErrorText(error));
  Log("Digests of the uninstall records kept in HKLM\\" + key);
}

bool InstallWorker::ProcessSection(RecordHandler& handler, const char* section) {
  const std::size_t count = config_.CountScriptLines(section);
  SetBarRange(controls_.stepBar, static_cast<std::uint32_t>(count));
  const std::string_view name(section);
  const bool createDesktopIcon = config_.GetVariableBool("CreateDesktopIcon");
  const bool createQuickLaunchIcon = config_.GetVariableBool("CreateQuickLaunchIcon");
  const InstallStep step = StepOfSection(name);
  ScreenText stepText = *step.variable ? config_.GetScreenText(step.variable) : ScreenText();
  if (stepText.Empty()) stepText = ScreenText(step.english);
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
      const ScreenText status = StatusLine(stepText, RowItem(name, row));
      SetStatusText(controls_.statusText, status);
      ScreenText logged = status;
      if (!dryRun_) {
        const std::size_t errorsBefore = errors_ ? errors_->Messages().size() : 0;
        handler.ApplyRow(row);
        if (errors_ && errors_->Messages().size() > errorsBefore)
          logged.Append(": not done: " + errors_->Messages().back(), kSystemCodePage);
        else
          logged.Append(": done", kSystemCodePage);
        Log(logged);
        if (config_.AbortRequested()) return false;
      } else {
        logged.Append(": dry run, nothing changed", kSystemCodePage);
        Log(logged);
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
