#include "uninstall/uninstall_program.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/journal_store.h"
#include "engine/log_digests_store.h"
#include "support/admin_mutex.h"
#include "support/binary_file.h"
#include "support/files_in_use.h"
#include "support/product_lock.h"
#include "support/run_log.h"
#include "support/safe_libraries.h"
#include "support/session_restart.h"
#include "support/system_folders.h"
#include "support/wide_text.h"
#include "support/win_handles.h"
#include "engine/uninstall_log_format.h"
#include "uninstall/confirm_dialog.h"
#include "uninstall/left_behind.h"
#include "uninstall/ownership_rules.h"
#include "uninstall/plan_runner.h"
#include "uninstall/progress_dialog.h"
#include "uninstall/removal_plan.h"
#include "uninstall/removal_rules.h"
#include "uninstall/self_removal.h"
#include "uninstall/report_dialog.h"
#include "uninstall/shared_file_prompt.h"
#include "uninstall/system_removal.h"
#include "engine/uninstall_log.h"
#include "uninstall/uninstall_log_check.h"
#include "uninstall/uninstall_switches.h"

namespace {

// Before the log is read there are no texts in the user's language.
constexpr char kCaption[] = "Uninstall";
constexpr char kLogName[] = "setup.log";
// setup.log is a few kilobytes; anything this large is not one.
constexpr std::uint32_t kLargestLog = 16u * 1024 * 1024;

void ShowProblem(const std::string& text) {
  ::MessageBoxA(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Where the run's problems and steps go: a quiet run shows no window and
// tells only its log; an interactive one shows its messages, and logs too
// when -l asks for it.
class RunOutput {
public:
  RunOutput(bool quiet, RunLog* log) : quiet_(quiet), log_(log) {}

  bool Quiet() const { return quiet_; }
  void Problem(const std::string& text) const {
    Note("Error: " + text);
    if (!quiet_) ShowProblem(text);
  }
  void Note(const std::string& text) const {
    if (log_) log_->Line(text);
  }
  // A quiet run's default log, once the product is known.
  void OpenDefaultLog(const std::string& product) const {
    if (log_ && !log_->IsOpen()) log_->OpenInTemporaryFolder("Uninstall", product);
  }

private:
  bool quiet_;
  RunLog* log_;
};

// The paths that wait for the next restart (not those that go as soon as
// the uninstaller has ended).
std::vector<std::string> WaitingForRestart(const RestartSchedule& schedule) {
  std::vector<std::string> waiting;
  for (const std::string& path : schedule.Paths()) {
    bool afterExit = false;
    for (const std::string& soon : schedule.AfterExit()) afterExit = afterExit || soon == path;
    if (!afterExit) waiting.push_back(path);
  }
  return waiting;
}

// The removal without a window: the shared-file question is answered Keep,
// the safe answer, and each step is logged as it is carried out.
void RunRemovalQuietly(PlanRunner& runner, const RunOutput& output) {
  while (!runner.Finished()) {
    const std::vector<std::string> line = DryRunLines({runner.NextStep()});
    if (!line.empty()) output.Note(line.front());
    runner.RunNextStep();
  }
}
enum class LogRead { Read, Unreadable, TooLarge };

// The whole file. A file too large to be a log is not read at all.
LogRead ReadWholeFile(const std::string& path, std::string& bytes) {
  BinaryFile file;
  if (!file.Open(path, BinaryFile::ReadExisting)) return LogRead::Unreadable;
  std::uint32_t size = 0;
  if (!file.GetSize(size)) return LogRead::Unreadable;
  if (size > kLargestLog) return LogRead::TooLarge;
  bytes.assign(size, '\0');
  std::uint32_t done = 0;
  return size == 0 || (file.Read(bytes.data(), size, done) && done == size) ? LogRead::Read : LogRead::Unreadable;
}

// The record of earlier values beside the log, read once, so that what is
// checked is what is used; nothing when the log does not list it or it
// cannot be read.
struct EarlierRecord {
  bool listed = false;
  std::optional<std::string> bytes;
};

EarlierRecord ReadEarlierRecordBeside(const UninstallLogContents& log, const std::string& folder) {
  const std::string path = folder + "\\" + std::string(kEarlierValuesFileName);
  const std::vector<std::string>& files = log.Lines(uninstall_log_format::Section::AppFiles);
  EarlierRecord record;
  record.listed =
      std::any_of(files.begin(), files.end(), [&](const std::string& file) { return SamePath(file, path); });
  std::string bytes;
  if (record.listed && ReadWholeFile(path, bytes) == LogRead::Read) record.bytes = std::move(bytes);
  return record;
}

// The values as they were before the installation, from that record.
// Without it (an older installation, or a record that cannot be read)
// every listed value is deleted, as before.
EarlierValues EarlierValuesOf(const EarlierRecord& record) {
  if (!record.bytes) return EarlierValues();
  std::optional<EarlierValues> values = ReadEarlierValues(*record.bytes);
  return values ? std::move(*values) : EarlierValues();
}

// COMMON's lines, and after them the newer texts the installation stored
// beside setup.log in its language (only when setup.log lists that file):
// a key given in both takes the newer text.
std::vector<std::string> TextLinesOf(const UninstallLogContents& log, const std::string& folder) {
  std::vector<std::string> lines = log.Lines(uninstall_log_format::Section::Common);
  const std::string path = folder + "\\" + std::string(uninstall_log_format::kUninstallTextsFileName);
  const std::vector<std::string>& files = log.Lines(uninstall_log_format::Section::AppFiles);
  if (std::none_of(files.begin(), files.end(), [&](const std::string& file) { return SamePath(file, path); }))
    return lines;
  std::string bytes;
  if (ReadWholeFile(path, bytes) != LogRead::Read) return lines;
  for (std::string& line : ReadUninstallTextLines(std::move(bytes))) lines.push_back(std::move(line));
  return lines;
}

// The registration of this uninstaller and the digests it keeps. It is
// found by the program it starts, not by the name the log gives, which
// whoever changed the log could have changed too. No digests: an
// installation by an earlier version of the installer, removed as before.
struct Registration {
  std::optional<std::string> key;
  LogDigests digests;
};

Registration FindOwnRegistration(const std::string& selfPath, const RunOutput& output) {
  Registration registration;
  registration.key = FindRegistrationOf(selfPath);
  if (!registration.key) {
    output.Note("No registration in the list of installed programs starts this uninstaller.");
    return registration;
  }
  registration.digests = ReadLogDigests(*registration.key);
  if (!registration.digests.Any())
    output.Note("The registration HKLM\\" + *registration.key + " keeps no digests of the uninstall records.");
  return registration;
}

// Why the records differ from what the installation wrote; empty when they
// do not, or when there are no digests to compare with.
std::string RecordsProblem(const LogDigests& digests, const std::string& logBytes, const EarlierRecord& earlier) {
  if (!digests.Any()) return std::string();
  std::string problem = StoredLogProblem(digests.setupLog, logBytes, kLogName);
  if (problem.empty() && earlier.listed)
    problem = StoredLogProblem(digests.earlierValues, earlier.bytes, kEarlierValuesFileName);
  return problem;
}

// An installation of the product cut off before it ended is taken back
// before the records are read: it may have left them half changed. The
// product is the registration's name; without a registration no
// installation of it can have been under way.
void TakeBackCutOffInstallation(const Registration& registration, const RunOutput& output) {
  if (!registration.key) return;
  const std::string product = registration.key->substr(registration.key->rfind('\\') + 1);
  // A running setup.exe holds the lock: its journal is not a cut-off one,
  // and the lock taken before the removal says that it runs.
  const ProductLock lock = ProductLock::Take(product);
  if (lock.TakenElsewhere()) return;
  const InterruptedRun taken = TakeBackInterruptedRun(product);
  if (!taken.found) return;
  output.Note("An installation of " + product + " was cut off before it ended; its " + std::to_string(taken.changes) +
              " journaled changes are taken back.");
  for (const std::string& item : taken.notTakenBack) output.Note("Could not be put back: " + item);
  if (output.Quiet()) return;
  std::string text = "An installation of " + product +
                     " was cut off before it ended. Its changes have been undone; the removal goes on.";
  if (!taken.notTakenBack.empty()) {
    text += "\n\nThese could not be put back:";
    for (const std::string& item : taken.notTakenBack) text += "\n" + item;
  }
  ::MessageBoxA(nullptr, text.c_str(), kCaption,
                MB_OK | MB_SETFOREGROUND | (taken.notTakenBack.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
}

std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = {};
  return ::SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) ? std::string(path) : std::string();
}

// The places whose contents the removal may touch, from the system, not
// from the log.
OwnPlaces PlacesOf(const std::string& appFolder) {
  OwnPlaces places;
  places.appFolder = appFolder;
  for (const int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU,
                          CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTUP, CSIDL_COMMON_STARTUP})
    places.linkFolders.push_back(ShellFolder(csidl));
  const std::string appData = ShellFolder(CSIDL_APPDATA);
  if (!appData.empty()) {
    places.linkFolders.push_back(appData + "\\Microsoft\\Internet Explorer\\Quick Launch");
    places.madeChains.push_back({appData, places.linkFolders.back()});
  }
  places.systemFolders = {SystemFolder(), ShellFolder(CSIDL_FONTS), ShellFolder(CSIDL_PROGRAM_FILES_COMMON)};
  return places;
}

// Held for the whole run. A second uninstaller for the same log (a double
// click) must not run the removal too: every shared count would be let go
// of twice, and another program's files could go with them.
UniqueHandle TakeRunLock(const std::string& logPath, bool& alreadyRunning) {
  UniqueHandle lock;
  alreadyRunning = TakeAdminMutex(RunLockName(logPath), lock) == AdminMutexOutcome::TakenElsewhere;
  return lock;
}

void InitialiseProgressBars() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_PROGRESS_CLASS;
  ::InitCommonControlsEx(&controls);
}

// A dry run: the plan a real run would carry out, shown and nothing more.
int ShowDryRun(HINSTANCE instance, const UninstallTexts& texts, const std::vector<RemovalStep>& plan) {
  Report report;
  report.heading = ScreenText("Trial run: nothing has been changed. Removing " +
                              (texts.applicationName.empty() ? std::string("the program") : texts.applicationName) +
                              " would carry out these steps:");
  for (const std::string& line : DryRunLines(plan)) report.lines.emplace_back(line);
  ShowReport(instance, texts, report);
  return kExitDryRun;
}

// The last window when something stayed: what waits for the restart and
// what could not be removed, and the restart when anything waits. Only a
// Yes restarts; then what was to go after the uninstaller's end goes at
// the restart instead.
void ReportWhatWasLeft(HINSTANCE instance, const UninstallTexts& texts, const PlanRunner& runner,
                       SessionRestart& restart) {
  const LeftBehind left = runner.Left();
  if (left.Empty()) {
    RemoveAfterExit(runner.Schedule().AfterExit());
    return;
  }
  Report report;
  report.heading = texts.Shown(texts.leftHeading);
  report.lines = LeftBehindLines(texts, left);
  if (!left.atRestart.empty()) {
    report.question = texts.Shown(texts.restartQuestion);
    report.yes = texts.Shown(texts.yes);
    report.no = texts.Shown(texts.no);
  }
  if (!ShowReport(instance, texts, report) || report.question.Empty()) {
    RemoveAfterExit(runner.Schedule().AfterExit());
    return;
  }
  RestartSchedule atRestart;
  for (const std::string& path : runner.Schedule().AfterExit()) atRestart.Schedule(path);
  restart.Restart();
}

int RefuseChangedRecords(const RunOutput& output, const std::string& path, const std::string& problem) {
  output.Problem("The uninstall record " + path +
                 " does not match the one kept when the program was installed: " + problem +
                 ". The uninstaller does not act on a changed record, as it could remove or change things that "
                 "are not the program's.\n\nNothing has been changed. Install the program again into the same "
                 "folder, then remove it.");
  return kExitRecordsChanged;
}

int Uninstall(HINSTANCE instance, const UninstallSwitches& switches, const RunOutput& output, SessionRestart& restart) {
  const std::string selfPath = RunningProgramPath();
  const std::string folder = SplitAtLastBackslash(selfPath).folder;
  if (folder.empty()) {
    output.Problem("The uninstaller cannot tell which folder it was started from. Nothing has been changed.");
    return kExitUnusableLog;
  }
  // The log lies beside the uninstaller, wherever it is started from.
  const std::string logPath = folder + "\\" + kLogName;
  // Leave the program's folder, so that this process does not keep it
  // from being removed.
  const std::string systemFolder = SystemFolder();
  if (!systemFolder.empty()) ::SetCurrentDirectoryA(systemFolder.c_str());

  bool alreadyRunning = false;
  const UniqueHandle runLock = TakeRunLock(logPath, alreadyRunning);
  if (alreadyRunning) {
    output.Problem(
        "The uninstaller is already running for this program. Finish it first.\n\nNothing has been changed.");
    return kExitAlreadyRunning;
  }

  Registration registration = FindOwnRegistration(selfPath, output);
  TakeBackCutOffInstallation(registration, output);
  // The taking back may have put the earlier digests back.
  if (registration.key) registration.digests = ReadLogDigests(*registration.key);
  const LogDigests& digests = registration.digests;
  std::string bytes;
  switch (ReadWholeFile(logPath, bytes)) {
    case LogRead::Read: break;
    case LogRead::TooLarge:
      output.Problem("The uninstall log " + logPath + " cannot be used: the file is too large to be an uninstall log." +
                     "\n\nNothing has been changed.");
      return kExitUnusableLog;
    case LogRead::Unreadable:
      output.Problem("The uninstall log " + logPath + " cannot be read.\n\nNothing has been changed.");
      return kExitUnusableLog;
  }
  std::string text = bytes;
  uninstall_log_format::UnscrambleLog(text);
  const unsigned codePage = uninstall_log_format::LogDialogCodePage(text);
  // A damaged log is named as such; a well-formed one that is not what
  // the installation wrote is refused before any of it is used.
  const CheckedLog log = CheckUninstallLog(bytes);
  if (!log.contents) {
    output.Problem("The uninstall log " + logPath + " cannot be used: " + log.problem +
                   ".\n\nNothing has been changed.");
    return kExitUnusableLog;
  }
  const std::string changed = RecordsProblem(digests, bytes, EarlierRecord{});
  if (!changed.empty()) return RefuseChangedRecords(output, logPath, changed);

  UninstallTexts texts = UninstallTextsFromCommon(TextLinesOf(*log.contents, folder));
  // A code page this system cannot convert reads as the system's, as
  // every log did before it named one.
  if (CodePageInstalled(codePage)) texts.codePage = codePage;
  output.OpenDefaultLog(texts.applicationName);
  output.Note("Uninstall log: " + logPath + ", product: " + texts.applicationName);
  const EarlierRecord earlier = ReadEarlierRecordBeside(*log.contents, folder);
  const std::string recordChanged = RecordsProblem(digests, bytes, earlier);
  if (!recordChanged.empty())
    return RefuseChangedRecords(output, folder + "\\" + std::string(kEarlierValuesFileName), recordChanged);
  OwnPlan own = KeepOwnSteps(BuildRemovalPlan(*log.contents, logPath, selfPath, EarlierValuesOf(earlier)),
                             WithRecordedFolders(PlacesOf(folder), *log.contents),
                             [](const std::string& path) { return ReadSharedCount(path).has_value(); });
  for (const std::string& refused : own.refused) output.Note("Not the installation's own, left as it is: " + refused);
  std::vector<RemovalStep> plan = std::move(own.steps);
  if (registration.key) AddRecordDigestSteps(plan, *registration.key);
  if (switches.dryRun && output.Quiet()) {
    output.Note("Dry run: nothing has been changed. Removing would carry out these steps:");
    for (const std::string& line : DryRunLines(plan)) output.Note(line);
    return kExitDryRun;
  }
  if (switches.dryRun) return ShowDryRun(instance, texts, plan);
  // Held until the end: no setup.exe of the product may install while its
  // files are being removed, nor may this start while one installs.
  const ProductLock productLock = ProductLock::Take(texts.applicationName);
  if (productLock.TakenElsewhere()) {
    output.Problem("Another installation or removal of " + texts.applicationName +
                   " is in progress. Wait until it has finished, then start the uninstaller again." +
                   "\n\nNothing has been changed.");
    return kExitAnotherInstallationRuns;
  }
  if (!output.Quiet()) {
    InitialiseProgressBars();
    if (!ConfirmRemoval(instance, texts)) {
      output.Note("The user chose not to remove the program.");
      return kExitDeclined;
    }
  }
  // Before anything changes, the before-uninstall program included. A
  // quiet removal asks nobody: held files go at the next restart.
  const InUseSettlement inUse = SettleFilesInUseBeforeRemoval(texts, plan, [&](const ScreenText& question) {
    if (output.Quiet()) {
      output.Note("A running program holds files of the installation; they are removed at the next restart.");
      return InUseChoice::Ignore;
    }
    return AskAboutFilesInUse(nullptr, question, texts.Shown(texts.inUseTitle));
  });
  if (inUse.cancelled) {
    output.Note("The user chose to leave the removal while files were in use.");
    return kExitDeclined;
  }

  PlanRunner runner(std::move(plan), [&](const std::string& path) {
    if (!output.Quiet()) return AskAboutSharedFile(instance, ProgressWindow(), texts, path);
    output.Note("Shared file no other program counts on any more, kept: " + path);
    return SharedAnswer::Keep;
  });
  runner.NoteRefused(own.refused);
  if (!runner.RunBeforeUninstall()) {
    const std::string failure = "The program that prepares the removal reported a failure. Nothing has been removed.";
    output.Note("Error: " + failure);
    if (!output.Quiet())
      ShowMessageBox(nullptr, ScreenText(failure), texts.Shown(texts.title), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return kExitPreparationFailed;
  }
  if (output.Quiet()) {
    RunRemovalQuietly(runner, output);
    const std::vector<std::string> waiting = WaitingForRestart(runner.Schedule());
    for (const std::string& path : waiting) output.Note("Removed at the next restart: " + path);
    RemoveAfterExit(runner.Schedule().AfterExit());
    // What stays for good is a failure to a deployment tool, whatever waits
    // for the restart besides.
    if (!runner.Left().notRemoved.empty()) return kExitQuietNotAll;
    if (!waiting.empty()) return kExitRestartRequired;
  } else {
    RunRemovalWithProgress(instance, texts, runner);
    ReportWhatWasLeft(instance, texts, runner, restart);
  }
  return runner.LeftSomething() ? kExitNotAll : kExitRemoved;
}

// Opens the log -l names, or for a quiet run without one nothing yet: its
// default log is made once the product is known. False when the named log
// cannot be written.
bool OpenNamedLog(RunLog& log, const std::optional<std::string>& name) {
  if (!name) return true;
  return *name == "-" ? log.OpenStandardOutput() : log.OpenFile(*name);
}

int Run(HINSTANCE instance, const UninstallSwitches& switches, RunLog* log) {
  const RunOutput output(switches.quiet, log);
  // An unknown switch may have been meant as a trial, so nothing at all
  // happens on it.
  if (!switches.unknown.empty()) {
    output.OpenDefaultLog("");
    output.Problem(UnknownSwitchesMessage(switches.unknown));
    return kExitUnknownSwitch;
  }
  try {
    WindowsRestart restart;
    return Uninstall(instance, switches, output, restart);
  } catch (const std::exception& failure) {
    output.Problem(std::string("The removal stopped: ") + failure.what());
  } catch (...) {
    output.Problem("The removal stopped because of an unexpected failure.");
  }
  return kExitFailure;
}

}  // namespace

InUseSettlement SettleFilesInUseBeforeRemoval(const UninstallTexts& texts, const std::vector<RemovalStep>& plan,
                                              const std::function<InUseChoice(const ScreenText& question)>& ask) {
  // Shared files that another program still counts on stay anyway.
  std::vector<std::string> files;
  for (const std::string& path : FilesToCheckForUse(plan)) {
    const std::optional<std::int64_t> count = ReadSharedCount(path);
    if (!count || SharedCountAfterRelease(count) == 0) files.push_back(path);
  }
  return SettleFilesInUse([&] { return FilesInUse(files); },
                          [&](const std::vector<std::string>& held) { return ask(InUseQuestion(texts, held)); });
}

int RunUninstaller(HINSTANCE instance, const std::vector<std::string>& arguments) {
  RestrictDllSearchPath();
  bool quiet = false;
  try {
    // The uninstaller's own copy, started to remove it after its end,
    // carries a request of its own; it is not a user's switch.
    if (RunAfterExitRemoval(arguments)) return kExitRemoved;
    const UninstallSwitches switches = ParseUninstallSwitches(arguments);
    quiet = switches.quiet;
    if (!switches.quiet && !switches.logFile) return Run(instance, switches, nullptr);

    RunLog log;
    const char* commandLine = ::GetCommandLineA();
    log.Line(std::string(switches.quiet ? "Uninstall started quietly: " : "Uninstall started: ") +
             (commandLine ? commandLine : ""));
    if (!OpenNamedLog(log, switches.logFile)) {
      if (!switches.quiet)
        ShowProblem("The uninstaller cannot write its log " + *switches.logFile + ".\n\nNothing has been changed.");
      return kExitLogNotWritten;
    }
    const int code = Run(instance, switches, &log);
    if (!log.IsOpen()) log.OpenInTemporaryFolder("Uninstall", "");
    log.Line("Uninstall ended with exit code " + std::to_string(code) + ".");
    return code;
  } catch (const std::exception& failure) {
    if (!quiet) ShowProblem(std::string("The removal stopped: ") + failure.what());
  } catch (...) {
    if (!quiet) ShowProblem("The removal stopped because of an unexpected failure.");
  }
  return kExitFailure;
}
