// The installation sequence on its own thread, driving a stand-in progress
// page: a whole run, the dry run, the error log, the error and abort ends,
// and a cancel in the middle of a long run.
#include "engine/install_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <windows.h>
#include <shlwapi.h>

#include <optional>
#include <string>
#include <vector>

#include "core/config/restart_needed.h"
#include "engine/uninstall_log_reader.h"
#include "engine_test_support.h"
#include "scratch_folder.h"
#include "engine/install_failure.h"
#include "support/file_exception.h"

namespace {

namespace fmt = uninstall_log_format;

class Prompt : public FileInUsePrompt {
public:
  explicit Prompt(InUseAnswer answer) : answer_(answer) {}
  InUseAnswer Ask(const std::string&) override {
    ++asked;
    return answer_;
  }
  int asked = 0;

private:
  InUseAnswer answer_;
};

// A scratch folder as AppDir with setup.zip copied into it as the current
// folder, so that the worker opens the archive by its bare name.
class WorkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(::CopyFileA(TestArchivePath().c_str(), source_.Child("setup.zip").c_str(), FALSE));
    inSource_.emplace(source_.Path());
    SetRestartNeeded(false);
  }
  void TearDown() override { inSource_.reset(); }

  std::string App(const std::string& name) const { return app_.Child(name); }

  // Runs the worker to its end; returns the command the page got.
  int Run(ScriptConfig& config, InstallWorkerOptions options = {}, DWORD timeoutMs = 60000) {
    InstallWorker worker(host_.Page(), config, host_.OverallBar(), host_.StepBar(), host_.Status(), std::move(options));
    worker.Start();
    const int done = host_.PumpUntilDone(timeoutMs);
    worker.Join();
    escaped_ = worker.EscapedError();
    if (worker.RunUninstallLog()) logEntries_ = worker.RunUninstallLog()->Entries(fmt::Section::AppFiles);
    return done;
  }

  ScratchFolder source_;
  ScratchFolder app_;
  ProgressHost host_;
  std::optional<CurrentFolderScope> inSource_;
  std::exception_ptr escaped_;
  std::vector<std::string> logEntries_;
};

std::string FullScript(const std::string& app, const std::string& shared, const std::string& system) {
  return CrLf({"[SETUP_INFO]", "EnableUninstaller=Yes", "TextLogFileFormat=Yes", "[APPLICATION_FOLDERS]",
               ("%AppDir%\\Data\\Cache"), "[APPLICATION_FILES]", "1,Docs/ReadMe.txt,%AppDir%\\readme.txt,0,0",
               "1,Lib/Version5.dll,%AppDir%\\bin\\main.dll,0,0", "[SHARED_FOLDERS]", ("x")}) +
         CrLf({"[SHARED_FILES]", ("1,Old.txt," + shared + "\\common.txt,0,0").c_str(), "[SYSTEM_FOLDERS]",
               "[SYSTEM_FILES]", ("1,New.txt," + system + "\\system.txt,0,0").c_str(), "[REGISTRY_ENTRIES]",
               "key,HKLM,SOFTWARE\\PixoraEngineTest", "[SHORTCUTS]", "s,%Desktop%\\App,%AppDir%\\readme.txt"});
}

TEST_F(WorkerTest, InstallsFoldersAndFilesOfEveryGroupAndWritesSetupLog) {
  ScratchFolder shared;
  ScratchFolder system;
  std::string script = FullScript(app_.Path(), shared.Path(), system.Path());
  // The SHARED_FOLDERS row "x" above is a placeholder: replace it by a real folder.
  script.replace(script.find("[SHARED_FOLDERS]\r\nx\r\n"), std::string("[SHARED_FOLDERS]\r\nx\r\n").size(),
                 "[SHARED_FOLDERS]\r\n" + shared.Child("Sub") + "\r\n");
  ScriptConfig config(script, app_.Path());
  // The desktop shortcut and the product's registration go where the test
  // can find them and take them away again.
  config.SetVariable("Desktop", App("Desktop"));
  config.SetVariable("ProductName", "PixoraEngineWorkerTest");
  EXPECT_EQ(Run(config, {}), command::InstallDone);
  EXPECT_FALSE(escaped_);
  ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\PixoraEngineTest");
  ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PixoraEngineWorkerTest");

  EXPECT_EQ(ReadFileBytes(App("readme.txt")).substr(0, 16), "Read me first.\r\n");
  EXPECT_NE(ReadFileBytes(App("bin\\main.dll")), "<missing>");
  EXPECT_EQ(ReadFileBytes(shared.Child("common.txt")), "old text from the archive\r\n");
  EXPECT_EQ(ReadFileBytes(system.Child("system.txt")), "new text from the archive\r\n");
  EXPECT_TRUE(FolderExists(App("Data\\Cache")));
  EXPECT_TRUE(FolderExists(shared.Child("Sub")));
  // Eight rows in all, each stepped once.
  EXPECT_EQ(host_.BarPosition(host_.OverallBar()), 8);
  EXPECT_FALSE(host_.PageVisible());
  EXPECT_EQ(ReadFileBytes(App("error.log")), "<missing>");

  const auto contents = ReadUninstallLog(ReadFileBytes(App("setup.log")));
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->Lines(fmt::Section::AppFiles),
            (std::vector<std::string>{App("setupreg.log"), App("Desktop\\App.lnk"), App("bin\\main.dll"),
                                      App("readme.txt"), App("setup.log")}));
  EXPECT_EQ(contents->Lines(fmt::Section::SharedFiles), std::vector<std::string>{shared.Child("common.txt")});
  EXPECT_EQ(contents->Lines(fmt::Section::StdFiles), std::vector<std::string>{system.Child("system.txt")});
  EXPECT_EQ(contents->Lines(fmt::Section::AppDir),
            (std::vector<std::string>{App("bin"), App("Data\\Cache"), App("Data")}));
  EXPECT_EQ(contents->Lines(fmt::Section::AppFolders), (std::vector<std::string>{App("Desktop"), shared.Child("Sub")}));

  const std::vector<std::string>& texts = host_.StatusTexts();
  // Every row names its step and item.
  const std::vector<std::string> expected = {"",
                                             "Creating folders: " + App("Data\\Cache"),
                                             "Copying files: " + App("readme.txt"),
                                             "Copying files: " + App("bin\\main.dll"),
                                             "Creating folders: " + shared.Child("Sub"),
                                             "Copying files: " + shared.Child("common.txt"),
                                             "Copying files: " + system.Child("system.txt"),
                                             "Writing registry entries: HKLM\\SOFTWARE\\PixoraEngineTest",
                                             "Create shortcuts",
                                             "Creating shortcuts: " + App("Desktop\\App"),
                                             "",
                                             ""};
  EXPECT_EQ(texts, expected);
}

TEST_F(WorkerTest, StepBarCountsSectionRowsAndTheBlocksOfEachFile) {
  ScriptConfig config(CrLf({"[APPLICATION_FOLDERS]", "%AppDir%\\A", "%AppDir%\\B", "[APPLICATION_FILES]",
                            "1,Big.bin,%AppDir%\\big.bin,0,0"}),
                      app_.Path());
  EXPECT_EQ(Run(config), command::InstallDone);
  // 100000 bytes are seven blocks of at most 16384 bytes.
  const std::vector<std::string> blocks(7, "stepit");
  std::vector<std::string> expected = {"range 2", "step 1", "stepit",       "stepit",
                                       "range 1", "step 1", "range 100000", "step 16384"};
  expected.insert(expected.end(), blocks.begin(), blocks.end());
  expected.push_back("stepit");  // the row itself
  const std::vector<std::string>& log = host_.StepBarLog();
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + expected.size()), expected);
  EXPECT_EQ(ReadFileBytes(App("big.bin")).size(), 100000u);
}

TEST_F(WorkerTest, DryRunStepsAndPacesEveryRowButWritesNothing) {
  std::string script = CrLf({"[SETUP_INFO]", "EnableUninstaller=Yes", "[APPLICATION_FILES]"});
  for (int i = 0; i < 10; ++i) script += "1,Old.txt,%AppDir%\\file" + std::to_string(i) + ".txt,0,0\r\n";
  script += CrLf({"[REGISTRY_ENTRIES]", "key,HKLM,SOFTWARE\\PixoraEngineTest", "key,HKLM,SOFTWARE\\PixoraEngineTest2",
                  "[SHORTCUTS]", "s,%Desktop%\\App,%AppDir%\\file0.txt"});
  ScriptConfig config(script, app_.Child("Product"));
  config.SetVariable("Imitation", "1");
  config.SetVariable("CreateDesktopIcon", "No");
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(Run(config), command::InstallDone);
  const DWORD elapsed = ::GetTickCount() - start;
  // Thirteen rows: none skipped in a dry run, each paced by 50 ms.
  EXPECT_EQ(host_.BarPosition(host_.OverallBar()), 13);
  EXPECT_GE(elapsed, 13u * 45u);
  EXPECT_LT(elapsed, 13u * 50u + 5000u);
  EXPECT_EQ(FilesIn(app_.Path()), std::vector<std::string>{});
  const std::vector<std::string>& texts = host_.StatusTexts();
  // A dry run names the rows it passes, too.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Copying files: " + app_.Child("Product") + "\\file9.txt"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Writing registry entries: HKLM\\SOFTWARE\\PixoraEngineTest2"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Create shortcuts"), texts.end());
}

TEST_F(WorkerTest, DryRunStillOpensTheArchiveButStartsNoProgram) {
  const std::string record = source_.Child("probe.txt");
  ::SetEnvironmentVariableA("PROBE_RECORD", record.c_str());
  const std::string afterInstall = "AfterInstall=" + TestFixture("program_probe.exe") + ",after %AppDir%";
  ScriptConfig config(CrLf({"[RUNAPPS]", "RunAfterInstall=yes", afterInstall.c_str()}), app_.Path());
  config.SetVariable("Imitation", "1");
  EXPECT_EQ(Run(config), command::InstallDone);
  EXPECT_FALSE(escaped_);
  EXPECT_EQ(ReadFileBytes(record), "<missing>") << "the after-install program ran";

  // The same script starts it in a real run: the dry run is what kept it.
  config.SetVariable("Imitation", "0");
  EXPECT_EQ(Run(config), command::InstallDone);
  EXPECT_NE(ReadFileBytes(record).find("after " + app_.Path() + "\r\n"), std::string::npos) << ReadFileBytes(record);
  ::SetEnvironmentVariableA("PROBE_RECORD", nullptr);

  // Without the archive the dry run fails, as a real run would.
  config.SetVariable("Imitation", "1");
  ::DeleteFileA(source_.Child("setup.zip").c_str());
  EXPECT_EQ(Run(config), command::InstallFailed);
  EXPECT_TRUE(escaped_);
}

// A row's log line joins the step's text of a language that names its code
// page and the row's own item: each keeps its code page, so that a log
// written as UTF-8 converts both rightly (flattened, the language text would
// be read in the system's code page).
TEST_F(WorkerTest, LoggedRowsKeepTheLanguagesCodePageApartFromTheItem) {
  const std::string copying = "\xB8\xB4\xD6\xC6\xCE\xC4\xBC\xFE";  // "复制文件" (copying files) in GBK
  ScriptConfig config(CrLf({"[APPLICATION_FILES]", "1,Old.txt,%AppDir%\\a.txt,0,0"}), app_.Path(),
                      CrLf({"[FONT]", "CodePage=936", "[PROCESS_DIALOG]", ("StepFiles=" + copying).c_str()}));
  for (const bool dryRun : {false, true}) {
    SCOPED_TRACE(dryRun ? "dry run" : "real run");
    config.SetVariable("Imitation", dryRun ? "1" : "0");
    std::vector<ScreenText> lines;
    InstallWorkerOptions options;
    options.logLine = [&](const ScreenText& line) { lines.push_back(line); };
    EXPECT_EQ(Run(config, std::move(options)), command::InstallDone);
    const std::vector<TextPart> row = {
        {copying, 936}, {": " + App("a.txt") + (dryRun ? ": dry run, nothing changed" : ": done"), kSystemCodePage}};
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [&](const ScreenText& line) { return line.Parts() == row; }),
              lines.end());
  }
}

TEST_F(WorkerTest, DesktopShortcutRowsAreSkippedWithoutPauseOrStep) {
  const std::string script = CrLf({"[SHORTCUTS]", "s,%Desktop%\\App,x", "s,%AppSCFolder%\\App,x", "[SHORTCUT_FOLDERS]",
                                   "%Desktop%\\Group", "%AppSCFolder%"});
  ScriptConfig config(script, app_.Path());
  config.SetVariable("CreateDesktopIcon", "No");
  config.SetVariable("AppSCFolder", App("Menu"));
  EXPECT_EQ(Run(config), command::InstallDone);
  EXPECT_EQ(host_.BarPosition(host_.OverallBar()), 2);
}

TEST_F(WorkerTest, ErrorLogIsWrittenOnlyWhenThereIsAMessage) {
  const std::string longTarget = "%AppDir%\\" + std::string(270, 'x');
  ScriptConfig config(
      CrLf({"[APPLICATION_FILES]", ("1,Old.txt," + longTarget + ",0,0").c_str(), "1,Old.txt,%AppDir%\\fine.txt,0,0"}),
      app_.Path());
  EXPECT_EQ(Run(config), command::InstallDone);
  EXPECT_EQ(ReadFileBytes(App("fine.txt")), "old text from the archive\r\n");
  std::string expandedTarget = longTarget;
  config.ExpandVariables(expandedTarget);
  EXPECT_EQ(ReadFileBytes(App("error.log")), "Path too long:" + expandedTarget + "\r\n");
  // The finish page learns where the list of left-out rows is.
  EXPECT_EQ(config.SkippedItemsLog(), App("error.log"));
}

TEST_F(WorkerTest, MissingArchiveFailsTheRunNamingItAndWritesNoLog) {
  ::DeleteFileA(source_.Child("setup.zip").c_str());
  ScriptConfig config(CrLf({"[SETUP_INFO]", "EnableUninstaller=Yes", "[APPLICATION_FOLDERS]", "%AppDir%\\Made",
                            "[APPLICATION_FILES]", "1,Old.txt,%AppDir%\\a.txt,0,0"}),
                      app_.Path());
  std::vector<std::string> reported;
  InstallWorkerOptions options;
  options.reportFailure = [&](const ScreenText& text, const ScreenText& caption) {
    reported.push_back(caption.Bytes() + "|" + text.Bytes());
  };
  EXPECT_EQ(Run(config, options), command::InstallFailed);
  ASSERT_TRUE(escaped_);
  const auto Lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  try {
    std::rethrow_exception(escaped_);
  } catch (const InstallFailure& e) {
    EXPECT_EQ(e.What(), InstallFailure::ArchiveNotOpened);
    // The one beside setup.exe, named in full.
    EXPECT_EQ(Lower(e.Path()), Lower(source_.Child("setup.zip")));
  }
  // One message: what failed, and that nothing stayed.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(
      Lower(reported[0])
          .rfind(Lower("Installation Failed|Setup cannot read its archive " + source_.Child("setup.zip") + ".\n\n"), 0),
      0u)
      << reported[0];
  EXPECT_NE(reported[0].find("Nothing was installed."), std::string::npos) << reported[0];
  EXPECT_EQ(FilesIn(app_.Path()), std::vector<std::string>{});
}

TEST_F(WorkerTest, AbortInTheInUsePromptFailsTheRunAndTakesBackWhatItMade) {
  const std::string busy = app_.WriteFile("busy.txt", "in use");
  ScriptConfig config(
      CrLf({"[SETUP_INFO]", "EnableUninstaller=Yes", "[APPLICATION_FILES]", "1,Old.txt,%AppDir%\\before.txt,0,0",
            "1,New.txt,%AppDir%\\busy.txt,32,0", "1,Old.txt,%AppDir%\\after.txt,0,0", "[SYSTEM_FILES]",
            "1,Old.txt,%AppDir%\\system.txt,0,0"}),
      app_.Path());
  Prompt prompt(InUseAnswer::Abort);
  InstallWorkerOptions options;
  options.inUsePrompt = &prompt;
  HeldFile holder(busy);
  ASSERT_TRUE(holder.Holding()) << holder.Failure();
  EXPECT_EQ(Run(config, options), command::InstallFailed);
  holder.Release();
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_EQ(ReadFileBytes(busy), "in use");
  // The file made before the prompt is gone again; nothing after it was made.
  EXPECT_EQ(FilesIn(app_.Path()), std::vector<std::string>{"busy.txt"});
  EXPECT_FALSE(RestartNeeded());
}

TEST_F(WorkerTest, InUseFileCancelledSetsRestartNeeded) {
  const std::string busy = app_.WriteFile("busy.txt", "in use");
  ScriptConfig config(CrLf({"[APPLICATION_FILES]", "1,New.txt,%AppDir%\\busy.txt,32,0"}), app_.Path());
  Prompt prompt(InUseAnswer::Cancel);
  InstallWorkerOptions options;
  options.inUsePrompt = &prompt;
  options.family = SystemFamily::NT;
  {
    HeldFile holder(busy);
    ASSERT_TRUE(holder.Holding()) << holder.Failure();
    EXPECT_EQ(Run(config, options), command::InstallDone);
  }
  EXPECT_TRUE(RestartNeeded());
  EXPECT_TRUE(PendingRenameMentions(busy));
  RemovePendingRenamesMentioning(app_.Path());
}

TEST_F(WorkerTest, ForceRestartSetsRestartNeeded) {
  ScriptConfig config(CrLf({"[SETUP_INFO]", "ForceRestart=Yes"}), app_.Path());
  EXPECT_EQ(Run(config), command::InstallDone);
  EXPECT_TRUE(RestartNeeded());
}

TEST_F(WorkerTest, CancelInTheMiddleOfALongRunStopsAtTheNextRowAndTakesEverythingBack) {
  // An earlier installation's file among the targets, and its log.
  const std::string earlier = app_.WriteFile("big3.bin", "the earlier version");
  const std::string earlierLog = app_.WriteFile("setup.log", "[COMMON]\r\nthe earlier log\r\n");
  std::string script = CrLf({"[SETUP_INFO]", "EnableUninstaller=Yes", "[APPLICATION_FOLDERS]", "%AppDir%\\Data\\Cache",
                             "[APPLICATION_FILES]"});
  for (int i = 0; i < 60; ++i) script += "1,Big.bin,%AppDir%\\Bin\\big" + std::to_string(i) + ".bin,0,0\r\n";
  script.replace(script.find("Bin\\big3.bin"), 12, "big3.bin");
  ScriptConfig config(script, app_.Path());
  InstallWorker worker(host_.Page(), config, host_.OverallBar(), host_.StepBar(), host_.Status());
  worker.Start();
  int positionAtCancel = -1;
  std::vector<std::string> filesAtCancel;
  const int done = host_.PumpUntilDone(60000, [&] {
    if (positionAtCancel < 0 && host_.BarPosition(host_.OverallBar()) >= 8) {
      positionAtCancel = host_.BarPosition(host_.OverallBar());
      filesAtCancel = FilesIn(app_.Child("Bin"));
      config.SetAbortRequested(true);
    }
  });
  worker.Join();
  EXPECT_EQ(done, command::InstallAborted);
  EXPECT_LE(host_.BarPosition(host_.OverallBar()), positionAtCancel + 1);
  // It had made files before the Cancel; none of them, no folder and no
  // temporary file is left, and the earlier files are back byte for byte.
  EXPECT_GE(filesAtCancel.size(), 5u);
  EXPECT_EQ(FilesIn(app_.Path()), (std::vector<std::string>{"big3.bin", "setup.log"}));
  EXPECT_EQ(ReadFileBytes(earlier), "the earlier version");
  EXPECT_EQ(ReadFileBytes(earlierLog), "[COMMON]\r\nthe earlier log\r\n");
  EXPECT_TRUE(worker.NotTakenBack().empty());
}

TEST_F(WorkerTest, ScriptWithoutRecordSectionsStillWritesSetupLog) {
  ScriptConfig config(CrLf({"[SETUP_INFO]", "EnableUninstaller=Yes"}), app_.Path());
  EXPECT_EQ(Run(config), command::InstallDone);
  EXPECT_TRUE(ReadUninstallLog(ReadFileBytes(App("setup.log"))));
  EXPECT_FALSE(host_.PageVisible());
  // Without the uninstaller nothing is written.
  ScratchFolder other;
  ScriptConfig without(CrLf({"[SETUP_INFO]", "EnableUninstaller=No"}), other.Path());
  EXPECT_EQ(Run(without), command::InstallDone);
  EXPECT_EQ(FilesIn(other.Path()), std::vector<std::string>{});
}

}  // namespace

namespace {

// The logs reach the disk whole: the new text goes to a new file that then
// replaces the old one in one step; when that cannot be done, the old file
// stays as it was and no new file is left beside it.
TEST(WholeFileReplacement, ReplacesInOneStepOrLeavesTheOldFileAndNoCopy) {
  ScratchFolder folder;
  const std::string log = folder.WriteFile("setup.log", "the old log");
  unsigned long error = 0;
  ASSERT_TRUE(ReplaceFileWhole(log, std::string(100000, 'n'), error));
  EXPECT_EQ(ReadFileBytes(log), std::string(100000, 'n'));
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"setup.log"});

  // A reader that does not share deleting keeps the old file in place.
  {
    HeldFile holder(log);
    ASSERT_TRUE(holder.Holding()) << holder.Failure();
    EXPECT_FALSE(ReplaceFileWhole(log, "the new log", error));
    EXPECT_NE(error, 0u);
  }
  EXPECT_EQ(ReadFileBytes(log), std::string(100000, 'n'));
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"setup.log"});

  // A folder that does not exist: nothing is made.
  error = 0;
  EXPECT_FALSE(ReplaceFileWhole(folder.Child("missing\\setup.log"), "x", error));
  EXPECT_NE(error, 0u);
  EXPECT_FALSE(FolderExists(folder.Child("missing")));
  // An empty text makes an empty file.
  ASSERT_TRUE(ReplaceFileWhole(folder.Child("empty.log"), "", error));
  EXPECT_EQ(ReadFileBytes(folder.Child("empty.log")), "");
}

// A power cut while the log is replaced: the process that writes it is
// ended at varied moments in the middle of its writes. Each time the log
// is one of the two texts, whole: never a mix, a stub or nothing. Fresh
// files the cut left half written beside it show that the cuts did fall
// inside writes.
TEST(LogReplacement, EndedAtAnyMomentLeavesTheOldOrTheNewLogWhole) {
  ScratchFolder folder;
  std::string texts[2];
  for (int t = 0; t < 2; ++t) {
    texts[t] = "[COMMON]\r\n";
    for (int line = 0; line < 60000; ++line)
      texts[t] += std::string(t == 0 ? "old entry " : "new entry ") + std::to_string(line) + "\r\n";
  }
  const std::string firstText = folder.WriteFile("first.txt", texts[0]);
  const std::string secondText = folder.WriteFile("second.txt", texts[1]);
  ScratchFolder logFolder;
  const std::string log = logFolder.WriteFile("setup.log", texts[0]);

  const std::string program = TestFixture("log_writer.exe");
  int seen[2] = {0, 0};
  for (int round = 0; round < 24; ++round) {
    std::string commandLine = "\"" + program + "\" \"" + log + "\" \"" + firstText + "\" \"" + secondText + "\"";
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(gui_automation::StartProcess(program, commandLine, std::string(), process));
    // Varied moments: from the first write on, a few milliseconds apart.
    ::Sleep(static_cast<DWORD>(150 + round * 7));
    ::TerminateProcess(process.hProcess, 9);
    ::WaitForSingleObject(process.hProcess, 10000);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ASSERT_EQ(code, 9u) << "the writer stopped by itself in round " << round;

    const std::string bytes = ReadFileBytes(log);
    const bool whole = bytes == texts[0] || bytes == texts[1];
    ASSERT_TRUE(whole) << "round " << round << ": " << bytes.size() << " bytes, neither log";
    ++seen[bytes == texts[1] ? 1 : 0];
  }
  // Both texts were met: the cuts came between writes as well as in them.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  int leftOver = 0;
  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA((logFolder.Path() + "\\log*.tmp").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do ++leftOver;
    while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  EXPECT_GT(leftOver, 0) << "no cut fell inside a write";
}

}  // namespace
