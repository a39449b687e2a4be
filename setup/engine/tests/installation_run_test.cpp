// Installations through the worker: the product's registration read back
// from the registry (none without a product name, whole names and texts
// with commas), the icon options deciding which shortcuts are made, the
// after-install program watched to start after the page was hidden and to
// be waited for as its flags say, and the scramble of a stored text log.
// A whole installation with every record section, and how its log is kept
// and ended, is tested with the driver's Installation.
#include "engine/install_worker.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/setup_log_file.h"
#include "engine_test_support.h"
#include "scratch_folder.h"

namespace {

namespace fmt = uninstall_log_format;

class InstallationRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(::CopyFileA(TestArchivePath().c_str(), source_.Child("setup.zip").c_str(), FALSE));
    inSource_.emplace(source_.Path());
  }
  void TearDown() override {
    inSource_.reset();
    for (const auto& [root, subkey] : keys_) ::SHDeleteKeyA(root, subkey.c_str());
    for (const char* name : {"PROBE_RECORD", "PROBE_HOLD"}) ::SetEnvironmentVariableA(name, nullptr);
  }

  std::string App(const std::string& name) const { return app_.Child(name); }

  // Starts the worker, which keeps the run's log itself; the caller pumps
  // the page. How the installer keeps and ends the log is the driver's
  // Installation, tested with it.
  std::unique_ptr<InstallWorker> Start(ScriptConfig& config) {
    auto worker =
        std::make_unique<InstallWorker>(host_.Page(), config, host_.OverallBar(), host_.StepBar(), host_.Status());
    worker->Start();
    return worker;
  }

  ScratchFolder source_;
  ScratchFolder app_;
  ScratchFolder menu_;
  ScratchFolder desktop_;
  ProgressHost host_;
  std::optional<CurrentFolderScope> inSource_;
  std::vector<std::pair<HKEY, std::string>> keys_;
};

TEST_F(InstallationRunTest, WithoutProductNameTheRegistrationIsLeftOut) {
  // Values on the list's own key can only come from such a run; clear what
  // an earlier run in this prefix may have left.
  ::SHDeleteValueA(HKEY_LOCAL_MACHINE, kUninstallKeys, "DisplayName");
  ::SHDeleteValueA(HKEY_LOCAL_MACHINE, kUninstallKeys, "UninstallString");
  ScriptConfig config(ScriptText({"[SETUP_INFO]", "EnableUninstaller=Yes", "AddRemoveProgramsDescription=Nameless",
                                  "TextLogFileFormat=Yes"}),
                      app_.Path());
  auto worker = Start(config);
  EXPECT_EQ(host_.PumpUntilDone(60000), command::InstallDone);
  worker->Join();
  const std::string text = ReadFileBytes(App("setup.log"));
  EXPECT_NE(text.find("[REGVALUES]\r\n[REGENTRY]\r\n[REGDLLS]\r\n"), std::string::npos) << text;
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKeys, "DisplayName"), "<no value>");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKeys, "UninstallString"), "<no value>");
}

// Commas in the product's name, its description or its folder stay where
// they belong: the registration key is named after the whole product, and
// its two values hold the whole texts.
TEST_F(InstallationRunTest, CommasInNameDescriptionAndFolderKeepTheRegistrationWhole) {
  const std::string stem = UniqueName("PixoraCommaRun");
  const std::string product = stem + ", Inc. Tool";
  const std::string registration = kUninstallKeys + product;
  // The second key is what a row cut at the comma would make.
  keys_ = {{HKEY_LOCAL_MACHINE, registration}, {HKEY_LOCAL_MACHINE, kUninstallKeys + stem}};
  const std::string folder = app_.Child("Pixora, Inc");
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
  ScriptConfig config(ScriptText({"[GENERAL_INFO]", "ProductName=" + product, "[SETUP_INFO]", "EnableUninstaller=Yes",
                                  "AddRemoveProgramsDescription=Pixora, the photo tool", "TextLogFileFormat=Yes"}),
                      folder);
  auto worker = Start(config);
  EXPECT_EQ(host_.PumpUntilDone(60000), command::InstallDone);
  worker->Join();
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, registration, "DisplayName"), "Pixora, the photo tool");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, registration, "UninstallString"), "\"" + folder + "\\uninstall.exe\"");
  // Nothing under the part of the name before its comma, and no error.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKeys + stem));
  EXPECT_EQ(ReadFileBytes(folder + "\\error.log"), "<missing>");
  // The log names the key and its values with the commas escaped, so the
  // uninstaller splits them right.
  const std::string text = ReadFileBytes(folder + "\\setup.log");
  const std::string key = "HKLM," + fmt::EscapeLogField(registration);
  // A script without version, publisher, icon or address still gives the
  // folder, the size, the date and the two flags.
  EXPECT_NE(text.find("[REGVALUES]\r\n" + key + ",NoRepair\r\n" + key + ",NoModify\r\n" + key + ",InstallDate\r\n" +
                      key + ",EstimatedSize\r\n" + key + ",InstallLocation\r\n" + key + ",QuietUninstallString\r\n" +
                      key + ",UninstallString\r\n" + key + ",DisplayName\r\n[REGENTRY]\r\n" + key + "\r\n[REGDLLS]"),
            std::string::npos)
      << text;
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, registration, "InstallLocation"), folder);
}

TEST(StoredLog, ScrambleChangesOnlyATextLogAndOnlyOnce) {
  ScratchFolder folder;
  EXPECT_FALSE(ScrambleStoredLog(folder.Path()));
  folder.WriteFile("setup.log", "");
  EXPECT_FALSE(ScrambleStoredLog(folder.Path()));
  EXPECT_EQ(ReadFileBytes(folder.Child("setup.log")), "");

  const std::string text = "[COMMON]\r\nApplication_Name=P\r\n";
  folder.WriteFile("setup.log", text);
  EXPECT_TRUE(ScrambleStoredLog(folder.Path()));
  std::string stored = ReadFileBytes(folder.Child("setup.log"));
  EXPECT_FALSE(ScrambleStoredLog(folder.Path()));
  EXPECT_EQ(ReadFileBytes(folder.Child("setup.log")), stored);
  ASSERT_EQ(stored.size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(stored[i]), static_cast<unsigned char>(text[i]) ^ fmt::LogMask) << i;
}

// Desktop and quick-launch shortcuts follow the icon options; the program
// folder's shortcut is made whatever they say.
class IconOptions : public InstallationRunTest, public ::testing::WithParamInterface<std::pair<bool, bool>> {};

TEST_P(IconOptions, DecideWhichShortcutsAreMade) {
  const auto [desktopIcon, quickLaunchIcon] = GetParam();
  ScratchFolder quickLaunch;
  const std::string script = ScriptText({
      "[SHORTCUTS]",
      "s,%Desktop%\\Pixora,%AppDir%\\pixora.exe",
      "s,%QuickLaunchBar%\\Pixora,%AppDir%\\pixora.exe",
      "s,%AppSCFolder%\\Pixora,%AppDir%\\pixora.exe",
      "[SHORTCUT_FOLDERS]",
      "%Desktop%\\Group",
  });
  ScriptConfig config(script, app_.Path());
  config.SetVariable("Desktop", desktop_.Path());
  config.SetVariable("QuickLaunchBar", quickLaunch.Path());
  config.SetVariable("AppSCFolder", menu_.Path());
  config.SetVariable("CreateDesktopIcon", desktopIcon ? "Yes" : "No");
  config.SetVariable("CreateQuickLaunchIcon", quickLaunchIcon ? "Yes" : "No");
  auto worker = Start(config);
  EXPECT_EQ(host_.PumpUntilDone(60000), command::InstallDone);
  worker->Join();
  const std::vector<std::string> none;
  EXPECT_EQ(FilesIn(desktop_.Path()), desktopIcon ? (std::vector<std::string>{"Group", "Pixora.lnk"}) : none);
  EXPECT_EQ(FilesIn(quickLaunch.Path()), quickLaunchIcon ? std::vector<std::string>{"Pixora.lnk"} : none);
  EXPECT_EQ(FilesIn(menu_.Path()), std::vector<std::string>{"Pixora.lnk"});
  // Only the rows that are not skipped step the overall bar.
  EXPECT_EQ(host_.BarPosition(host_.OverallBar()), 1 + (desktopIcon ? 2 : 0) + (quickLaunchIcon ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Choices, IconOptions,
                         ::testing::Values(std::make_pair(true, true), std::make_pair(true, false),
                                           std::make_pair(false, true), std::make_pair(false, false)));

// The after-install program runs once the page is hidden; flags 0 make the
// end of the installation wait for it, flags 1 do not.
class AfterInstallFlags : public InstallationRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(AfterInstallFlags, ProgramStartsAfterThePageIsHiddenAndIsWaitedForUnlessFlagOne) {
  const int flags = GetParam();
  const std::string eventName = UniqueName("PixoraAfterInstallRelease");
  HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(release, nullptr);
  const std::string record = source_.Child("after.txt");
  ::SetEnvironmentVariableA("PROBE_RECORD", record.c_str());
  ::SetEnvironmentVariableA("PROBE_HOLD", eventName.c_str());
  // The program runs in the test program's folder, so that it never sits
  // in a folder the test is about to remove.
  const std::string row = "AfterInstall=" + TestFixture("program_probe.exe") + ",held," + TestProgramFolder() + ",1,," +
                          std::to_string(flags);
  ScriptConfig config(ScriptText({"[RUNAPPS]", "RunAfterInstall=Yes", row}), app_.Path());
  auto worker = Start(config);

  // Within a few seconds the page is hidden and, without flag 1, the
  // installation has not ended while the program waits for its release.
  const int early = host_.PumpUntilDone(4000);
  EXPECT_FALSE(host_.PageVisible());
  EXPECT_EQ(early, (flags & 1) ? command::InstallDone : 0);
  ::SetEvent(release);
  const int done = early ? early : host_.PumpUntilDone(30000);
  worker->Join();
  ::CloseHandle(release);
  EXPECT_EQ(done, command::InstallDone);
  // Without flag 1 the program has written its record before the end;
  // with it, the program still runs to its end once released.
  if (flags & 1) {
    const DWORD start = ::GetTickCount();
    while (ReadFileBytes(record) == "<missing>" && ::GetTickCount() - start < 20000) ::Sleep(20);
  }
  EXPECT_NE(ReadFileBytes(record).find("held"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Flags, AfterInstallFlags, ::testing::Values(0, 1, 2));

}  // namespace
