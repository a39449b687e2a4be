// Shortcut and INI rows carried out for real: links are read back through
// the shell's link object, Internet shortcuts and INI files from disk, and
// what each row recorded or reported is checked.
#include "engine/ini_file_handler.h"
#include "engine/shortcut_handler.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "scratch_folder.h"

namespace {

namespace fmt = uninstall_log_format;

// The -1 defaults tell a field that was never read apart from a real zero.
struct LinkSettings {
  std::string target;
  std::string arguments;
  std::string iconFile;
  int iconIndex = -1;
  int showCommand = -1;
  std::string workingFolder;
};

// Reads a saved .lnk back through IShellLinkA. The calling thread must
// have COM.
bool ReadLink(const std::string& path, LinkSettings& settings) {
  IShellLinkA* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* persist = nullptr;
  bool loaded = false;
  // IPersistFile::Load takes a wide path, so the path is converted from the ANSI code page.
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    wchar_t wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    loaded = SUCCEEDED(persist->Load(wide, STGM_READ));
    persist->Release();
  }
  // Getters are called only on a loaded link. text is emptied before each call, so a getter that
  // writes nothing leaves an empty string rather than the previous field.
  if (loaded) {
    char text[MAX_PATH] = {};
    // SLGP_RAWPATH asks for the target as stored.
    link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    settings.target = text;
    text[0] = 0;
    link->GetArguments(text, MAX_PATH);
    settings.arguments = text;
    text[0] = 0;
    link->GetIconLocation(text, MAX_PATH, &settings.iconIndex);
    settings.iconFile = text;
    link->GetShowCmd(&settings.showCommand);
    text[0] = 0;
    link->GetWorkingDirectory(text, MAX_PATH);
    settings.workingFolder = text;
  }
  link->Release();
  return loaded;
}

// The show command as the link file stores it: the 32-bit field at offset
// 60 of its header. Wine's link object hands back SW_SHOWNORMAL for a
// minimised link it loads, so the file itself is the witness.
int StoredShowCommand(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  // A file shorter than the header gives -1.
  if (bytes.size() < 64) return -1;
  int value = 0;
  // Reads bytes 63 down to 60, so the field is little-endian: 07 00 00 00 gives 7.
  for (int i = 3; i >= 0; --i) value = value * 256 + static_cast<unsigned char>(bytes[60 + i]);
  return value;
}

std::string UrlLine(const std::string& fileText) {
  const std::size_t start = fileText.find("URL=");
  if (start == std::string::npos) return "<none>";
  return fileText.substr(start + 4, fileText.find("\r\n", start) - start - 4);
}

class ShortcutHandlerTest : public ::testing::Test {
protected:
  // COM here serves ReadLink on the test thread. An empty app.exe is made as the link target. The
  // log starts in the System group so a test can see the group restored.
  void SetUp() override {
    ::CoInitialize(nullptr);
    ::CloseHandle(::CreateFileA(App("app.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    log_.SetGroup(FileGroup::System);
  }
  // Balances the CoInitialize of SetUp.
  void TearDown() override { ::CoUninitialize(); }

  std::string App(const std::string& name) const { return app_.Child(name); }
  // Rows reach the handler expanded, as the worker hands them on.
  void Apply(ShortcutHandler& handler, std::string row) {
    // Expands variables such as %AppDir% in place before the handler sees the row.
    config_.ExpandVariables(row);
    handler.ApplyRow(row);
  }
  void Apply(std::string row) {
    // A new handler for each row; its constructor sets the status text.
    ShortcutHandler handler(config_, log_, errors_, host_.Status());
    Apply(handler, std::move(row));
  }
  // Recorded files without the log's own path, which a recording log starts with.
  std::vector<std::string> RecordedFiles() const {
    std::vector<std::string> files = log_.Entries(fmt::Section::AppFiles);
    files.erase(files.begin());
    return files;
  }

  ScratchFolder app_;
  // Members are built in declaration order: app_ first, whose path config_, log_ and errors_ take,
  // and log_ before errors_, which writes into it.
  ScriptConfig config_{"", app_.Path()};
  UninstallLog log_ = UninstallLog::Recording({app_.Path(), "Product", {}, std::nullopt});
  ErrorLog errors_{log_, app_.Path()};
  ProgressHost host_;
};

TEST_F(ShortcutHandlerTest, ProgramLinkKeepsEverySettingOfItsRow) {
  // Fields: type s, link path without ".lnk", target, arguments, icon file, icon index 3, show
  // command 7, working folder.
  Apply("s,%AppDir%\\Pixora,%AppDir%\\app.exe,-open \"%AppDir%\\x.jpg\",%AppDir%\\app.exe,3,7,%AppDir%");
  LinkSettings link;
  ASSERT_TRUE(ReadLink(App("Pixora.lnk"), link));
  EXPECT_EQ(link.target, App("app.exe"));
  EXPECT_EQ(link.arguments, "-open \"" + App("x.jpg") + "\"");
  EXPECT_EQ(link.iconFile, App("app.exe"));
  EXPECT_EQ(link.iconIndex, 3);
  // Show command 7 is SW_SHOWMINNOACTIVE.
  EXPECT_EQ(StoredShowCommand(App("Pixora.lnk")), SW_SHOWMINNOACTIVE);
  EXPECT_EQ(link.workingFolder, app_.Path());
  EXPECT_EQ(RecordedFiles(), std::vector<std::string>{App("Pixora.lnk")});
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
  // The group of the run is back as it was.
  EXPECT_EQ(log_.Group(), FileGroup::System);
}

TEST_F(ShortcutHandlerTest, ProgramLinkWithOnlyItsTargetLeavesTheRestAtTheDefaults) {
  Apply("s,%AppDir%\\App,%AppDir%\\app.exe");
  LinkSettings link;
  ASSERT_TRUE(ReadLink(App("App.lnk"), link));
  EXPECT_EQ(link.target, App("app.exe"));
  EXPECT_EQ(link.arguments, "");
  EXPECT_EQ(link.iconFile, "");
  // Without a show command field, the link gets SW_SHOWNORMAL.
  EXPECT_EQ(link.showCommand, SW_SHOWNORMAL);
  EXPECT_EQ(StoredShowCommand(App("App.lnk")), SW_SHOWNORMAL);
  EXPECT_EQ(link.workingFolder, "");
}

TEST_F(ShortcutHandlerTest, MissingFolderLevelsAreMadeAndRecordedInTheCurrentGroup) {
  // Both the Menu and Group levels are missing and made by this one row.
  Apply("s,%AppDir%\\Menu\\Group\\App,%AppDir%\\app.exe");
  EXPECT_TRUE(FolderExists(App("Menu\\Group")));
  EXPECT_NE(ReadFileBytes(App("Menu\\Group\\App.lnk")), "<missing>");
  // System group: the folders land in APPFOLDERS, the link in APPFILES.
  EXPECT_EQ(log_.Entries(fmt::Section::AppFolders), (std::vector<std::string>{App("Menu"), App("Menu\\Group")}));
  EXPECT_EQ(RecordedFiles(), std::vector<std::string>{App("Menu\\Group\\App.lnk")});
  // A second link in the same folder makes and records no folder.
  Apply("s,%AppDir%\\Menu\\Group\\Other,%AppDir%\\app.exe");
  // The count stays at two.
  EXPECT_EQ(log_.Entries(fmt::Section::AppFolders).size(), 2u);
}

TEST_F(ShortcutHandlerTest, InternetShortcutWithoutSchemeIsSavedWithItsAddress) {
  // Types w and i both make Internet shortcuts. Fields after the address are not written.
  Apply("w,%AppDir%\\Home,www.example.com,ignored,fields");
  Apply("i,%AppDir%\\Docs,http://example.org/help.htm");
  const std::string home = ReadFileBytes(App("Home.url"));
  ASSERT_NE(home, "<missing>");
  EXPECT_EQ(home.rfind("[InternetShortcut]", 0), 0u) << home;
  // Windows puts the default scheme in front; the address itself must stay.
  const std::string url = UrlLine(home);
  EXPECT_NE(url.find("www.example.com"), std::string::npos) << home;
  EXPECT_EQ(url.find("ignored"), std::string::npos) << home;
  EXPECT_EQ(UrlLine(ReadFileBytes(App("Docs.url"))), "http://example.org/help.htm");
  // Both files are recorded in row order.
  EXPECT_EQ(RecordedFiles(), (std::vector<std::string>{App("Home.url"), App("Docs.url")}));
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

TEST_F(ShortcutHandlerTest, RowsThatCannotBeCarriedOutLeaveTheirMessages) {
  // A drive letter the system does not have.
  char drive = 0;
  const DWORD drives = ::GetLogicalDrives();
  // Bit n of the mask is drive 'A'+n. The first letter from Q to Y with its bit clear is taken.
  for (char letter = 'Q'; letter <= 'Y' && !drive; ++letter)
    if (!(drives & (1u << (letter - 'A')))) drive = letter;
  // The test cannot run if every letter is in use.
  ASSERT_NE(drive, 0);
  const std::string lost = std::string(1, drive) + ":\\Nowhere";

  const std::vector<std::string> rows = {
      "S,%AppDir%\\Upper,%AppDir%\\app.exe",
      "x,%AppDir%\\Other,%AppDir%\\app.exe",
      ",%AppDir%\\NoType,%AppDir%\\app.exe",
      "s",
      "s,,%AppDir%\\app.exe",
      "s," + lost + "\\App,%AppDir%\\app.exe",
  };
  for (const std::string& row : rows) Apply(row);
  // Type letters are case-sensitive, so "S" is rejected, and an empty type prints nothing after
  // the colon. A lone "s" and an empty link path give the same message. The missing drive gives
  // two lines: the folder, then the save.
  const std::vector<std::string> expected = {
      "Unknown link type:S",
      "Unknown link type:x",
      "Unknown link type:",
      "bad format Shortcut record:link path is empty",
      "bad format Shortcut record:link path is empty",
      "can't make dir for shortcut:" + lost,
      "can't save shortcut:" + lost + "\\App.lnk",
  };
  EXPECT_EQ(errors_.Messages(), expected);
  EXPECT_EQ(RecordedFiles(), std::vector<std::string>{});
  // No row left a file behind; only app.exe is in the folder.
  EXPECT_EQ(FilesIn(app_.Path()), std::vector<std::string>{"app.exe"});
}

TEST_F(ShortcutHandlerTest, StatusTextIsSetWhileTheHandlerLives) {
  {
    ShortcutHandler handler(config_, log_, errors_, host_.Status());
    // The constructor sets the text, and the destructor sets it back to empty.
    EXPECT_EQ(host_.StatusTexts(), std::vector<std::string>{"Create shortcuts"});
  }
  EXPECT_EQ(host_.StatusTexts(), (std::vector<std::string>{"Create shortcuts", ""}));
}

TEST_F(ShortcutHandlerTest, HandlerBringsCOMToAThreadThatHasNoneAndTakesItAwayAgain) {
  HRESULT before = S_OK;
  HRESULT after = S_OK;
  std::thread worker([&] {
    IUnknown* probe = nullptr;
    // The worker thread never initialised COM, so this call returns CO_E_NOTINITIALIZED. The same
    // result after the handler is gone shows it uninitialised what it initialised.
    before = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&probe));
    if (probe) probe->Release();
    {
      // Null status: this handler has no status text to set.
      ShortcutHandler handler(config_, log_, errors_, nullptr);
      Apply(handler, "s,%AppDir%\\FromWorker,%AppDir%\\app.exe");
    }
    probe = nullptr;
    after = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&probe));
    if (probe) probe->Release();
  });
  worker.join();
  EXPECT_EQ(before, CO_E_NOTINITIALIZED);
  EXPECT_EQ(after, CO_E_NOTINITIALIZED);
  LinkSettings link;
  // Read back on the test thread, which has COM from SetUp.
  ASSERT_TRUE(ReadLink(App("FromWorker.lnk"), link));
  EXPECT_EQ(link.target, App("app.exe"));
  EXPECT_EQ(errors_.Messages(), std::vector<std::string>{});
}

class IniFileHandlerTest : public ::testing::Test {
protected:
  std::string Read(const std::string& section, const std::string& key) const {
    char value[256] = {};
    ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "<none>", value, sizeof value, file_.c_str());
    return value;
  }

  ScratchFolder folder_;
  // folder_ is declared before file_, so its path exists when file_ is built.
  std::string file_ = folder_.Child("app.ini");
  IniFileHandler handler_;
};

// Row fields: file, section, key, value.
TEST_F(IniFileHandlerTest, RowsCreateAndUpdateEntries) {
  handler_.ApplyRow(file_ + ",Options,Lang,en");
  EXPECT_EQ(Read("Options", "Lang"), "en");
  EXPECT_NE(ReadFileBytes(file_).find("[Options]"), std::string::npos);
  handler_.ApplyRow(file_ + ",Options,Lang,de");
  handler_.ApplyRow(file_ + ",Window,Size,640 480");
  EXPECT_EQ(Read("Options", "Lang"), "de");
  EXPECT_EQ(Read("Window", "Size"), "640 480");
}

TEST_F(IniFileHandlerTest, ValueEndsAtTheNextComma) {
  // The value ends at the first comma after the key, so "a,b,c" stores "a".
  handler_.ApplyRow(file_ + ",Options,Pair,a,b,c");
  EXPECT_EQ(Read("Options", "Pair"), "a");
}

TEST_F(IniFileHandlerTest, EmptyValueIsWrittenAndDeletesNothing) {
  handler_.ApplyRow(file_ + ",Options,Lang,en");
  handler_.ApplyRow(file_ + ",Options,Other,x");
  handler_.ApplyRow(file_ + ",Options,Lang,");
  // An empty value, not a deleted key.
  EXPECT_EQ(Read("Options", "Lang"), "");
  EXPECT_EQ(Read("Options", "Other"), "x");
  // An empty key writes nothing and leaves the other keys as they are.
  handler_.ApplyRow(file_ + ",Options,,");
  EXPECT_EQ(Read("Options", "Other"), "x");
}

// The section name carries the process id, so values from earlier runs or other tests cannot
// match. The check covers both the current folder and the profile file the unnamed-file call would
// use.
TEST_F(IniFileHandlerTest, RowWithoutFileWritesNothing) {
  char current[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, current);
  ::SetCurrentDirectoryA(folder_.Path().c_str());
  const std::string section = "PixoraIniTest" + std::to_string(::GetCurrentProcessId());
  handler_.ApplyRow("," + section + ",Lang,en");
  handler_.ApplyRow("");
  ::SetCurrentDirectoryA(current);
  EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{});
  char value[16] = {};
  ::GetProfileStringA(section.c_str(), "Lang", "<none>", value, sizeof value);
  EXPECT_STREQ(value, "<none>");
}

}  // namespace
