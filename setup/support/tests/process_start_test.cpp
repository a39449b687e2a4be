/*
 * Starts the system command interpreter through StartProcess and checks what the child received
 * and what came back. StartProcess takes the program path, the full command line, a working folder
 * and an optional show state, and hands back a UniqueHandle that is invalid when the start fails.
 * WaitForExitCode waits up to the given milliseconds and gives the exit code, or no value for an
 * invalid handle.
 */
#include "support/process_start.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"

namespace {

// Builds cmd.exe's full path from the system folder, using the returned length so the buffer's
// trailing zeros are not copied.
std::string CommandInterpreter() {
  char folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
  EXPECT_GT(length, 0u);
  return std::string(folder, length) + "\\cmd.exe";
}

// Expands short names, so both sides of the working-folder comparison use the same form. On
// failure, or when the result would not fit, the path is returned unchanged.
std::string LongForm(const std::string& path) {
  char buffer[MAX_PATH] = {};
  const DWORD length = ::GetLongPathNameA(path.c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(buffer, length) : path;
}

// Strips trailing CR, LF and blanks, so only the folder path written by cd is compared.
std::string TrimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

struct ExitCase {
  const char* name;
  std::string commandLineAfterProgram;
  DWORD exitCode;
};

class StartProcessExitCode : public testing::TestWithParam<ExitCase> {};

TEST_P(StartProcessExitCode, TheCommandLineReachesTheProgramAndItsExitCodeComesBack) {
  const ExitCase& c = GetParam();
  const std::string program = CommandInterpreter();
  const UniqueHandle process = StartProcess({program, "\"" + program + "\" " + c.commandLineAfterProgram, "", SW_HIDE});
  ASSERT_TRUE(process.IsValid());
  // The case exiting with 300 shows the whole exit code comes back, not only its low byte.
  EXPECT_EQ(WaitForExitCode(process, 60000), std::optional<DWORD>(c.exitCode));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartProcessExitCode,
                         testing::Values(ExitCase{"zero", "/c exit 0", 0}, ExitCase{"seven", "/c exit 7", 7},
                                         ExitCase{"three_hundred", "/c exit 300", 300}),
                         [](const testing::TestParamInfo<ExitCase>& param) { return std::string(param.param.name); });

TEST(StartProcess, TheProgramNameDecidesWhatRunsNotTheFirstWordOfTheCommandLine) {
  // A command line that starts with another program's name, as a path with
  // blanks could make it: the named program runs all the same.
  const UniqueHandle process =
      StartProcess({CommandInterpreter(), "\"C:\\No Such Folder\\other.exe\" /c exit 3", "", SW_HIDE});
  ASSERT_TRUE(process.IsValid());
  // Exit code 3 shows that cmd.exe carried out the /c exit 3, although the command line starts
  // with another program's quoted path.
  EXPECT_EQ(WaitForExitCode(process, 60000), std::optional<DWORD>(3));
}

TEST(StartProcess, RunsInTheGivenWorkingFolder) {
  ScratchFolder scratch;
  const std::string program = CommandInterpreter();
  // A relative redirection lands in the process's working folder.
  const UniqueHandle process =
      StartProcess({program, "\"" + program + "\" /c cd > where.txt", scratch.Path(), SW_HIDE});
  ASSERT_TRUE(process.IsValid());
  ASSERT_EQ(WaitForExitCode(process, 60000), std::optional<DWORD>(0));
  // Compared without regard to case, since both sides name the same folder and may differ only in
  // letter case.
  EXPECT_STRCASEEQ(LongForm(TrimmedLine(ReadFileBytes(scratch.Child("where.txt")))).c_str(),
                   LongForm(scratch.Path()).c_str());
}

TEST(StartProcess, AProgramThatIsNotThereGivesNoHandleAndNoExitCode) {
  ScratchFolder scratch;
  const std::string missing = scratch.Child("missing.exe");
  const UniqueHandle process = StartProcess({missing, "\"" + missing + "\"", "", std::nullopt});
  EXPECT_FALSE(process.IsValid());
  // An invalid handle gives no exit code, even with a zero wait.
  EXPECT_EQ(WaitForExitCode(process, 0), std::nullopt);
  // A working folder that does not exist fails the start too.
  const std::string program = CommandInterpreter();
  EXPECT_FALSE(StartProcess({program, "\"" + program + "\" /c exit 0", scratch.Child("gone"), SW_HIDE}).IsValid());
}

}  // namespace
