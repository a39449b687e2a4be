// A realistic installation through the worker with every record section:
// the stored setup.log is unscrambled and compared with the whole expected
// text, the product's registration is read back from the registry, and the
// after-install program is watched to start after the page was hidden and
// to be waited for as its flags say.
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

constexpr char kUninstallKeys[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Unique(const char* stem) {
  return std::string(stem) + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(::GetTickCount());
}

std::string RegistryText(HKEY root, const std::string& subkey, const char* name) {
  char value[512] = {};
  DWORD size = sizeof value;
  DWORD type = 0;
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  const LONG result = ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : "<no value>";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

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

  // Starts the worker; the caller pumps the page. The log is kept here, as
  // the configuration keeps it in the installer, so that the test can end
  // it as the installer's end does.
  std::unique_ptr<InstallWorker> Start(ScriptConfig& config) {
    InstallWorkerOptions options;
    options.keepUninstallLog = [this](UninstallLog log) -> UninstallLog& { return kept_.emplace(std::move(log)); };
    auto worker = std::make_unique<InstallWorker>(host_.Page(), config, host_.OverallBar(), host_.StepBar(),
                                                  host_.Status(), std::move(options));
    worker->Start();
    return worker;
  }

  ScratchFolder source_;
  ScratchFolder app_;
  ScratchFolder menu_;
  ScratchFolder desktop_;
  ProgressHost host_;
  std::optional<CurrentFolderScope> inSource_;
  std::optional<UninstallLog> kept_;
  std::vector<std::pair<HKEY, std::string>> keys_;
};

TEST_F(InstallationRunTest, EverySectionInstallsAndSetupLogListsItAll) {
  const std::string product = Unique("PixoraRunTest");
  const std::string userKey = "Software\\" + product;
  const std::string extension = "." + Unique("pxrun");
  const std::string typeName = product + ".Document";
  const std::string registration = kUninstallKeys + product;
  keys_ = {{HKEY_CURRENT_USER, userKey},
           {HKEY_CLASSES_ROOT, extension},
           {HKEY_CLASSES_ROOT, typeName},
           {HKEY_LOCAL_MACHINE, registration}};
  const std::string probeRecord = source_.Child("after.txt");
  ::SetEnvironmentVariableA("PROBE_RECORD", probeRecord.c_str());

  const std::string script = Lines({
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

  auto worker = Start(config);
  EXPECT_EQ(host_.PumpUntilDone(60000), command::InstallDone);
  worker->Join();
  EXPECT_FALSE(worker->EscapedError());
  ASSERT_TRUE(kept_);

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
  // reaches the disk, and the installer's end leaves it as it is.
  const std::string written = ReadFileBytes(App("setup.log"));
  ASSERT_NE(written, "<missing>");
  EXPECT_NE(written.front(), '[');
  EndUninstallLog(*kept_, config);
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
  EXPECT_EQ(stored, Lines(expected));
  // Every value the run wrote was new, in keys it made: the record of the
  // values as they were says so for each of them, scrambled like the log.
  const std::string record = ReadFileBytes(App("setupreg.log"));
  EXPECT_NE(record.front(), '[');
  const std::optional<EarlierValues> before = ReadEarlierValues(record);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->Entries().size(), 9u);
  for (const EarlierValue& value : before->Entries()) EXPECT_FALSE(value.existed) << value.key << "," << value.name;

  // Ending again neither writes nor scrambles a second time.
  const std::string once = ReadFileBytes(App("setup.log"));
  EndUninstallLog(*kept_, config);
  EXPECT_EQ(ReadFileBytes(App("setup.log")), once);
}

TEST_F(InstallationRunTest, TextLogIsLeftReadableAndACancelledRunWritesNoLogAtAll) {
  ScriptConfig config(Lines({"[SETUP_INFO]", "EnableUninstaller=Yes", "TextLogFileFormat=Yes"}), app_.Path());
  auto worker = Start(config);
  EXPECT_EQ(host_.PumpUntilDone(60000), command::InstallDone);
  worker->Join();
  EndUninstallLog(*kept_, config);
  const std::string text = ReadFileBytes(App("setup.log"));
  EXPECT_EQ(text.rfind("[COMMON]\r\nApplication_Name=\r\n", 0), 0u) << text;

  // Cancelled before the first row: the run is taken back, and neither it
  // nor the installer's end writes a log or touches the one that is there.
  ScratchFolder other;
  const std::string earlier = other.WriteFile("setup.log", "[COMMON]\r\nApplication_Name=Earlier\r\n");
  ScriptConfig cancelled(Lines({"[SETUP_INFO]", "EnableUninstaller=Yes", "TextLogFileFormat=No"}), other.Path());
  cancelled.SetAbortRequested(true);
  kept_.reset();
  worker = Start(cancelled);
  EXPECT_EQ(host_.PumpUntilDone(60000), command::InstallAborted);
  worker->Join();
  ASSERT_TRUE(kept_);
  EndUninstallLog(*kept_, cancelled);
  EXPECT_EQ(FilesIn(other.Path()), std::vector<std::string>{"setup.log"});
  EXPECT_EQ(ReadFileBytes(earlier), "[COMMON]\r\nApplication_Name=Earlier\r\n");
}

TEST_F(InstallationRunTest, WithoutProductNameTheRegistrationIsLeftOut) {
  // Values on the list's own key can only come from such a run; clear what
  // an earlier run in this prefix may have left.
  ::SHDeleteValueA(HKEY_LOCAL_MACHINE, kUninstallKeys, "DisplayName");
  ::SHDeleteValueA(HKEY_LOCAL_MACHINE, kUninstallKeys, "UninstallString");
  ScriptConfig config(Lines({"[SETUP_INFO]", "EnableUninstaller=Yes", "AddRemoveProgramsDescription=Nameless",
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
  const std::string stem = Unique("PixoraCommaRun");
  const std::string product = stem + ", Inc. Tool";
  const std::string registration = kUninstallKeys + product;
  // The second key is what a row cut at the comma would make.
  keys_ = {{HKEY_LOCAL_MACHINE, registration}, {HKEY_LOCAL_MACHINE, kUninstallKeys + stem}};
  const std::string folder = app_.Child("Pixora, Inc");
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
  ScriptConfig config(Lines({"[GENERAL_INFO]", "ProductName=" + product, "[SETUP_INFO]", "EnableUninstaller=Yes",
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
  EXPECT_NE(text.find("[REGVALUES]\r\n" + key + ",QuietUninstallString\r\n" + key + ",UninstallString\r\n" + key +
                      ",DisplayName\r\n[REGENTRY]\r\n" + key + "\r\n[REGDLLS]"),
            std::string::npos)
      << text;
}

TEST_F(InstallationRunTest, DryRunWritesNoRegistryShortcutIniLogOrRegistration) {
  const std::string product = Unique("PixoraDryRunTest");
  const std::string userKey = "Software\\" + product;
  const std::string extension = "." + Unique("pxdry");
  keys_ = {
      {HKEY_CURRENT_USER, userKey}, {HKEY_CLASSES_ROOT, extension}, {HKEY_LOCAL_MACHINE, kUninstallKeys + product}};
  const std::string script = Lines({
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
  auto worker = Start(config);
  EXPECT_EQ(host_.PumpUntilDone(60000), command::InstallDone);
  worker->Join();
  ASSERT_TRUE(kept_);
  EndUninstallLog(*kept_, config);
  EXPECT_EQ(FilesIn(app_.Path()), std::vector<std::string>{});
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, userKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, extension));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKeys + product));
}

TEST_F(InstallationRunTest, DryRunLeavesASetupLogOfAnEarlierInstallationAlone) {
  const std::string earlier = app_.WriteFile("setup.log", "[COMMON]\r\nApplication_Name=Earlier\r\n");
  ScriptConfig config(Lines({"[SETUP_INFO]", "EnableUninstaller=Yes", "TextLogFileFormat=No"}), app_.Path());
  config.SetVariable("Imitation", "1");
  auto worker = Start(config);
  EXPECT_EQ(host_.PumpUntilDone(60000), command::InstallDone);
  worker->Join();
  ASSERT_TRUE(kept_);
  EndUninstallLog(*kept_, config);
  EXPECT_EQ(ReadFileBytes(earlier), "[COMMON]\r\nApplication_Name=Earlier\r\n");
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
  const std::string script = Lines({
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
  const std::string eventName = Unique("PixoraAfterInstallRelease");
  HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(release, nullptr);
  const std::string record = source_.Child("after.txt");
  ::SetEnvironmentVariableA("PROBE_RECORD", record.c_str());
  ::SetEnvironmentVariableA("PROBE_HOLD", eventName.c_str());
  // The program runs in the test program's folder, so that it never sits
  // in a folder the test is about to remove.
  const std::string row = "AfterInstall=" + TestFixture("program_probe.exe") + ",held," + TestProgramFolder() + ",1,," +
                          std::to_string(flags);
  ScriptConfig config(Lines({"[RUNAPPS]", "RunAfterInstall=Yes", row}), app_.Path());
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
