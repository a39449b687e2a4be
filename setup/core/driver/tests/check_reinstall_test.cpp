// The reinstall check against registry keys the tests set up: no prompt
// unless the earlier installation's mark is there; Yes starts its
// uninstaller and ends the setup, or warns and goes on; No takes over its
// folders; Cancel ends the setup.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/driver/check_reinstall.h"
#include "dialog_test_support.h"
#include "support/win_handles.h"
#include "ui/res/dialog_resources.h"

namespace {

// Key whose kbyAppDir value marks an earlier installation; the fixture's script names it in
// TestReinstallRegKey, and Clean removes it and its parent before and after every test.
constexpr char kMarkKey[] = "SOFTWARE\\PixoraSetupTest\\Installed";
// Uninstall root under HKLM; the tests append the product name "Pixora" to it to place the earlier
// installation's UninstallString.
constexpr char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Creates the key under HKLM if needed and writes a REG_SZ value whose size counts the terminating
// NUL, so an empty string is stored as one byte and still exists as a value; a failed create ends
// only this helper through the ASSERT and fails the test.
void SetText(const std::string& key, const char* name, const std::string& value) {
  RegKey opened;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, opened.Receive(),
                              nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(opened.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

class CheckReinstallTest : public testing::Test {
protected:
  // Every test's package is the default script with TestReinstall=Yes and the mark key added after
  // the DefaultSetupLanguage line, so the check looks at kMarkKey unless a test turns it off.
  CheckReinstallTest()
      : package_(ReplaceLine(
            DefaultScript(), "DefaultSetupLanguage=English",
            std::string("DefaultSetupLanguage=English\r\nTestReinstall=Yes\r\nTestReinstallRegKey=") + kMarkKey)) {}
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  // The child key is deleted before its parent because RegDeleteKeyA does not remove a key that
  // still has subkeys; results are ignored, so cleaning works when the keys were never made.
  void Clean() {
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMarkKey);
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\PixoraSetupTest");
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUninstallRoot) + "Pixora").c_str());
  }
  // Runs CheckReinstall with no owner window while `driver` answers the prompt window it is given;
  // the result is true when the setup goes on and false when it ends.
  bool Check(const std::function<void(HWND)>& driver) {
    bool goOn = false;
    RunWithDriver([&] { goOn = CheckReinstall(package_.Config(), nullptr); }, driver);
    return goOn;
  }
  // Same check with no driver, for the cases where no prompt should appear.
  bool CheckWithoutPrompt() {
    bool goOn = false;
    RunWithDriver([&] { goOn = CheckReinstall(package_.Config(), nullptr); }, nullptr);
    return goOn;
  }
  SetupConfig& Config() { return package_.Config(); }
  TestPackage package_;
};

// The three cases in turn: no key, a key that has only AppDir, and a present mark with
// TestReinstall set to No through the configuration after the package was built.
TEST_F(CheckReinstallTest, NoMarkNoPrompt) {
  EXPECT_TRUE(CheckWithoutPrompt()) << "no key at all";
  SetText(kMarkKey, "AppDir", "C:\\Old");
  EXPECT_TRUE(CheckWithoutPrompt()) << "the key without kbyAppDir";
  SetText(kMarkKey, "kbyAppDir", "");
  Config().SetVariable("TestReinstall", "No");
  EXPECT_TRUE(CheckWithoutPrompt()) << "TestReinstall off";
}

TEST_F(CheckReinstallTest, CancelEndsTheSetup) {
  // Escape closes the prompt as Cancel, which makes the check return false.
  SetText(kMarkKey, "kbyAppDir", "");  // empty counts as present
  EXPECT_FALSE(Check([&](HWND prompt) {
    EXPECT_EQ(WindowText(prompt), Config().GetVariable("ReinstallDialogTitle"));
    PressKey(prompt, VK_ESCAPE);
  }));
}

// The mark key holds AppDir but no AppShortcutFolder, so the folder settings take the earlier
// folder while the group names keep their default "Pixora".
TEST_F(CheckReinstallTest, NoTakesOverTheEarlierFoldersThatCanBeRead) {
  SetText(kMarkKey, "kbyAppDir", "C:\\Old App");
  SetText(kMarkKey, "AppDir", "C:\\Old App");
  EXPECT_TRUE(Check([](HWND prompt) { Press(prompt, kControlReinstallNo); }));
  EXPECT_EQ(Config().GetVariable("AppDir"), "C:\\Old App");
  EXPECT_EQ(Config().GetVariable("DefaultInstallationPath"), "C:\\Old App");
  EXPECT_EQ(Config().GetVariable("OutputProgramGroup"), "Pixora") << "no AppShortcutFolder: the default stays";
  EXPECT_EQ(Config().GetVariable("DefaultShortcutFolderName"), "Pixora");
}

// Yes without a usable uninstaller: the warning box, then the setup goes on.
TEST_F(CheckReinstallTest, YesWithoutUsableUninstallerWarnsAndGoesOn) {
  // Cases in order: no uninstall key at all, an unquoted path with a space, a lone quote, and a
  // quoted path to a file that does not exist; the key is not cleared between them, so each later
  // case overwrites UninstallString.
  SetText(kMarkKey, "kbyAppDir", "x");
  const std::string uninstallKey = std::string(kUninstallRoot) + "Pixora";
  for (const char* value : {static_cast<const char*>(nullptr), "C:\\Program Files\\Old App\\uninstall.exe", "\"",
                            "\"C:\\Missing\\uninstall.exe\""}) {
    SCOPED_TRACE(value ? value : "no uninstall key");
    if (value) SetText(uninstallKey, "UninstallString", value);
    EXPECT_TRUE(Check([&](HWND prompt) {
      PressKey(prompt, VK_RETURN);  // Yes is the default
      // The warning is a message box on the prompt's thread; 0xFFFF is the control ID of a message
      // box's text.
      const HWND box = WaitForDialog(::GetWindowThreadProcessId(prompt, nullptr), prompt);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(WindowText(box), "Setup");
      EXPECT_EQ(ControlText(box, 0xFFFF), Config().GetVariable("ReinstallDialogError1"));
      PressKey(box, VK_RETURN);
    }));
  }
}

// The fake uninstaller copied into the earlier folder writes its working folder and a newline into
// uninstall-ran.txt there. The check returns false without waiting for it, so the test polls for
// the newline and compares the first line with the folder. The copy is deleted by retrying, since
// the file cannot be deleted while the program still runs.
TEST_F(CheckReinstallTest, YesStartsTheUninstallerInItsFolderAndEndsTheSetup) {
  const std::string folder = package_.Folder() + "\\Old App";
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
  const std::string uninstaller = folder + "\\uninstall.exe";
  ASSERT_TRUE(::CopyFileA((TestProgramFolder() + "\\fake_uninstaller.exe").c_str(), uninstaller.c_str(), FALSE));
  SetText(kMarkKey, "kbyAppDir", folder);
  SetText(std::string(kUninstallRoot) + "Pixora", "UninstallString", "\"" + uninstaller + "\"");
  EXPECT_FALSE(Check([](HWND prompt) { Press(prompt, kControlReinstallYes); }));
  const std::string marker = folder + "\\uninstall-ran.txt";
  ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(marker).find('\n') != std::string::npos; }));
  EXPECT_EQ(ReadFileBytes(marker).substr(0, folder.size() + 1), folder + "\n") << "runs in the earlier folder";
  WaitUntil([&] { return ::DeleteFileA(uninstaller.c_str()) != FALSE; });
}

}  // namespace
