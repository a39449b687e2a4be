/*
 * Runs ProgramRun end to end against copies of the probe program, which writes how it was started
 * to a record file. Each test therefore checks the real command line, current folder, module path
 * and show command. The fixture sets the probe's environment variables before each test and
 * removes them afterwards. Tests of runs that are not waited for hold the probe on a named event,
 * check that no record exists yet, and then release it. The last test takes its rows from a script
 * configuration.
 */
#include "engine/program_run.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/config/setup_config.h"
#include "engine/after_install.h"
#include "scratch_folder.h"

namespace {

// Copies of this file are run rather than the file itself, so a test can delete its copy once the
// probe has ended.
std::string ProbePath() { return TestProgramFolder() + "\\program_probe.exe"; }

class ProgramRunTest : public ::testing::Test {
protected:
  // The record lies in this test's own scratch folder, so no record exists at the start. Exit code
  // 0 is the default. Setting PROBE_HOLD to null removes it, so the probe does not wait.
  void SetUp() override {
    record_ = scratch_.Child("record.txt");
    ::SetEnvironmentVariableA("PROBE_RECORD", record_.c_str());
    ::SetEnvironmentVariableA("PROBE_EXIT", "0");
    ::SetEnvironmentVariableA("PROBE_HOLD", nullptr);
  }
  // Removes all three variables so that later tests in the process start without them.
  void TearDown() override {
    for (const char* name : {"PROBE_RECORD", "PROBE_EXIT", "PROBE_HOLD"}) ::SetEnvironmentVariableA(name, nullptr);
  }

  // A copy of the probe at `relativePath` below the scratch folder.
  std::string PlaceProbe(const std::string& relativePath) {
    const std::string path = scratch_.Child(relativePath);
    // Only the last folder level is created. A path with no subfolder names the scratch folder
    // itself, whose creation simply fails.
    const std::size_t backslash = path.rfind('\\');
    ::CreateDirectoryA(path.substr(0, backslash).c_str(), nullptr);
    // FALSE lets a copy overwrite one placed earlier.
    EXPECT_TRUE(::CopyFileA(ProbePath().c_str(), path.c_str(), FALSE)) << path;
    return path;
  }

  bool HasRecord() const { return ::GetFileAttributesA(record_.c_str()) != INVALID_FILE_ATTRIBUTES; }

  std::map<std::string, std::string> Record() const {
    std::map<std::string, std::string> fields;
    const std::string text = ReadFileBytes(record_);
    std::size_t start = 0;
    // Parses "key=value" lines that end in CRLF, splitting at the first '='. Lines without '=' and
    // any text after the last CRLF are ignored, so an unfinished line never counts.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = text.substr(start, end - start);
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
  }

  // For runs that are not waited for: the probe ends on its own time. Its
  // file can be deleted once it has ended, and the scratch folder can only
  // be removed after that.
  bool WaitForRecordAndEnd(const std::string& probe) const {
    // Each loop polls at most 400 times 50 ms, or 20 s. Deleting the copy fails while its program
    // runs, so a successful delete shows the probe has ended.
    for (int i = 0; i < 400 && !HasRecord(); ++i) ::Sleep(50);
    for (int i = 0; i < 400 && !::DeleteFileA(probe.c_str()); ++i) ::Sleep(50);
    // True only if the record appeared and the copy is gone.
    return HasRecord() && ::GetFileAttributesA(probe.c_str()) == INVALID_FILE_ATTRIBUTES;
  }

  ScratchFolder scratch_;
  std::string record_;
};

TEST_F(ProgramRunTest, DirectStartPassesPathArgumentsFolderAndShowCommand) {
  const std::string probe = PlaceProbe("bin\\probe.exe");
  const std::string work = scratch_.Child("work");
  ::CreateDirectoryA(work.c_str(), nullptr);
  // Row fields: program, arguments, working folder, show command 3.
  EXPECT_TRUE(ProgramRun(probe + ",-x \"a b\"," + work + ",3").Execute());
  // A record that exists as soon as Execute returns proves Execute waited.
  ASSERT_TRUE(HasRecord()) << "waited for";
  const auto record = Record();
  // The program is quoted, and the arguments follow after one blank, unchanged.
  EXPECT_EQ(record.at("cmdline"), "\"" + probe + "\" -x \"a b\"");
  EXPECT_EQ(record.at("cwd"), work);
  EXPECT_EQ(record.at("show"), "3");
}

// Without a working folder the program runs in the system folder, never in
// the installer's current one (a download folder anybody may write to).
TEST_F(ProgramRunTest, RowWithOnlyTheProgramRunsHiddenInTheSystemFolder) {
  const std::string probe = PlaceProbe("probe.exe");
  // The current folder is the scratch folder, so a program run there would report it.
  const CurrentFolderScope current(scratch_.Path());
  EXPECT_TRUE(ProgramRun(probe).Execute());
  ASSERT_TRUE(HasRecord());
  const auto record = Record();
  EXPECT_EQ(record.at("cmdline"), "\"" + probe + "\"");
  char system[MAX_PATH] = {};
  ::GetSystemDirectoryA(system, MAX_PATH);
  EXPECT_EQ(record.at("cwd"), system);
  // Show command 0 is SW_HIDE.
  EXPECT_EQ(record.at("show"), "0");
}

TEST_F(ProgramRunTest, PathWithBlanksCannotStartAShorterPath) {
  const std::string probe = PlaceProbe("my tools\\probe.exe");
  // A probe copy in the scratch folder's root named my.exe.
  PlaceProbe("my.exe");  // what an unquoted "my tools\probe.exe" would start
  EXPECT_TRUE(ProgramRun(probe + ",arg").Execute());
  ASSERT_TRUE(HasRecord());
  const auto record = Record();
  // The module path shows which file actually ran.
  EXPECT_EQ(record.at("module"), probe);
  EXPECT_EQ(record.at("cmdline"), "\"" + probe + "\" arg");
}

// Rows are ",,,0,," plus the flags, so arguments and folder are empty and the show command is 0.
// Exit code 3 fails with flags 2 and is ignored with flags 0 or none. Flags 6 also has bit 1, so
// exit code 1 fails.
TEST_F(ProgramRunTest, ExitCodeCountsOnlyWithFlag2WhenWaitedFor) {
  const std::string probe = PlaceProbe("probe.exe");
  const struct {
    const char* flags;
    const char* exitCode;
    bool success;
  } cases[] = {
      {"2", "3", false}, {"2", "0", true}, {"0", "3", true}, {"", "3", true}, {"6", "1", false},
  };
  // Deleting the record each round makes HasRecord prove that this round's run was waited for.
  for (const auto& c : cases) {
    ::DeleteFileA(record_.c_str());
    ::SetEnvironmentVariableA("PROBE_EXIT", c.exitCode);
    EXPECT_EQ(ProgramRun(probe + ",,,0,," + c.flags).Execute(), c.success)
        << "flags " << c.flags << ", exit code " << c.exitCode;
    EXPECT_TRUE(HasRecord()) << "flags " << c.flags << ": waited for";
  }
}

TEST_F(ProgramRunTest, Flag1DoesNotWaitAndIgnoresTheExitCode) {
  const std::string probe = PlaceProbe("probe.exe");
  // A manual-reset event that starts unset; the probe opens it by name.
  HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, "ProgramRunTestRelease");
  ASSERT_NE(release, nullptr);
  ::SetEnvironmentVariableA("PROBE_HOLD", "ProgramRunTestRelease");
  ::SetEnvironmentVariableA("PROBE_EXIT", "3");
  // Flags 3 sets bit 0, so there is no wait, and exit code 3 is never looked at.
  EXPECT_TRUE(ProgramRun(probe + ",,,0,,3").Execute());
  // The probe waits on the event before writing, so a missing record means Execute returned first.
  EXPECT_FALSE(HasRecord()) << "returned while the program still runs";
  ::SetEvent(release);
  // After release, the probe must write and end before the scratch folder can go.
  EXPECT_TRUE(WaitForRecordAndEnd(probe));
  ::CloseHandle(release);
}

TEST_F(ProgramRunTest, UpperCaseExeGoesThroughTheShellWithoutTheWorkingFolder) {
  // The upper-case name fails StartsDirectly, so the row is started through the shell.
  const std::string probe = PlaceProbe("PROBE.EXE");
  const std::string work = scratch_.Child("work");
  ::CreateDirectoryA(work.c_str(), nullptr);
  const CurrentFolderScope current(scratch_.Path());
  ::SetEnvironmentVariableA("PROBE_EXIT", "3");
  EXPECT_TRUE(ProgramRun(probe + ",shell args," + work + ",0,,0").Execute()) << "the exit code is never looked at";
  ASSERT_TRUE(HasRecord()) << "flags 0: waited for";
  const auto record = Record();
  // The check only shows that the working folder was not passed; what the folder was is left open.
  EXPECT_NE(record.at("cwd"), work);
  // The arguments still reach the program through the shell.
  EXPECT_NE(record.at("cmdline").find("shell args"), std::string::npos);
}

TEST_F(ProgramRunTest, ShellStartWithAFlagDoesNotWait) {
  const std::string probe = PlaceProbe("PROBE.EXE");
  HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, "ProgramRunTestShellRelease");
  ASSERT_NE(release, nullptr);
  ::SetEnvironmentVariableA("PROBE_HOLD", "ProgramRunTestShellRelease");
  // Flags 2 stops the wait, because a shell start waits only with flags 0.
  EXPECT_TRUE(ProgramRun(probe + ",,,0,,2").Execute());
  EXPECT_FALSE(HasRecord());
  ::SetEvent(release);
  EXPECT_TRUE(WaitForRecordAndEnd(probe));
  ::CloseHandle(release);
}

TEST_F(ProgramRunTest, ProgramsThatCannotStartCountAsSuccess) {
  // Neither a missing program started directly with flag 2, a missing document started through the
  // shell, nor an empty row fails the run.
  for (const std::string& row :
       {scratch_.Child("missing.exe") + ",,,0,,2", scratch_.Child("missing.txt") + ",,,0,,0", std::string()}) {
    EXPECT_TRUE(ProgramRun(row).Execute()) << row;
  }
  EXPECT_FALSE(HasRecord());
}

TEST_F(ProgramRunTest, BatchFileStartsDirectly) {
  // The batch name contains a blank. echo writes its arguments to the record path it reads from
  // PROBE_RECORD.
  const std::string batch = scratch_.WriteFile("run me.bat", "@echo %*> \"%PROBE_RECORD%\"\r\n");
  EXPECT_TRUE(ProgramRun(batch + ",one two,,0,,0").Execute());
  ASSERT_TRUE(HasRecord());
  // The batch output is not "key=value", so the raw bytes are searched.
  EXPECT_NE(ReadFileBytes(record_).find("one two"), std::string::npos) << ReadFileBytes(record_);
}

// Ends every line with CRLF, as the script file is written.
std::string CrLf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

TEST_F(ProgramRunTest, ScriptProgramsRunExpandedFromTheConfiguration) {
  PlaceProbe("program_probe.exe");
  // The before row sets flags 2; the after row has no flags field.
  scratch_.WriteFile("Setup.ini", CrLf({
                                      "[GENERAL_INFO]",
                                      "ProductName=Pixora",
                                      "[RUNAPPS]",
                                      "RunBeforeInstall=yes",
                                      "BeforeInstall=%SetupDir%\\program_probe.exe,before,,0,,2",
                                      "RunAfterInstall=yes",
                                      "AfterInstall=%SetupDir%\\program_probe.exe,after %ProductName%",
                                  }));
  scratch_.WriteFile("English.dat", "");
  scratch_.WriteFile("setup.zip", "");
  const CurrentFolderScope current(scratch_.Path());
  SetupConfig config(scratch_.Path());

  ASSERT_NE(config.BeforeInstallRow(), nullptr);
  ::SetEnvironmentVariableA("PROBE_EXIT", "3");
  // Exit code 3 with flags 2 makes Execute return false.
  EXPECT_FALSE(ProgramRun(*config.BeforeInstallRow()).Execute()) << "flags 2 and exit code 3 fail the run";
  EXPECT_EQ(Record().at("cmdline"), "\"" + scratch_.Child("program_probe.exe") + "\" before");

  ::DeleteFileA(record_.c_str());
  // The variable changes after the configuration is loaded, so the record shows whether the row is
  // expanded when it runs.
  config.SetVariable("ProductName", "Renamed");
  RunAfterInstallProgram(config);
  ASSERT_TRUE(HasRecord());
  EXPECT_EQ(Record().at("cmdline"), "\"" + scratch_.Child("program_probe.exe") + "\" after Renamed")
      << "expanded when it runs";
}

}  // namespace
