// Installation, what the progress page runs, on a stand-in progress page:
// a whole installation with every record section through its worker
// starter, and the run's uninstall log that it keeps beyond the worker.
// Ending the installation writes the log if the run has not, scrambles it
// unless the script asks for a text log, and does neither a second time;
// a cancelled or dry run leaves no log and does not touch an earlier one.
#include "core/driver/installation.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/config/progress_commands.h"
#include "engine/earlier_values.h"
#include "engine/uninstall_log_format.h"
#include "engine_test_support.h"
#include "scratch_folder.h"

namespace {

namespace fmt = uninstall_log_format;

class InstallationTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(::CopyFileA(TestArchivePath().c_str(), source_.Child("setup.zip").c_str(), FALSE));
    inSource_.emplace(source_.Path());
  }
  void TearDown() override {
    inSource_.reset();
    for (const auto& [root, subkey] : keys_) ::SHDeleteKeyA(root, subkey.c_str());
    ::SetEnvironmentVariableA("PROBE_RECORD", nullptr);
  }

  std::string App(const std::string& name) const { return app_.Child(name); }

  // Starts the run through the page's worker starter and pumps the page
  // until the worker's end command; 0 when it did not come in time.
  int RunUntilDone(Installation& installation, ScriptConfig& config) {
    const InstallWorkerStarter start = installation.WorkerStarter();
    if (!start(host_.Page(), config, host_.OverallBar(), host_.StepBar(), host_.Status())) return 0;
    return host_.PumpUntilDone(60000, [this] { AnswerMessageBoxes(); });
  }

  // A failed run tells the user in a message box and waits for OK before
  // the page hears of the end: its text is kept and the box answered, so
  // that the test fails on it instead of waiting.
  void AnswerMessageBoxes() {
    struct Search {
      std::vector<HWND> boxes;
    } search;
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
          DWORD process = 0;
          ::GetWindowThreadProcessId(window, &process);
          char name[16] = {};
          ::GetClassNameA(window, name, sizeof name);
          if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) && std::string(name) == "#32770")
            reinterpret_cast<Search*>(parameter)->boxes.push_back(window);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.boxes) {
      if (!answered_.insert(box).second) continue;
      char text[1024] = {};
      ::GetWindowTextA(::GetDlgItem(box, 0xFFFF), text, sizeof text);
      shownMessages_.emplace_back(text);
      ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  }

  ScratchFolder source_;
  ScratchFolder app_;
  ScratchFolder menu_;
  ScratchFolder desktop_;
  ProgressHost host_;
  std::optional<CurrentFolderScope> inSource_;
  std::vector<std::pair<HKEY, std::string>> keys_;
  std::vector<std::string> shownMessages_;
  std::set<HWND> answered_;
};

TEST_F(InstallationTest, EverySectionInstallsAndSetupLogListsItAll) {
  const std::string product = UniqueName("PixoraRunTest");
  const std::string userKey = "Software\\" + product;
  const std::string extension = "." + UniqueName("pxrun");
  const std::string typeName = product + ".Document";
  const std::string registration = kUninstallKeys + product;
  keys_ = {{HKEY_CURRENT_USER, userKey},
           {HKEY_CLASSES_ROOT, extension},
           {HKEY_CLASSES_ROOT, typeName},
           {HKEY_LOCAL_MACHINE, registration}};
  const std::string probeRecord = source_.Child("after.txt");
  ::SetEnvironmentVariableA("PROBE_RECORD", probeRecord.c_str());

  const std::string script = ScriptText({
      "[GENERAL_INFO]",
      "ProductName=" + product,
      "[SETUP_INFO]",
      "EnableUninstaller=Yes",
      "AddRemoveProgramsDescription=Pixora&comma; the run test",
      "TextLogFileFormat=No",
      "[APPLICATION_FOLDERS]",
      "%AppDir%\\Data",
      "[APPLICATION_FILES]",
      "1,Docs/ReadMe.txt,%AppDir%\\readme.txt,0,0",
      "1,Old.txt,%AppDir%\\Data\\notes.txt,0,0",
      "[REGISTRY_ENTRIES]",
      "key,HKCU," + userKey,
      "key,HKCU," + userKey + "\\Settings",
      "value,HKCU," + userKey + "\\Settings,Lang,S,en",
      "value,HKCU," + userKey + "\\Settings,(Default),S,settings",
      "value,HKCU," + userKey + "\\Settings,Count,D,1f",
      "key,hkcu," + userKey + "\\Wrong",
      "[FILE_TYPES]",
      extension + "," + typeName + ",Pixora run test,\"%AppDir%\\app.exe\" \"%1\",%AppDir%\\app.exe,1",
      "[SHORTCUTS]",
      "s,%AppSCFolder%\\Pixora,%AppDir%\\readme.txt,,,,3,%AppDir%",
      "s,%Desktop%\\Pixora,%AppDir%\\readme.txt",
      "w,%AppDir%\\Home,www.example.com",
      "[INI_FILES]",
      "%AppDir%\\app.ini,Options,Lang,en",
      "[SHORTCUT_FOLDERS]",
      "%AppSCFolder%",
      "[RUNAPPS]",
      "RunBeforeUninstall=Yes",
      "BeforeUninstall=%AppDir%\\cleanup.exe,-quiet",
      "RunAfterInstall=Yes",
      "AfterInstall=" + TestFixture("program_probe.exe") + ",after %AppDir%,,1,,0",
  });
  ScriptConfig config(script, app_.Path());
  config.SetVariable("AppSCFolder", menu_.Child("Pixora Group"));
  config.SetVariable("Desktop", desktop_.Path());
  config.SetVariable("CreateDesktopIcon", "No");
  config.SetVariable("CreateQuickLaunchIcon", "Yes");

  Installation installation;
  EXPECT_EQ(RunUntilDone(installation, config), command::InstallDone);
  EXPECT_EQ(shownMessages_, std::vector<std::string>{});

  // Everything the sections make is there.
  EXPECT_NE(ReadFileBytes(App("Data\\notes.txt")), "<missing>");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, userKey + "\\Settings", "Lang"), "en");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, userKey + "\\Settings", nullptr), "settings");
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, extension, nullptr), typeName);
  EXPECT_NE(ReadFileBytes(menu_.Child("Pixora Group\\Pixora.lnk")), "<missing>");
  EXPECT_EQ(FilesIn(desktop_.Path()), std::vector<std::string>{});
  EXPECT_NE(ReadFileBytes(App("app.ini")).find("Lang=en"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(App("error.log")), "Invalid major key:hkcu\r\n");

  // The product's registration names the quoted uninstaller.
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, registration, "DisplayName"), "Pixora, the run test");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, registration, "UninstallString"), "\"" + App("uninstall.exe") + "\"");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, registration, "QuietUninstallString"),
            "\"" + App("uninstall.exe") + "\" -q");

  // The after-install program ran, with its row expanded.
  EXPECT_NE(ReadFileBytes(probeRecord).find("after " + app_.Path() + "\r\n"), std::string::npos);

  // Written once during the run, scrambled already: the readable text never
  // reaches the disk, and the installation's end leaves it as it is.
  const std::string written = ReadFileBytes(App("setup.log"));
  ASSERT_NE(written, "<missing>");
  EXPECT_NE(written.front(), '[');
  installation.End();
  std::string stored = ReadFileBytes(App("setup.log"));
  ASSERT_EQ(stored, written);
  for (char& byte : stored) byte = static_cast<char>(static_cast<unsigned char>(byte) ^ fmt::LogMask);

  const std::string type = "HKCR," + typeName;
  const std::string settings = "HKCU," + userKey + "\\Settings";
  std::vector<std::string> expected = {"[COMMON]", "Application_Name=" + product, "Uninstall", "Remove everything?"};
  expected.insert(expected.end(), 13, "");
  const std::vector<std::string> rest = {
      "[SHAREDFILES]",
      "[STDFILES]",
      "[APPFILES]",
      // The values as they were before, and error.log, are written before
      // setup.log, which lists them.
      App("setupreg.log"),
      App("error.log"),
      App("Home.url"),
      menu_.Child("Pixora Group\\Pixora.lnk"),
      App("Data\\notes.txt"),
      App("readme.txt"),
      App("setup.log"),
      "[APPFOLDERS]",
      menu_.Child("Pixora Group"),
      "[FONTS]",
      "[APPDIR]",
      App("Data"),
      "[REGVALUES]",
      "HKLM," + registration + ",NoRepair",
      "HKLM," + registration + ",NoModify",
      "HKLM," + registration + ",InstallDate",
      "HKLM," + registration + ",EstimatedSize",
      "HKLM," + registration + ",InstallLocation",
      "HKLM," + registration + ",QuietUninstallString",
      "HKLM," + registration + ",UninstallString",
      "HKLM," + registration + ",DisplayName",
      settings + ",Count",
      settings + ",(Default)",
      settings + ",Lang",
      "[REGENTRY]",
      "HKLM," + registration,
      type + "\\DefaultIcon",
      type + "\\shell\\open\\command",
      type + "\\shell\\open\\command",
      type + "\\shell\\open",
      type + "\\shell",
      type,
      "HKCR," + extension,
      settings,
      "HKCU," + userKey,
      "[REGDLLS]",
      "[RUNAPPS]",
      "BeforeUninstall=" + App("cleanup.exe") + ",-quiet",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(stored, ScriptText(expected));
  // Every value the run wrote was new, in keys it made: the record of the
  // values as they were says so for each of them, scrambled like the log.
  const std::string record = ReadFileBytes(App("setupreg.log"));
  EXPECT_NE(record.front(), '[');
  const std::optional<EarlierValues> before = ReadEarlierValues(record);
  ASSERT_TRUE(before);
  // The script's seven values and the registration's eight.
  EXPECT_EQ(before->Entries().size(), 15u);
  for (const EarlierValue& value : before->Entries()) EXPECT_FALSE(value.existed) << value.key << "," << value.name;

  // Ending again neither writes nor scrambles a second time.
  const std::string once = ReadFileBytes(App("setup.log"));
  installation.End();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), once);
}

TEST_F(InstallationTest, TextLogIsLeftReadableAndACancelledRunWritesNoLogAtAll) {
  ScriptConfig config(ScriptText({"[SETUP_INFO]", "EnableUninstaller=Yes", "TextLogFileFormat=Yes"}), app_.Path());
  Installation installation;
  EXPECT_EQ(RunUntilDone(installation, config), command::InstallDone);
  installation.End();
  const std::string text = ReadFileBytes(App("setup.log"));
  EXPECT_EQ(text.rfind("[COMMON]\r\nApplication_Name=\r\n", 0), 0u) << text;

  // Cancelled before the first row: the run is taken back, and neither it
  // nor the installer's end writes a log or touches the one that is there.
  ScratchFolder other;
  const std::string earlier = other.WriteFile("setup.log", "[COMMON]\r\nApplication_Name=Earlier\r\n");
  ScriptConfig cancelled(ScriptText({"[SETUP_INFO]", "EnableUninstaller=Yes", "TextLogFileFormat=No"}), other.Path());
  cancelled.SetAbortRequested(true);
  Installation cancelledRun;
  EXPECT_EQ(RunUntilDone(cancelledRun, cancelled), command::InstallAborted);
  cancelledRun.End();
  EXPECT_EQ(FilesIn(other.Path()), std::vector<std::string>{"setup.log"});
  EXPECT_EQ(ReadFileBytes(earlier), "[COMMON]\r\nApplication_Name=Earlier\r\n");
}

TEST_F(InstallationTest, DryRunWritesNoRegistryShortcutIniLogOrRegistration) {
  const std::string product = UniqueName("PixoraDryRunTest");
  const std::string userKey = "Software\\" + product;
  const std::string extension = "." + UniqueName("pxdry");
  keys_ = {
      {HKEY_CURRENT_USER, userKey}, {HKEY_CLASSES_ROOT, extension}, {HKEY_LOCAL_MACHINE, kUninstallKeys + product}};
  const std::string script = ScriptText({
      "[GENERAL_INFO]",
      "ProductName=" + product,
      "[SETUP_INFO]",
      "EnableUninstaller=Yes",
      "[REGISTRY_ENTRIES]",
      "key,HKCU," + userKey,
      "[FILE_TYPES]",
      extension + ",PixoraDry.Document,Dry,open.exe",
      "[SHORTCUTS]",
      "s,%AppDir%\\App,%AppDir%\\app.exe",
      "w,%AppDir%\\Home,www.example.com",
      "[INI_FILES]",
      "%AppDir%\\app.ini,Options,Lang,en",
  });
  ScriptConfig config(script, app_.Path());
  config.SetVariable("Imitation", "1");
  Installation installation;
  EXPECT_EQ(RunUntilDone(installation, config), command::InstallDone);
  installation.End();
  EXPECT_EQ(FilesIn(app_.Path()), std::vector<std::string>{});
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, userKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, extension));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKeys + product));
}

TEST_F(InstallationTest, DryRunLeavesASetupLogOfAnEarlierInstallationAlone) {
  const std::string earlier = app_.WriteFile("setup.log", "[COMMON]\r\nApplication_Name=Earlier\r\n");
  ScriptConfig config(ScriptText({"[SETUP_INFO]", "EnableUninstaller=Yes", "TextLogFileFormat=No"}), app_.Path());
  config.SetVariable("Imitation", "1");
  Installation installation;
  EXPECT_EQ(RunUntilDone(installation, config), command::InstallDone);
  installation.End();
  EXPECT_EQ(ReadFileBytes(earlier), "[COMMON]\r\nApplication_Name=Earlier\r\n");
}

}  // namespace
