// A run that fails or is cancelled is taken back: files, folders, keys,
// values, file types, shortcuts, INI files, shared counts and the product's
// registration are as they were before it, an earlier version's files are
// back byte for byte, and no log is written. A complete run keeps its
// changes and leaves no copies behind.
#include "engine/rollback.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/install_failure.h"
#include "engine/install_worker.h"
#include "engine_test_support.h"
#include "linux_links.h"
#include "scratch_folder.h"
#include "support/registry_keys.h"
#include "support/win_handles.h"

namespace {

// A value as "type:bytes", "<no value>" or "<no key>".
std::string ValueOf(HKEY root, const std::string& subkey, const char* name) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char data[1024];
  DWORD size = sizeof data;
  DWORD type = 0;
  const LONG result = ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS) return "<no value>";
  return std::to_string(type) + ":" + std::string(data, size);
}

std::string Text(const std::string& text) { return "1:" + text + std::string(1, '\0'); }

void SetText(HKEY root, const std::string& subkey, const char* name, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
  ::RegCloseKey(key);
}

// Every file and folder below `folder`, with the contents of the files.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : FilesIn(folder)) {
    const std::string path = folder + "\\" + name;
    if (FolderExists(path)) {
      found.push_back(name + "\\");
      for (const std::string& inner : Tree(path)) found.push_back(name + "\\" + inner);
    } else {
      found.push_back(name + "=" + ReadFileBytes(path));
    }
  }
  return found;
}

class RollbackTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(::CopyFileA(TestArchivePath().c_str(), source_.Child("setup.zip").c_str(), FALSE));
    inSource_.emplace(source_.Path());
    product_ = UniqueName("PixoraRollback");
    userKey_ = "Software\\" + product_;
    extension_ = "." + UniqueName("pxrb");
    typeName_ = product_ + ".Doc";
    registration_ = kUninstallKeys + product_;
    // The shared counts' key is the system's; made for the test when Wine
    // lacks it (the run never makes or removes it).
    HKEY counts = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, std::string(kSharedDllsKeyPath).c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &counts, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(counts);
  }
  void TearDown() override {
    inSource_.reset();
    for (const std::string& key : {userKey_}) ::SHDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    ::SHDeleteKeyA(HKEY_CLASSES_ROOT, extension_.c_str());
    ::SHDeleteKeyA(HKEY_CLASSES_ROOT, typeName_.c_str());
    ::SHDeleteKeyA(HKEY_CLASSES_ROOT, (typeName_ + "Old").c_str());
    ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, registration_.c_str());
    SharedFileCounts::Forget(shared_.Child("common.txt"));
  }

  // An earlier installation: a file of the earlier version, its log, an INI
  // file, a user key with a value, a file type with its own program and a
  // shared count.
  void MakeEarlierState() {
    app_.WriteFile("readme.txt", "the earlier version's readme");
    app_.WriteFile("setup.log", "[COMMON]\r\nthe earlier log\r\n");
    app_.WriteFile("app.ini", "[Options]\r\nLang=de\r\n");
    SetText(HKEY_CURRENT_USER, userKey_, "Mode", "earlier");
    SetText(HKEY_CLASSES_ROOT, extension_, nullptr, typeName_ + "Old");
    SetText(HKEY_CLASSES_ROOT, typeName_ + "Old\\shell\\open\\command", nullptr, "viewer.exe %1");
    shared_.WriteFile("common.txt", "shared, earlier");
    SharedFileCounts::Write(shared_.Child("common.txt"), 3);
  }

  // Everything the tests compare before and after a run.
  std::vector<std::string> MachineState() const {
    std::vector<std::string> state = Tree(app_.Path());
    for (const std::string& entry : Tree(shared_.Path())) state.push_back("shared:" + entry);
    for (const std::string& entry : Tree(desktop_.Path())) state.push_back("desktop:" + entry);
    state.push_back("Mode=" + ValueOf(HKEY_CURRENT_USER, userKey_, "Mode"));
    state.push_back("Fresh=" + ValueOf(HKEY_CURRENT_USER, userKey_, "Fresh"));
    state.push_back(std::string("Settings:") + (KeyExists(HKEY_CURRENT_USER, userKey_ + "\\Settings") ? "yes" : "no"));
    state.push_back("ext=" + ValueOf(HKEY_CLASSES_ROOT, extension_, nullptr));
    state.push_back(std::string("type:") + (KeyExists(HKEY_CLASSES_ROOT, typeName_) ? "yes" : "no"));
    state.push_back("old command=" + ValueOf(HKEY_CLASSES_ROOT, typeName_ + "Old\\shell\\open\\command", nullptr));
    state.push_back(std::string("registration:") + (KeyExists(HKEY_LOCAL_MACHINE, registration_) ? "yes" : "no"));
    const auto count = SharedFileCounts::Read(shared_.Child("common.txt"));
    state.push_back("count=" + (count ? std::to_string(*count) : std::string("none")));
    return state;
  }

  // Every section of the script, the product registered for uninstalling.
  std::string FullScript(const std::string& lastFileRow) const {
    return ScriptText({
        "[GENERAL_INFO]",
        "ProductName=" + product_,
        "[SETUP_INFO]",
        "EnableUninstaller=Yes",
        "TextLogFileFormat=Yes",
        "[APPLICATION_FOLDERS]",
        "%AppDir%\\Data\\Cache",
        "[APPLICATION_FILES]",
        "1,Docs/ReadMe.txt,%AppDir%\\readme.txt,0,0",
        "1,Old.txt,%AppDir%\\Bin\\Deep\\old.txt,0,0",
        lastFileRow,
        "[SHARED_FILES]",
        "1,Old.txt," + shared_.Child("common.txt") + ",4,0",
        "[REGISTRY_ENTRIES]",
        "key,HKCU," + userKey_ + "\\Settings",
        "value,HKCU," + userKey_ + ",Mode,S,new",
        "value,HKCU," + userKey_ + ",Fresh,S,v",
        "value,HKXX,Nowhere,X,S,y",
        "[FILE_TYPES]",
        extension_ + "," + typeName_ + ",Pixora document,\"%AppDir%\\readme.txt\" %1",
        "[SHORTCUTS]",
        "s,%Desktop%\\Pixora,%AppDir%\\readme.txt",
        "[INI_FILES]",
        "%AppDir%\\app.ini,Options,Lang,en",
    });
  }

  int Run(ScriptConfig& config, InstallWorkerOptions options = {}) {
    config.SetVariable("Desktop", desktop_.Path());
    options.paceMilliseconds = 0;
    InstallWorker worker(host_.Page(), config, host_.OverallBar(), host_.StepBar(), host_.Status(), std::move(options));
    worker.Start();
    const int done = host_.PumpUntilDone(60000);
    worker.Join();
    notTakenBack_ = worker.NotTakenBack();
    failureMessage_ = worker.FailureMessage();
    return done;
  }

  ScratchFolder source_;
  ScratchFolder app_;
  ScratchFolder shared_;
  ScratchFolder desktop_;
  ProgressHost host_;
  std::optional<CurrentFolderScope> inSource_;
  std::string product_, userKey_, extension_, typeName_, registration_;
  std::vector<std::string> notTakenBack_;
  std::string failureMessage_;
};

TEST_F(RollbackTest, DamagedLastFileFailsTheRunAndLeavesTheMachineAsItWas) {
  MakeEarlierState();
  const std::vector<std::string> before = MachineState();
  ScriptConfig config(FullScript("1,Damaged.bin,%AppDir%\\Bin\\damaged.bin,0,0"), app_.Path());
  std::vector<std::string> reported;
  InstallWorkerOptions options;
  options.reportFailure = [&](const ScreenText& text, const ScreenText&) { reported.push_back(text.Bytes()); };
  EXPECT_EQ(Run(config, options), command::InstallFailed);
  EXPECT_EQ(MachineState(), before);
  EXPECT_TRUE(notTakenBack_.empty()) << notTakenBack_.front();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], "Setup could not write the file Damaged.bin.\n\n" + SystemErrorText(ERROR_CRC) +
                             "\n\nSetup has stopped and undone every change it made. Nothing was installed.");
}

TEST_F(RollbackTest, LogThatCannotBeWrittenFailsTheRunAndTakesBackEverySection) {
  MakeEarlierState();
  // The log's name is taken by a folder, so it cannot be written at the end,
  // after every section and the registration were carried out.
  ASSERT_TRUE(::DeleteFileA(app_.Child("setup.log").c_str()));
  ASSERT_TRUE(::CreateDirectoryA(app_.Child("setup.log").c_str(), nullptr));
  const std::vector<std::string> before = MachineState();
  ScriptConfig config(FullScript("1,New.txt,%AppDir%\\new.txt,0,0"), app_.Path());
  EXPECT_EQ(Run(config), command::InstallFailed);
  EXPECT_EQ(failureMessage_.rfind("Setup could not write its log " + app_.Child("setup.log") + ".\n\n", 0), 0u)
      << failureMessage_;
  EXPECT_EQ(MachineState(), before);
  EXPECT_TRUE(notTakenBack_.empty()) << notTakenBack_.front();
}

TEST_F(RollbackTest, CompleteRunKeepsItsChangesAndItsErrorLogIsListedInItsLog) {
  MakeEarlierState();
  ScriptConfig config(FullScript("1,New.txt,%AppDir%\\new.txt,0,0"), app_.Path());
  EXPECT_EQ(Run(config), command::InstallDone);
  EXPECT_EQ(ReadFileBytes(app_.Child("new.txt")), "new text from the archive\r\n");
  EXPECT_EQ(ValueOf(HKEY_CURRENT_USER, userKey_, "Mode"), Text("new"));
  EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, extension_, nullptr), Text(typeName_));
  EXPECT_EQ(SharedFileCounts::Read(shared_.Child("common.txt")), std::optional<std::uint32_t>(4));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, registration_));
  EXPECT_EQ(config.SkippedItemsLog(), app_.Child("error.log"));
  const std::string log = ReadFileBytes(app_.Child("setup.log"));
  EXPECT_NE(log.find("[APPFILES]\r\n" + app_.Child("setupreg.log") + "\r\n" + app_.Child("error.log") + "\r\n"),
            std::string::npos)
      << log;
  // No temporary file beside the logs or the installed files.
  for (const std::string& name : FilesIn(app_.Path())) EXPECT_NE(name.rfind("log", 0), 0u) << name;
}

TEST_F(RollbackTest, CancelBeforeTheLogIsWrittenTakesBackEvenTheLastSection) {
  MakeEarlierState();
  const std::vector<std::string> before = MachineState();
  ScriptConfig config(FullScript("1,New.txt,%AppDir%\\new.txt,0,0"), app_.Path());
  // Cancel confirmed while the last INI row runs: it is seen before the
  // logs, and the whole run goes back.
  InstallWorkerOptions options;
  config.SetVariable("Desktop", desktop_.Path());
  // Paced, so that the Cancel lands between the shortcut and the end.
  options.paceMilliseconds = 300;
  InstallWorker worker(host_.Page(), config, host_.OverallBar(), host_.StepBar(), host_.Status(), options);
  worker.Start();
  const int done = host_.PumpUntilDone(60000, [&] {
    if (FilesIn(desktop_.Path()).size() == 1) config.SetAbortRequested(true);
  });
  worker.Join();
  EXPECT_EQ(done, command::InstallAborted);
  EXPECT_EQ(MachineState(), before);
  EXPECT_TRUE(worker.NotTakenBack().empty());
}

// Replacements a run scheduled for the restart are unscheduled with it.
TEST_F(RollbackTest, ReplacementScheduledForTheRestartIsUnscheduled) {
  const std::string busy = app_.WriteFile("busy.txt", "in use");
  const std::vector<std::string> renamesBefore = PendingRenames();
  ScriptConfig config(ScriptText({"[APPLICATION_FILES]", "1,New.txt,%AppDir%\\busy.txt,0,0",
                                  "1,Damaged.bin,%AppDir%\\damaged.bin,0,0"}),
                      app_.Path());
  InstallWorkerOptions options;
  options.family = SystemFamily::NT;
  {
    HeldFile holder(busy);
    ASSERT_TRUE(holder.Holding()) << holder.Failure();
    EXPECT_EQ(Run(config, options), command::InstallFailed);
  }
  EXPECT_EQ(PendingRenames(), renamesBefore);
  EXPECT_EQ(ReadFileBytes(busy), "in use");
  EXPECT_EQ(FilesIn(app_.Path()), std::vector<std::string>{"busy.txt"});
}

// A folder a run changed, swapped for a link while a question was open
// (here: between the changes and the taking back), leads somewhere the run
// never touched: the taking back leaves what is there alone and names the
// actions it left. A path that led through a link already when the run
// changed it is taken back as any other.
class RollbackThroughLinks : public ::testing::Test {
protected:
  void SetUp() override {
    if (gui_automation::UnixPathOf(app_.Path()).empty()) GTEST_SKIP() << "links are made on the Linux side of Wine";
  }
  void TearDown() override { gui_automation::RemoveLinuxLink(folder_); }

  static bool WriteBytes(const std::string& path, const std::string& bytes) {
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file.IsValid() && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }

  // Replaces one file and makes another in `folder`, journaled as a run
  // does.
  void ChangeFiles(InstallRollback& rollback, const std::string& folder) {
    rollback.BeforeFileWrite(folder + "\\old.dll");
    ASSERT_TRUE(WriteBytes(folder + "\\old.dll", "the run's"));
    rollback.FileMade(folder + "\\new.dll");
    ASSERT_TRUE(WriteBytes(folder + "\\new.dll", "the run's new"));
  }

  ScratchFolder app_;
  ScratchFolder elsewhere_;
  const std::string folder_ = app_.Child("bin");
};

TEST_F(RollbackThroughLinks, AFolderSwappedForALinkMeanwhileIsNotFollowed) {
  ASSERT_TRUE(::CreateDirectoryA(folder_.c_str(), nullptr));
  ASSERT_TRUE(WriteBytes(folder_ + "\\old.dll", "before the run"));
  elsewhere_.WriteFile("old.dll", "someone else's");
  elsewhere_.WriteFile("new.dll", "someone else's new");
  InstallRollback rollback;
  ChangeFiles(rollback, folder_);
  for (const char* name : {"\\old.dll", "\\new.dll"}) ASSERT_TRUE(::DeleteFileA((folder_ + name).c_str()));
  ASSERT_TRUE(::RemoveDirectoryA(folder_.c_str()));
  ASSERT_TRUE(gui_automation::MakeLinuxLink(folder_, elsewhere_.Path()));
  ASSERT_NE(::GetFileAttributesA(folder_.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

  std::vector<std::string> left = rollback.Undo();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(ReadFileBytes(elsewhere_.Child("old.dll")), "someone else's");
  EXPECT_EQ(ReadFileBytes(elsewhere_.Child("new.dll")), "someone else's new");
  EXPECT_EQ(left.size(), 2u);
  for (const std::string& identity : left) EXPECT_NE(identity.find("\\bin\\"), std::string::npos) << identity;
}

TEST_F(RollbackThroughLinks, APathThatLedThroughALinkFromTheStartIsTakenBack) {
  elsewhere_.WriteFile("old.dll", "before the run");
  ASSERT_TRUE(gui_automation::MakeLinuxLink(folder_, elsewhere_.Path()));
  InstallRollback rollback;
  ChangeFiles(rollback, folder_);

  EXPECT_EQ(rollback.Undo(), std::vector<std::string>{});
  EXPECT_EQ(ReadFileBytes(elsewhere_.Child("old.dll")), "before the run");
  EXPECT_EQ(ReadFileBytes(elsewhere_.Child("new.dll")), "<missing>");
}

}  // namespace
