// Pixora's distribution folder installed and removed unattended, as a
// deployment tool does it: setup.exe -q and the registered
// QuietUninstallString, under Wine, watched from outside for any window the
// programs make (shown or not), with their exit codes and logs checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "engine/uninstall_log_format.h"
#include "installer_automation.h"
#include "linux_links.h"
#include "product_state.h"
#include "support/product_lock_rules.h"
#include "support/protected_folder.h"

namespace {

using namespace product;

constexpr char kDist[] = PIXORA_DIST_DIR;
constexpr char kToolsFolder[] = "C:\\Tools";
constexpr char kTarget[] = "C:\\Tools\\Pixora";
const std::vector<std::string> kZipEntries = {"pixora.exe", "SaveJPG.dll", "help.htm",
                                              "readme.txt", "license.txt", "uninstall.exe"};

std::string DistPath(const std::string& name) { return std::string(kDist) + "\\" + name; }

struct WindowSearch {
  DWORD processId;
  std::set<HWND>* found;
};

BOOL CALLBACK CollectAnyWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId) search->found->insert(window);
  return TRUE;
}

// A program started with a command line, watched until it ends: every
// top-level window it makes while it runs, visible or hidden, is noted.
struct WatchedRun {
  int exitCode = 0x7FFFFFFF;
  std::vector<std::string> windows;  // class and title of each
};

WatchedRun RunWatched(const std::string& program, const std::string& commandLine, const std::string& folder,
                      int timeoutMs = 120000) {
  WatchedRun run;
  PROCESS_INFORMATION process{};
  if (!gui_automation::StartProcess(program, commandLine, folder, process)) {
    ADD_FAILURE() << "cannot start " << commandLine << ", error " << ::GetLastError();
    return run;
  }
  std::set<HWND> seen;
  const DWORD start = ::GetTickCount();
  for (;;) {
    WindowSearch search{process.dwProcessId, &seen};
    ::EnumWindows(&CollectAnyWindow, reinterpret_cast<LPARAM>(&search));
    for (HWND window : seen) {
      char name[256] = {};
      char title[256] = {};
      ::GetClassNameA(window, name, sizeof name);
      ::GetWindowTextA(window, title, sizeof title);
      const std::string entry = std::string(name) + " \"" + title + "\"";
      if (std::find(run.windows.begin(), run.windows.end(), entry) == run.windows.end()) run.windows.push_back(entry);
    }
    seen.clear();
    if (::WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) break;
    if (::GetTickCount() - start > static_cast<DWORD>(timeoutMs)) {
      ::TerminateProcess(process.hProcess, 99);
      ::WaitForSingleObject(process.hProcess, 5000);
      ADD_FAILURE() << commandLine << " did not end";
      break;
    }
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  run.exitCode = static_cast<int>(code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return run;
}

WatchedRun RunSetupQuietly(const std::string& folder, const std::string& arguments) {
  const std::string program = folder + "\\setup.exe";
  return RunWatched(program, "\"" + program + "\" " + arguments, folder);
}

void ExpectNoWindow(const WatchedRun& run) {
  for (const std::string& window : run.windows) ADD_FAILURE() << "a window was made: " << window;
}

std::string LogPath(const std::string& name) { return setup_gui::TestProgramFolder() + "\\" + name; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void RunWineRestartActions() {
  char system[MAX_PATH] = {};
  ::GetSystemDirectoryA(system, MAX_PATH);
  const std::string program = std::string(system) + "\\wineboot.exe";
  if (!PathExists(program)) return;  // not Wine: the restart is the user's
  WatchedRun restart = RunWatched(program, "\"" + program + "\" -r", std::string(), 60000);
  (void)restart;
}

// The folders under the temporary folder that the uninstaller's copies
// ran from, each with the copy still in it until the next start of Windows.
std::vector<std::string> PrivateCopyFolders() {
  char temporary[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temporary);
  std::vector<std::string> folders;
  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA((std::string(temporary) + "PixoraUninstall-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return folders;
  do {
    folders.push_back(std::string(temporary) + found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return folders;
}

class QuietProduct : public testing::Test {
protected:
  void SetUp() override {
    places_ = FindProductPlaces();
    ForgetPixora(places_);
    RemoveTree(kToolsFolder);
    before_ = Snapshot(places_);
  }
  void TearDown() override {
    ForgetPixora(places_);
    RemoveTree(kToolsFolder);
  }

  // Installs quietly into C:\Tools\Pixora; the log's text.
  std::string InstallQuietly(const std::string& logName) {
    const std::string log = LogPath(logName);
    ::DeleteFileA(log.c_str());
    const WatchedRun run = RunSetupQuietly(kDist, "-q -t C:\\Tools\\Pixora -l \"" + log + "\"");
    ExpectNoWindow(run);
    EXPECT_EQ(run.exitCode, 0);
    return ReadBytes(log);
  }

  ProductPlaces places_;
  std::vector<std::string> before_;
};

TEST_F(QuietProduct, InstallsIntoTheNamedFolderWithoutAWindowAndLogsEveryFile) {
  const std::string log = InstallQuietly("quiet-install.log");
  for (const std::string& entry : kZipEntries) {
    const std::string path = std::string(kTarget) + "\\" + entry;
    EXPECT_GT(ReadBytes(path).size(), 100u) << path;
  }
  for (const char* text : {"readme.txt", "license.txt"})
    EXPECT_EQ(ReadBytes(std::string(kTarget) + "\\" + text), ReadBytes(DistPath(text))) << text;
  EXPECT_TRUE(PathExists(std::string(kTarget) + "\\setup.log"));
  EXPECT_FALSE(PathExists(places_.appDir)) << "the script's default folder was used too";
  // The command line, the folder that decided the run, every file with its
  // result, the exit code.
  EXPECT_TRUE(Contains(log, "Setup started quietly: ")) << log;
  EXPECT_TRUE(Contains(log, "-q -t C:\\Tools\\Pixora")) << log;
  EXPECT_TRUE(Contains(log, "AppDir = \"C:\\Tools\\Pixora\"")) << log;
  for (const std::string& entry : kZipEntries)
    EXPECT_TRUE(Contains(log, std::string(kTarget) + "\\" + entry + ": done")) << entry << "\n" << log;
  EXPECT_TRUE(Contains(log, "Written: C:\\Tools\\Pixora\\setup.log")) << log;
  EXPECT_TRUE(Contains(log, "Setup ended with exit code 0: installed.\r\n")) << log;
  // Each line stamped, nothing but whole lines.
  std::size_t lines = 0;
  for (std::size_t at = 0; at < log.size(); at = log.find("\r\n", at) + 2, ++lines)
    ASSERT_EQ(log.compare(at, 2, "20"), 0) << "line " << lines << " is not stamped:\n" << log.substr(at, 80);
  EXPECT_GT(lines, 10u);

  // The registration gives deployment tools the quiet removal, quoted.
  std::string quiet;
  ASSERT_TRUE(ReadMachineText(kUninstallKey, "QuietUninstallString", quiet));
  EXPECT_EQ(quiet, "\"C:\\Tools\\Pixora\\uninstall.exe\" -q");

  // Pixora starts from there.
  const std::string pixora = std::string(kTarget) + "\\pixora.exe";
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(gui_automation::StartProcess(pixora, "\"" + pixora + "\"", kTarget, process));
  EXPECT_EQ(::WaitForInputIdle(process.hProcess, 30000), 0u) << "Pixora did not come up";
  EXPECT_EQ(::WaitForSingleObject(process.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT)) << "Pixora ended at once";
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 5000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

TEST_F(QuietProduct, TheQuietUninstallStringAsWrittenRemovesEverythingWithoutAWindow) {
  InstallQuietly("quiet-before-removal.log");
  std::string command;
  ASSERT_TRUE(ReadMachineText(kUninstallKey, "QuietUninstallString", command));
  // Run as written: the quoted program, then its arguments.
  ASSERT_EQ(command.front(), '"');
  const std::size_t close = command.find('"', 1);
  ASSERT_NE(close, std::string::npos);
  const std::string program = command.substr(1, close - 1);
  const std::vector<std::string> copiesBefore = PrivateCopyFolders();
  const WatchedRun run = RunWatched(program, command, std::string());
  ExpectNoWindow(run);
  EXPECT_EQ(run.exitCode, 0);
  // The uninstaller's own file goes just after its end, removed by a copy
  // that ran from a new folder of an unforeseeable name, which goes at the
  // next start of Windows.
  setup_gui::WaitUntil([] { return !PathExists(kTarget); }, 20000);
  EXPECT_TRUE(setup_gui::WaitUntil([] { return !setup_gui::ProgramRunning("uninstall.exe"); }, 20000));
  std::vector<std::string> newCopies;
  for (const std::string& folder : PrivateCopyFolders())
    if (std::find(copiesBefore.begin(), copiesBefore.end(), folder) == copiesBefore.end()) newCopies.push_back(folder);
  ASSERT_EQ(newCopies.size(), 1u) << testing::PrintToString(PrivateCopyFolders());
  const std::string copyName = newCopies[0].substr(newCopies[0].rfind('\\') + 1);
  EXPECT_EQ(copyName.size(), std::string("PixoraUninstall-").size() + 16) << copyName;
  EXPECT_EQ(copyName.find_first_not_of("0123456789abcdef", 16), std::string::npos) << copyName;
  RunWineRestartActions();
  EXPECT_FALSE(PathExists(kToolsFolder));
  EXPECT_FALSE(PathExists(newCopies[0]));
  EXPECT_FALSE(MachineKeyExists(kUninstallKey));
  // Everything as before, but the shared JPEG writer no other program
  // counts on: a quiet removal keeps it, the safe answer.
  const std::vector<std::string> after = Snapshot(places_);
  std::vector<std::string> left;
  std::vector<std::string> lost;
  std::set_difference(after.begin(), after.end(), before_.begin(), before_.end(), std::back_inserter(left));
  std::set_difference(before_.begin(), before_.end(), after.begin(), after.end(), std::back_inserter(lost));
  for (const std::string& line : left) EXPECT_EQ(line, "[system] SaveJPG.dll exists") << "left behind: " << line;
  for (const std::string& line : lost)
    EXPECT_EQ(line, "[system] SaveJPG.dll missing") << "gone though there before: " << line;
  EXPECT_EQ(SharedCount(places_.sharedJpegWriter), -1);

  // Its log lies in the temporary folder under a telling name.
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA((std::string(temp) + "Pixora Uninstall log *.txt").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no uninstall log in " << temp;
  std::string newest;
  FILETIME newestTime{};
  do {
    if (::CompareFileTime(&found.ftLastWriteTime, &newestTime) > 0) {
      newestTime = found.ftLastWriteTime;
      newest = found.cFileName;
    }
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  const std::string log = ReadBytes(std::string(temp) + newest);
  EXPECT_TRUE(Contains(log, "Remove file: C:\\Tools\\Pixora\\pixora.exe")) << log;
  EXPECT_TRUE(Contains(log, "kept: " + places_.sharedJpegWriter)) << log;
  EXPECT_TRUE(Contains(log, "Uninstall ended with exit code 0.")) << log;
}

// Installing over a running Pixora: its program cannot be written while it
// runs. The quiet run moves it aside, puts the package's copy in its place,
// has the old one removed at the next restart and says so with 3010.
TEST_F(QuietProduct, ARunningPixoraIsReplacedAndItsOldCopyGoesAtTheRestartWith3010) {
  InstallQuietly("quiet-first.log");
  const std::string pixora = std::string(kTarget) + "\\pixora.exe";
  const std::string installed = ReadBytes(pixora);
  ASSERT_GT(installed.size(), 100u);
  // Told apart from the package's copy by bytes past its end, which
  // Windows does not read: the same version, so setup replaces it.
  ASSERT_TRUE(WriteBytes(pixora, installed + "changed by the test"));

  PROCESS_INFORMATION process{};
  ASSERT_TRUE(gui_automation::StartProcess(pixora, "\"" + pixora + "\"", kTarget, process));
  EXPECT_EQ(::WaitForInputIdle(process.hProcess, 30000), 0u) << "Pixora did not come up";

  const std::string logPath = LogPath("quiet-in-use.log");
  ::DeleteFileA(logPath.c_str());
  const WatchedRun run = RunSetupQuietly(kDist, "-q -t C:\\Tools\\Pixora -l \"" + logPath + "\"");
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 5000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  ExpectNoWindow(run);
  EXPECT_EQ(run.exitCode, 3010);
  const std::string log = ReadBytes(logPath);
  EXPECT_TRUE(Contains(log, "Setup ended with exit code 3010")) << log;
  EXPECT_TRUE(Contains(log, "replaced at the next restart")) << log;
  const std::string movedAside = pixora + "001";
  EXPECT_TRUE(ReadBytes(pixora) == installed) << "the package's copy is not in place";
  EXPECT_TRUE(ReadBytes(movedAside) == installed + "changed by the test") << "the running copy is not kept aside";

  RunWineRestartActions();
  EXPECT_FALSE(PathExists(movedAside)) << "the old copy outlived the restart";
  EXPECT_TRUE(ReadBytes(pixora) == installed);
}

// A copy of the distribution folder whose archive is damaged in its last
// entry, so the installation fails after it has changed the machine.
class DamagedPackage {
public:
  DamagedPackage() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "quiet-damaged-" + std::to_string(::GetCurrentProcessId());
    RemoveTree(folder_);
    ::CreateDirectoryA(folder_.c_str(), nullptr);
    for (const char* name : {"setup.exe", "Setup.ini", "English.dat", "Chinese.dat", "license.txt", "readme.txt"})
      WriteBytes(folder_ + "\\" + name, ReadBytes(DistPath(name)));
    std::string zip = ReadBytes(DistPath("setup.zip"));
    // The last entry's data lies just before the central directory.
    const std::size_t central = zip.find(std::string("PK\x01\x02", 4));
    const std::size_t lastLocal = zip.rfind(std::string("PK\x03\x04", 4), central);
    const std::size_t middle = lastLocal + (central - lastLocal) / 2;
    for (std::size_t i = middle; i < middle + 64; ++i) zip[i] = static_cast<char>(zip[i] ^ 0x5A);
    WriteBytes(folder_ + "\\setup.zip", zip);
  }
  ~DamagedPackage() { RemoveTree(folder_); }
  DamagedPackage(const DamagedPackage&) = delete;
  DamagedPackage& operator=(const DamagedPackage&) = delete;
  const std::string& Folder() const { return folder_; }

private:
  std::string folder_;
};

TEST_F(QuietProduct, ADamagedArchiveFailsWith1603AndLeavesNothing) {
  const DamagedPackage package;
  const std::string log = LogPath("quiet-damaged.log");
  const WatchedRun run = RunSetupQuietly(package.Folder(), "-q -t C:\\Tools\\Pixora -l \"" + log + "\"");
  ExpectNoWindow(run);
  EXPECT_EQ(run.exitCode, 1603);
  EXPECT_EQ(Snapshot(places_), before_);
  EXPECT_FALSE(PathExists(kTarget));
  const std::string text = ReadBytes(log);
  EXPECT_TRUE(Contains(text, "Error: ")) << text;
  EXPECT_TRUE(Contains(text, "Taking back every change this run made.")) << text;
  EXPECT_TRUE(Contains(text, "Every change was taken back.")) << text;
  EXPECT_TRUE(Contains(text, "Setup ended with exit code 1603")) << text;
}

TEST_F(QuietProduct, ASecondRunWhileSetupRunsEndsWith1618) {
  setup_gui::SetupRun first(kDist, std::string());
  ASSERT_NE(first.WaitForWindow("#32770", 30000), nullptr) << "the first setup shows no page";
  const std::string log = LogPath("quiet-second.log");
  const WatchedRun second = RunSetupQuietly(kDist, "-q -t C:\\Tools\\Pixora -l \"" + log + "\"");
  ExpectNoWindow(second);
  EXPECT_EQ(second.exitCode, 1618);
  EXPECT_FALSE(PathExists(kTarget));
  const std::string text = ReadBytes(log);
  EXPECT_TRUE(Contains(text, "Another installation or removal of Pixora is in progress.")) << text;
}

TEST_F(QuietProduct, AQuietDryRunWritesNothingButItsLog) {
  const std::string log = LogPath("quiet-dry.log");
  ::DeleteFileA(log.c_str());
  const WatchedRun run = RunSetupQuietly(kDist, "-q -i -t C:\\Tools\\Pixora -l \"" + log + "\"");
  ExpectNoWindow(run);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Snapshot(places_), before_);
  EXPECT_FALSE(PathExists(kToolsFolder));
  const std::string text = ReadBytes(log);
  EXPECT_TRUE(Contains(text, "Dry run: nothing is written.")) << text;
  EXPECT_TRUE(Contains(text, "C:\\Tools\\Pixora\\pixora.exe: dry run, nothing changed")) << text;
  EXPECT_FALSE(Contains(text, ": done")) << text;
  EXPECT_TRUE(Contains(text, "Setup ended with exit code 0")) << text;
}

// A copy of the package whose Setup.ini starts in `language` and whose
// Chinese.dat names the code page `chineseCodePage`; `damaged` spoils the
// archive as DamagedPackage does.
class LanguagePackage {
public:
  LanguagePackage(const std::string& language, const std::string& chineseCodePage, bool damaged) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "quiet-language-" + std::to_string(::GetCurrentProcessId());
    RemoveTree(folder_);
    ::CreateDirectoryA(folder_.c_str(), nullptr);
    for (const char* name : {"setup.exe", "English.dat", "license.txt", "readme.txt"})
      WriteBytes(folder_ + "\\" + name, ReadBytes(DistPath(name)));
    WriteBytes(folder_ + "\\Setup.ini", Replaced(ReadBytes(DistPath("Setup.ini")), "DefaultSetupLanguage=English",
                                                 "DefaultSetupLanguage=" + language));
    WriteBytes(folder_ + "\\Chinese.dat",
               Replaced(ReadBytes(DistPath("Chinese.dat")), "CodePage=936", "CodePage=" + chineseCodePage));
    std::string zip = ReadBytes(DistPath("setup.zip"));
    if (damaged) {
      const std::size_t central = zip.find(std::string("PK\x01\x02", 4));
      const std::size_t lastLocal = zip.rfind(std::string("PK\x03\x04", 4), central);
      const std::size_t middle = lastLocal + (central - lastLocal) / 2;
      for (std::size_t i = middle; i < middle + 64; ++i) zip[i] = static_cast<char>(zip[i] ^ 0x5A);
    }
    WriteBytes(folder_ + "\\setup.zip", zip);
  }
  ~LanguagePackage() { RemoveTree(folder_); }
  LanguagePackage(const LanguagePackage&) = delete;
  LanguagePackage& operator=(const LanguagePackage&) = delete;
  const std::string& Folder() const { return folder_; }

private:
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
  std::string folder_;
};

// A language whose code page the system cannot convert is not offered; the
// quiet log says so.
TEST_F(QuietProduct, TheLogNamesALanguageThatCannotBeShown) {
  const LanguagePackage package("English", "59999", false);
  const std::string log = LogPath("quiet-language.log");
  ::DeleteFileA(log.c_str());
  const WatchedRun run = RunSetupQuietly(package.Folder(), "-q -i -t C:\\Tools\\Pixora -l \"" + log + "\"");
  ExpectNoWindow(run);
  EXPECT_EQ(run.exitCode, 0);
  const std::string text = ReadBytes(log);
  EXPECT_TRUE(Contains(text,
                       "Language: Language Chinese is not offered: Chinese.dat: this system cannot convert its "
                       "code page 59999"))
      << text;
}

// Installed quietly in Chinese, whatever the system's code page: the log
// carries the language file's texts as UTF-8.
TEST_F(QuietProduct, ChineseTextsOfTheLogAreUtf8) {
  const LanguagePackage package("Chinese", "936", true);
  const std::string log = LogPath("quiet-chinese.log");
  ::DeleteFileA(log.c_str());
  const WatchedRun run = RunSetupQuietly(package.Folder(), "-q -t C:\\Tools\\Pixora -l \"" + log + "\"");
  ExpectNoWindow(run);
  EXPECT_EQ(run.exitCode, 1603);
  const std::string text = ReadBytes(log);
  // STRINGS 35 of Chinese.dat: "安装程序已停止，并撤销了所做的全部更改。没有安装任何内容。"
  EXPECT_TRUE(Contains(text, "\xE5\xAE\x89\xE8\xA3\x85\xE7\xA8\x8B\xE5\xBA\x8F\xE5\xB7\xB2\xE5\x81\x9C\xE6\xAD\xA2"))
      << text;
  // A row's line: the step's text of PROCESS_DIALOG ("正在创建文件夹",
  // creating folders) and the folder it made, each converted from its own
  // code page.
  EXPECT_TRUE(Contains(text,
                       "\xE6\xAD\xA3\xE5\x9C\xA8\xE5\x88\x9B\xE5\xBB\xBA\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9"
                       ": C:\\Tools\\Pixora: done"))
      << text;
  EXPECT_FALSE(Contains(text, "Language:")) << "936 is there: " << text;
}

TEST_F(QuietProduct, AFolderThatCannotBeUsedEndsWith1639WithoutAWindow) {
  for (const char* folder : {"Pixora", "C:\\", "C:\\a<b", "\\\\server\\share\\Pixora"}) {
    SCOPED_TRACE(folder);
    const std::string log = LogPath("quiet-refused.log");
    const WatchedRun run = RunSetupQuietly(kDist, std::string("-q -t \"") + folder + "\" -l \"" + log + "\"");
    ExpectNoWindow(run);
    EXPECT_EQ(run.exitCode, 1639);
    const std::string text = ReadBytes(log);
    EXPECT_TRUE(Contains(text, "Error: the folder ")) << text;
    EXPECT_TRUE(Contains(text, " cannot be used: ")) << text;
  }
  EXPECT_EQ(Snapshot(places_), before_);
}

// The uninstall records lie in the application folder, which an ordinary
// user may be able to write; the elevated uninstaller acts on them only
// while they are what the installation wrote.
class QuietRecords : public QuietProduct {
protected:
  static std::string SetupLog() { return std::string(kTarget) + "\\setup.log"; }
  static std::string EarlierValuesLog() { return std::string(kTarget) + "\\setupreg.log"; }
  // Outside every folder the installation made.
  static std::string Victim() { return "C:\\pixora-victim.txt"; }
  void TearDown() override {
    ::DeleteFileA(Victim().c_str());
    QuietProduct::TearDown();
  }

  // The record's text with `line` put in just after `header`, scrambled
  // again as the installer stores it.
  static std::string WithLine(std::string stored, const std::string& header, const std::string& line) {
    uninstall_log_format::UnscrambleLog(stored);
    const std::size_t at = stored.find(header + "\r\n");
    EXPECT_NE(at, std::string::npos) << header;
    if (at != std::string::npos) stored.insert(at + header.size() + 2, line + "\r\n");
    uninstall_log_format::ScrambleLog(stored);
    return stored;
  }

  WatchedRun UninstallQuietly(const std::string& logName, std::string& log) {
    const std::string program = std::string(kTarget) + "\\uninstall.exe";
    const std::string logPath = LogPath(logName);
    ::DeleteFileA(logPath.c_str());
    const WatchedRun run = RunWatched(program, "\"" + program + "\" -q -l \"" + logPath + "\"", std::string());
    ExpectNoWindow(run);
    log = ReadBytes(logPath);
    return run;
  }
};

// A REG_SZ value as setupreg.log stores its bytes: pairs of hex digits.
std::string HexOfText(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : text + std::string(1, '\0')) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

TEST_F(QuietRecords, EditedRecordsAreRefusedWith8AndChangeNothing) {
  InstallQuietly("records-install.log");
  ASSERT_TRUE(WriteBytes(Victim(), "not the product's"));
  const std::string setupLog = ReadBytes(SetupLog());
  const std::string earlierValues = ReadBytes(EarlierValuesLog());
  ASSERT_FALSE(setupLog.empty());
  ASSERT_FALSE(earlierValues.empty());
  const std::vector<std::string> installed = Snapshot(places_);
  const std::vector<std::string> installedFiles = TreeOf(kTarget);
  const std::vector<std::string> registration = MachineValues(kUninstallKey);
  const char kRun[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

  struct Edit {
    const char* what;
    std::string path;
    std::string bytes;  // empty: the file is taken away
  };
  const Edit edits[] = {
      {"a file outside the installation", SetupLog(), WithLine(setupLog, "[APPFILES]", Victim())},
      {"a network path", SetupLog(), WithLine(setupLog, "[APPFILES]", "\\\\server\\share\\victim.txt")},
      {"a path through ..", SetupLog(),
       WithLine(setupLog, "[APPFILES]", std::string(kTarget) + "\\..\\..\\pixora-victim.txt")},
      {"a before-uninstall command", SetupLog(),
       WithLine(setupLog, "[RUNAPPS]", "BeforeUninstall=C:\\windows\\system32\\cmd.exe,/c echo x>C:\\Tools\\ran.txt")},
      {"a Run value to put back", EarlierValuesLog(),
       WithLine(earlierValues, "[EARLIERVALUES]",
                std::string("HKLM,") + kRun + ",Planted,1," + HexOfText("C:\\Tools\\planted.exe"))},
      {"no setupreg.log", EarlierValuesLog(), std::string()},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    if (edit.bytes.empty())
      ASSERT_TRUE(::DeleteFileA(edit.path.c_str()));
    else
      ASSERT_TRUE(WriteBytes(edit.path, edit.bytes));
    std::string log;
    EXPECT_EQ(UninstallQuietly("records-refused.log", log).exitCode, 8);
    EXPECT_TRUE(Contains(log, "does not match the one kept when the program was installed")) << log;
    EXPECT_TRUE(Contains(log, "Uninstall ended with exit code 8.")) << log;
    // The records as written again, so that the edit is the only
    // difference there could be.
    ASSERT_TRUE(WriteBytes(SetupLog(), setupLog));
    ASSERT_TRUE(WriteBytes(EarlierValuesLog(), earlierValues));
    EXPECT_EQ(Snapshot(places_), installed);
    EXPECT_EQ(TreeOf(kTarget), installedFiles);
    EXPECT_EQ(MachineValues(kUninstallKey), registration);
    EXPECT_EQ(ReadBytes(Victim()), "not the product's");
    EXPECT_FALSE(PathExists("C:\\Tools\\ran.txt"));
    std::string planted;
    EXPECT_FALSE(ReadMachineText(kRun, "Planted", planted));
  }

  // The records as written remove the product; what is not its own stays.
  std::string log;
  EXPECT_EQ(UninstallQuietly("records-intact.log", log).exitCode, 0) << log;
  setup_gui::WaitUntil([] { return !PathExists(kTarget); }, 20000);
  EXPECT_FALSE(PathExists(kTarget));
  EXPECT_EQ(ReadBytes(Victim()), "not the product's");
  EXPECT_FALSE(MachineKeyExists(kUninstallKey));
}

// An installation by an earlier version keeps no digests: its records are
// used as they are, as before.
TEST_F(QuietRecords, AnInstallationWithoutDigestsIsRemovedAsBefore) {
  InstallQuietly("records-earlier.log");
  std::string digest;
  ASSERT_TRUE(ReadMachineText(kUninstallKey, "SetupLogSHA256", digest));
  EXPECT_EQ(digest.size(), 64u);
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  ::RegDeleteValueA(key, "SetupLogSHA256");
  ::RegDeleteValueA(key, "SetupRegLogSHA256");
  ::RegCloseKey(key);
  std::string log;
  EXPECT_EQ(UninstallQuietly("records-earlier-removal.log", log).exitCode, 0) << log;
  EXPECT_TRUE(Contains(log, "keeps no digests of the uninstall records")) << log;
  setup_gui::WaitUntil([] { return !PathExists(kTarget); }, 20000);
  EXPECT_FALSE(PathExists(kTarget));
}

// Installing again over an edited record does not carry the edit into the
// new, authenticated one.
TEST_F(QuietRecords, ReinstallingOverAnEditedRecordDoesNotKeepIt) {
  InstallQuietly("records-first.log");
  ASSERT_TRUE(WriteBytes(Victim(), "not the product's"));
  ASSERT_TRUE(WriteBytes(SetupLog(), WithLine(ReadBytes(SetupLog()), "[APPFILES]", Victim())));
  const std::string second = InstallQuietly("records-second.log");
  EXPECT_TRUE(Contains(second,
                       "The earlier installation's record is not kept: setup.log was changed after the "
                       "installation."))
      << second;
  std::string log;
  EXPECT_EQ(UninstallQuietly("records-after-second.log", log).exitCode, 0) << log;
  EXPECT_EQ(ReadBytes(Victim()), "not the product's");
  EXPECT_FALSE(Contains(log, Victim())) << log;
}

// Any user can make an object of the lock's name before an administrator
// installs: one with no owner and full access for all, and one that lets
// nobody in. Neither keeps setup.exe or the uninstaller from running.
TEST_F(QuietProduct, LockObjectsAnotherProcessMadeFirstBlockNeitherSetupNorTheUninstaller) {
  const std::string name = ProductLockName("Pixora");
  const HANDLE open = ::CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(open, nullptr);
  SECURITY_ATTRIBUTES closed{sizeof closed, nullptr, FALSE};
  SECURITY_DESCRIPTOR noAccess{};
  ::InitializeSecurityDescriptor(&noAccess, SECURITY_DESCRIPTOR_REVISION);
  ACL emptyAcl{};
  ::InitializeAcl(&emptyAcl, sizeof emptyAcl, ACL_REVISION);
  ::SetSecurityDescriptorDacl(&noAccess, TRUE, &emptyAcl, FALSE);
  closed.lpSecurityDescriptor = &noAccess;
  const HANDLE shut = ::CreateMutexA(&closed, FALSE, (name + ".2").c_str());
  ASSERT_NE(shut, nullptr);

  InstallQuietly("squatted-install.log");
  EXPECT_TRUE(PathExists(std::string(kTarget) + "\\pixora.exe"));
  const std::string program = std::string(kTarget) + "\\uninstall.exe";
  const WatchedRun removal = RunWatched(program, "\"" + program + "\" -q", std::string());
  ExpectNoWindow(removal);
  EXPECT_EQ(removal.exitCode, 0);
  ::CloseHandle(shut);
  ::CloseHandle(open);
}

// Started from another folder, as deployment tools start installers:
// setup.exe installs from the setup.zip beside it, not from one in the
// current folder.
TEST_F(QuietProduct, SetupStartedFromAnotherFolderInstallsFromItsOwn) {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  const std::string elsewhere = std::string(temp) + "quiet-elsewhere-" + std::to_string(::GetCurrentProcessId());
  RemoveTree(elsewhere);
  ASSERT_TRUE(::CreateDirectoryA(elsewhere.c_str(), nullptr));
  ASSERT_TRUE(WriteBytes(elsewhere + "\\setup.zip", "not the package's archive"));
  const std::string log = LogPath("quiet-elsewhere.log");
  const std::string program = DistPath("setup.exe");
  const WatchedRun run =
      RunWatched(program, "\"" + program + "\" -q -t C:\\Tools\\Pixora -l \"" + log + "\"", elsewhere);
  RemoveTree(elsewhere);
  ExpectNoWindow(run);
  EXPECT_EQ(run.exitCode, 0) << ReadBytes(log);
  for (const std::string& entry : kZipEntries)
    EXPECT_GT(ReadBytes(std::string(kTarget) + "\\" + entry).size(), 100u) << entry;
}

// Whether this system keeps the access list a folder is made with: a probe
// folder made protected must read back protected. Wine keeps none; it
// makes one up from the Linux mode bits.
bool SystemKeepsAccessLists() {
  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  const std::string probe = std::string(temp) + "access-probe-" + std::to_string(::GetCurrentProcessId());
  ::RemoveDirectoryA(probe.c_str());
  if (!CreateProtectedFolder(probe)) return false;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  bool kept = false;
  if (::GetNamedSecurityInfoA(probe.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) == ERROR_SUCCESS) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    kept = ::GetSecurityDescriptorControl(descriptor, &control, &revision) && (control & SE_DACL_PROTECTED);
    ::LocalFree(descriptor);
  }
  ::RemoveDirectoryA(probe.c_str());
  return kept;
}

// The application folder a quiet run made, as the system keeps it: its
// access list, read back, inherits nothing and lets no ordinary user write.
TEST_F(QuietProduct, TheApplicationFolderReadsBackProtected) {
  if (!SystemKeepsAccessLists()) GTEST_SKIP() << "this system keeps no access lists of folders (Wine)";
  InstallQuietly("protected-install.log");
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(::GetNamedSecurityInfoA(kTarget, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                    nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  EXPECT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_NE(control & SE_DACL_PROTECTED, 0);
  EXPECT_FALSE(UsersCanWrite(dacl));
  ::LocalFree(descriptor);
}

// An existing folder every user may write into: a quiet run refuses it
// with 1639, the answer the destination page's question defaults to.
TEST_F(QuietProduct, AnExistingFolderEveryUserCanWriteIsRefusedWith1639) {
  const std::string folder = std::string(kToolsFolder) + "\\Everybody";
  ::CreateDirectoryA(kToolsFolder, nullptr);
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
  PSECURITY_DESCRIPTOR everybody = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;OICI;FA;;;WD)", SDDL_REVISION_1, &everybody,
                                                                     nullptr));
  ASSERT_TRUE(::SetFileSecurityA(folder.c_str(), DACL_SECURITY_INFORMATION, everybody));
  ::LocalFree(everybody);
  const std::string log = LogPath("quiet-everybody.log");
  const WatchedRun run = RunSetupQuietly(kDist, "-q -t \"" + folder + "\" -l \"" + log + "\"");
  ExpectNoWindow(run);
  EXPECT_EQ(run.exitCode, 1639);
  const std::string text = ReadBytes(log);
  EXPECT_TRUE(Contains(text, "every user of this computer can change what is in it")) << text;
  EXPECT_EQ(TreeOf(folder), std::vector<std::string>{});
  EXPECT_EQ(Snapshot(places_), before_);
}

// What the log lists, swapped for links to what another program owns: the
// Start-menu folder for a link to a folder that holds a file of the same
// name, and a file of the application folder for a link to another file.
// The uninstaller follows neither, and says what it left.
TEST_F(QuietRecords, AFolderAndAFileSwappedForLinksAreNotFollowed) {
  InstallQuietly("link-install.log");
  if (gui_automation::UnixPathOf(kTarget).empty()) GTEST_SKIP() << "links are made on the Linux side of Wine";
  const std::string elsewhere = "C:\\pixora-elsewhere";
  RemoveTree(elsewhere);
  ASSERT_TRUE(::CreateDirectoryA(elsewhere.c_str(), nullptr));
  ASSERT_TRUE(WriteBytes(elsewhere + "\\Pixora.lnk", "someone else's"));
  ASSERT_TRUE(WriteBytes(elsewhere + "\\help.htm", "someone else's help"));
  RemoveTree(places_.programFolder);
  ASSERT_TRUE(gui_automation::MakeLinuxLink(places_.programFolder, elsewhere));
  ASSERT_TRUE((::GetFileAttributesA(places_.programFolder.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
  const std::string help = std::string(kTarget) + "\\help.htm";
  ASSERT_TRUE(::DeleteFileA(help.c_str()));
  ASSERT_TRUE(gui_automation::MakeLinuxLink(help, elsewhere + "\\help.htm"));

  std::string log;
  EXPECT_EQ(UninstallQuietly("link-removal.log", log).exitCode, 4) << log;
  EXPECT_EQ(ReadBytes(elsewhere + "\\Pixora.lnk"), "someone else's") << log;
  EXPECT_EQ(ReadBytes(elsewhere + "\\help.htm"), "someone else's help") << log;
  EXPECT_TRUE(Contains(log, help)) << log;
  gui_automation::RemoveLinuxLink(places_.programFolder);
  gui_automation::RemoveLinuxLink(help);
  RemoveTree(elsewhere);
}

}  // namespace
