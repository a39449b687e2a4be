// A run cut off at any moment (the process ended from outside, as a power
// cut or a killed setup.exe ends it) leaves a journal that the next start
// takes back alone: the replaced file's earlier bytes, the earlier value,
// no new file, folder or key, and no journal, copy or record left behind.
// A run that ends leaves nothing of its journal either.
#include "engine/journal_store.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/rollback.h"
#include "engine_test_support.h"
#include "gui_automation_shared.h"
#include "scratch_folder.h"

namespace {

std::string CommonData() {
  char folder[MAX_PATH] = {};
  ::SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, folder);
  return folder;
}

// The journal folders in the common application data folder.
std::vector<std::string> JournalFolders() {
  std::vector<std::string> folders;
  for (const std::string& name : FilesIn(CommonData()))
    if (name.rfind("Setup journal ", 0) == 0) folders.push_back(name);
  return folders;
}

bool RecordOf(const std::string& product) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunsInProgressKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool found = ::RegQueryValueExA(key, product.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  return found;
}

std::string Mode(const std::string& key) {
  char data[256] = {};
  DWORD size = sizeof data;
  if (::SHGetValueA(HKEY_CURRENT_USER, key.c_str(), "Mode", nullptr, data, &size) != ERROR_SUCCESS) return "<none>";
  return data;
}

void SetMode(const std::string& key, const char* text) {
  ::SHSetValueA(HKEY_CURRENT_USER, key.c_str(), "Mode", REG_SZ, text, static_cast<DWORD>(::lstrlenA(text) + 1));
}

// Ends the fixture after `ms` milliseconds of changes; false when it ended
// by itself.
bool RunAndCut(const std::string& product, const std::string& folder, const std::string& key, DWORD ms) {
  const std::string program = TestFixture("cut_off_run.exe");
  const std::string commandLine = "\"" + program + "\" \"" + product + "\" \"" + folder + "\" \"" + key + "\"";
  PROCESS_INFORMATION process{};
  if (!gui_automation::StartProcess(program, commandLine, std::string(), process)) return false;
  ::Sleep(ms);
  ::TerminateProcess(process.hProcess, 9);
  ::WaitForSingleObject(process.hProcess, 10000);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code == 9;
}

TEST(JournalStore, RunCutOffAtAnyMomentIsTakenBackAtTheNextStart) {
  const std::vector<std::string> journalsBefore = JournalFolders();
  int cutInTheFiles = 0;
  for (const DWORD ms : {0u, 40u, 150u, 400u, 900u}) {
    ScratchFolder app;
    app.WriteFile("readme.txt", "the earlier version's readme");
    const std::string product = UniqueName("PixoraCut");
    const std::string key = "Software\\" + product;
    SetMode(key, "earlier");
    ASSERT_TRUE(RunAndCut(product, app.Path(), key, ms)) << "the run ended by itself after " << ms << " ms";
    if (FolderExists(app.Child("Bin"))) ++cutInTheFiles;

    const InterruptedRun taken = TakeBackInterruptedRun(product);
    EXPECT_TRUE(taken.notTakenBack.empty()) << ms << " ms: " << taken.notTakenBack.front();
    EXPECT_EQ(ReadFileBytes(app.Child("readme.txt")), "the earlier version's readme") << ms << " ms";
    EXPECT_EQ(FilesIn(app.Path()), std::vector<std::string>{"readme.txt"}) << ms << " ms";
    EXPECT_EQ(Mode(key), "earlier") << ms << " ms";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key + "\\Settings")) << ms << " ms";
    EXPECT_EQ(JournalFolders(), journalsBefore) << ms << " ms";
    EXPECT_FALSE(RecordOf(product)) << ms << " ms";
    // Taken back once: the next start finds nothing.
    EXPECT_FALSE(TakeBackInterruptedRun(product).found);
    ::SHDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
  }
  // The later cuts fell in the middle of the files, not only before them.
  EXPECT_GT(cutInTheFiles, 0);
}

// While a run is under way its journal names every change on the disk; a
// run that ends, kept or taken back, leaves neither journal nor record.
TEST(JournalStore, EndedRunLeavesNoJournal) {
  const std::vector<std::string> journalsBefore = JournalFolders();
  for (const bool keep : {true, false}) {
    ScratchFolder app;
    app.WriteFile("readme.txt", "earlier");
    const std::string product = UniqueName("PixoraEnded");
    {
      InstallRollback rollback(JournalStart{JournalRun::Install, product});
      EXPECT_TRUE(RecordOf(product));
      ASSERT_EQ(JournalFolders().size(), journalsBefore.size() + 1);
      rollback.BeforeFileWrite(app.Child("readme.txt"));
      app.WriteFile("readme.txt", "update");
      rollback.BeforeFileWrite(app.Child("new.txt"));
      app.WriteFile("new.txt", "new");
      std::vector<std::string> now = JournalFolders();
      std::string folder;
      for (const std::string& name : now)
        if (std::find(journalsBefore.begin(), journalsBefore.end(), name) == journalsBefore.end()) folder = name;
      const std::string journal = ReadFileBytes(CommonData() + "\\" + folder + "\\" + kJournalFileName);
      const auto contents = ReadJournal(journal);
      ASSERT_TRUE(contents.has_value());
      ASSERT_EQ(contents->actions.size(), 2u);
      EXPECT_EQ(contents->actions[0].kind, UndoKind::RestoreFile);
      EXPECT_EQ(ReadFileBytes(contents->actions[0].backup), "earlier");
      EXPECT_EQ(contents->actions[1].kind, UndoKind::DeleteFile);
      if (keep)
        rollback.Commit();
      else
        EXPECT_TRUE(rollback.Undo().empty());
    }
    EXPECT_EQ(ReadFileBytes(app.Child("readme.txt")), keep ? "update" : "earlier");
    EXPECT_EQ(JournalFolders(), journalsBefore);
    EXPECT_FALSE(RecordOf(product));
    EXPECT_FALSE(TakeBackInterruptedRun(product).found);
  }
}

}  // namespace
