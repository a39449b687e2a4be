// A realistic product installed by the real setup.exe, walked through its
// wizard from outside, with every record section of the script; then every
// effect read back from outside once setup.exe has ended: files, registry
// values and file types, shortcuts through the shell's link object, INI
// entries, the product's registration, the unscrambled setup.log against
// its whole expected text, and error.log for the rows that cannot be
// carried out. The programs run before and after the installation are
// watched from outside too: whether setup.exe waits for them, what their
// exit codes do, and when they start.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/uninstall_log_format.h"
#include "engine/uninstall_log_reader.h"
#include "installer_automation.h"
#include "ui/res/dialog_resources.h"

using namespace setup_gui;

namespace {

namespace fmt = uninstall_log_format;

constexpr char kMissing[] = "<missing>";
constexpr char kFontsKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr char kUninstallKeys[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr char kProbe[] = "program_probe.exe";

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  // The file system's own order differs between systems.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A script's text for TestPackage::WriteText, which makes the CR LF ends.
std::string ScriptText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The lines of a language file's section as they stand, `count` of them
// (missing ones empty), and one key's value.
std::vector<std::string> LanguageLines(const std::string& section, std::size_t count) {
  std::istringstream lines(ReadFileBytes(TestProgramFolder() + "\\lang\\English.dat"));
  std::vector<std::string> found;
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inSection = line == "[" + section + "]";
    } else if (inSection && found.size() < count) {
      found.push_back(line);
    }
  }
  found.resize(count);
  return found;
}

std::string LanguageText(const std::string& section, const std::string& key) {
  for (const std::string& line : LanguageLines(section, 64))
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  ADD_FAILURE() << "no " << section << "/" << key;
  return std::string();
}

struct RegistryValue {
  bool found = false;
  DWORD type = REG_NONE;
  std::string data;
};

RegistryValue ReadValue(HKEY root, const std::string& subkey, const char* name) {
  RegistryValue value;
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD size = 0;
  if (::RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.assign(size, '\0');
    value.found = ::RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(value.data.data()),
                                     &size) == ERROR_SUCCESS;
    value.data.resize(size);
  }
  ::RegCloseKey(key);
  return value;
}

// A string value as it is stored: the text and its terminating zero.
std::string Stored(const std::string& text) { return text + std::string(1, '\0'); }

std::string StoredDword(DWORD number) { return std::string(reinterpret_cast<const char*>(&number), sizeof number); }

void DeleteTree(HKEY root, const std::string& subkey) { ::SHDeleteKeyA(root, subkey.c_str()); }

void CreateKey(HKEY root, const std::string& subkey) {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS)
    ::RegCloseKey(key);
}

// The shell folders setup.exe reads for %Desktop%, %AppSCFolder% and
// %QuickLaunchBar%, pointed into the package for the run so that nothing
// lands in the prefix's own desktop or Start menu; put back afterwards.
class ShellFolderRedirect {
public:
  explicit ShellFolderRedirect(const std::string& base) {
    for (const char* name : kNames) {
      Saved saved{name, ReadValue(HKEY_CURRENT_USER, kShellFoldersKey, name)};
      saved_.push_back(saved);
      const std::string folder = base + "\\" + name;
      ::CreateDirectoryA(folder.c_str(), nullptr);
      Write(name, REG_EXPAND_SZ, Stored(folder));
    }
  }
  ~ShellFolderRedirect() {
    for (const Saved& saved : saved_) {
      if (saved.value.found) {
        Write(saved.name, saved.value.type, saved.value.data);
      } else {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
          ::RegDeleteValueA(key, saved.name);
          ::RegCloseKey(key);
        }
      }
    }
  }
  ShellFolderRedirect(const ShellFolderRedirect&) = delete;
  ShellFolderRedirect& operator=(const ShellFolderRedirect&) = delete;

private:
  static constexpr const char* kNames[] = {"Desktop", "Programs", "AppData"};
  struct Saved {
    const char* name;
    RegistryValue value;
  };
  static void Write(const char* name, DWORD type, const std::string& data) {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    ::RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
    ::RegCloseKey(key);
  }
  std::vector<Saved> saved_;
};

// Wine's shell writes a Linux menu or desktop entry beside each link it
// saves in a Start-menu or desktop folder, through winemenubuilder.exe;
// switched off for the run, so that nothing reaches the host's menus and
// the folders hold only what setup.exe made.
class NoMenuBuilder {
public:
  NoMenuBuilder() {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kOverridesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    ::RegSetValueExA(key, kBuilder, 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    ::RegCloseKey(key);
  }
  ~NoMenuBuilder() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kOverridesKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    ::RegDeleteValueA(key, kBuilder);
    ::RegCloseKey(key);
  }
  NoMenuBuilder(const NoMenuBuilder&) = delete;
  NoMenuBuilder& operator=(const NoMenuBuilder&) = delete;

private:
  static constexpr char kOverridesKey[] = "Software\\Wine\\DllOverrides";
  static constexpr char kBuilder[] = "winemenubuilder.exe";
};

// The system folder's regsvr32.exe replaced by the stand-in that records
// its command line, for the run; Wine is told to start the replacement
// rather than its own built-in program of that name. The stand-in beside
// setup.exe stays in the package as bait: the installer must never take
// the registering program from the folder it was started from.
class SystemRegistrarStandIn {
public:
  SystemRegistrarStandIn() {
    char folder[MAX_PATH] = {};
    ::GetSystemDirectoryA(folder, MAX_PATH);
    path_ = std::string(folder) + "\\regsvr32.exe";
    saved_ = path_ + ".pixora-test-saved";
    ::MoveFileExA(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING);
    installed_ = ::CopyFileA((TestProgramFolder() + "\\Regsvr32.exe").c_str(), path_.c_str(), FALSE) != 0;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kOverridesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    ::RegSetValueExA(key, kProgram, 0, REG_SZ, reinterpret_cast<const BYTE*>(kNative), sizeof kNative);
    ::RegCloseKey(key);
  }
  ~SystemRegistrarStandIn() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kOverridesKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      ::RegDeleteValueA(key, kProgram);
      ::RegCloseKey(key);
    }
    ::MoveFileExA(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  SystemRegistrarStandIn(const SystemRegistrarStandIn&) = delete;
  SystemRegistrarStandIn& operator=(const SystemRegistrarStandIn&) = delete;

  bool Installed() const { return installed_; }
  const std::string& Path() const { return path_; }

private:
  static constexpr char kOverridesKey[] = "Software\\Wine\\DllOverrides";
  static constexpr char kProgram[] = "regsvr32.exe";
  static constexpr char kNative[] = "native";
  std::string path_;
  std::string saved_;
  bool installed_ = false;
};

// A named event the probe program waits for before it records and ends.
class ProbeRelease {
public:
  ProbeRelease()
      : name_("PixoraProbeRelease" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++counter_)),
        event_(::CreateEventA(nullptr, TRUE, FALSE, name_.c_str())),
        hold_("PROBE_HOLD", name_) {}
  ~ProbeRelease() {
    Release();
    ::CloseHandle(event_);
  }
  ProbeRelease(const ProbeRelease&) = delete;
  ProbeRelease& operator=(const ProbeRelease&) = delete;
  void Release() const { ::SetEvent(event_); }

private:
  static inline int counter_ = 0;
  std::string name_;
  HANDLE event_;
  ScopedEnvironment hold_;
};

// Whether a process of that file name runs as a child of `parent`.
bool ChildRunning(DWORD parent, const char* name) {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = ::Process32First(snapshot, &entry); more && !found; more = ::Process32Next(snapshot, &entry))
    found = entry.th32ParentProcessID == parent && ::lstrcmpiA(entry.szExeFile, name) == 0;
  ::CloseHandle(snapshot);
  return found;
}

// The running processes as "name(id<-parent)", for failure messages.
std::string ProcessList() {
  std::string list;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return "<no snapshot>";
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
    list += std::string(entry.szExeFile) + "(" + std::to_string(entry.th32ProcessID) + "<-" +
            std::to_string(entry.th32ParentProcessID) + ") ";
  ::CloseHandle(snapshot);
  return list;
}

struct LinkSettings {
  std::string target;
  std::string arguments;
  std::string iconFile;
  int iconIndex = -1;
  std::string workingFolder;
};

// A saved .lnk read back through IShellLinkA; the thread has COM.
bool ReadLink(const std::string& path, LinkSettings& settings) {
  IShellLinkA* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* persist = nullptr;
  bool loaded = false;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    wchar_t wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    loaded = SUCCEEDED(persist->Load(wide, STGM_READ));
    persist->Release();
  }
  if (loaded) {
    char text[MAX_PATH] = {};
    link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    settings.target = text;
    text[0] = 0;
    link->GetArguments(text, MAX_PATH);
    settings.arguments = text;
    text[0] = 0;
    link->GetIconLocation(text, MAX_PATH, &settings.iconIndex);
    settings.iconFile = text;
    text[0] = 0;
    link->GetWorkingDirectory(text, MAX_PATH);
    settings.workingFolder = text;
  }
  link->Release();
  return loaded;
}

// The show command as the link file stores it (the 32-bit field at offset
// 60 of its header): Wine's link object does not hand every value back.
int StoredShowCommand(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 64) return -1;
  int value = 0;
  for (int i = 3; i >= 0; --i) value = value * 256 + static_cast<unsigned char>(bytes[60 + i]);
  return value;
}

bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

std::string IniText(const std::string& file, const char* section, const char* key) {
  char value[256] = {};
  ::GetPrivateProfileStringA(section, key, kMissing, value, sizeof value, file.c_str());
  return value;
}

// A page of the run with the given caption.
HWND WaitForPage(const SetupRun& run, const std::string& caption, int timeoutMs = 15000) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        found = nullptr;
        for (HWND dialog : run.Windows("#32770"))
          if (WindowText(dialog) == caption) found = dialog;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

void Leave(HWND page, int button) {
  PressButton(page, button);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(page); })) << "page did not end";
}

// Saves the window's picture once two reads a moment apart agree.
void SaveWindowPicture(HWND window, const std::string& name) {
  ::UpdateWindow(window);
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ScreenPixels shown = ReadScreen(rect);
  WaitUntil(
      [&] {
        const ScreenPixels before = shown;
        ::Sleep(50);
        shown = ReadScreen(rect);
        return shown.values == before.values;
      },
      3000);
  SaveBmp(shown, TestProgramFolder() + "\\" + name + ".bmp");
}

// --- The script -----------------------------------------------------------------

// Where a run puts things, all inside its package folder.
struct RunPaths {
  std::string package;
  std::string product;
  std::string app() const { return package + "\\Apps\\Pixora Full"; }
  std::string A(const std::string& name) const { return app() + "\\" + name; }
  std::string menu() const { return package + "\\Programs"; }
  std::string group() const { return package + "\\Programs\\Pixora Photo"; }
  std::string G(const std::string& name) const { return group() + "\\" + name; }
  std::string desktop() const { return package + "\\Desktop"; }
  std::string P(const std::string& name) const { return package + "\\" + name; }
  std::string userKey() const { return "Software\\" + product; }
  std::string registration() const { return kUninstallKeys + product; }
  std::string fontName() const { return product + " Sans (TrueType)"; }
};

// Every record section, with rows that work and rows that cannot be carried
// out, the three programs of RUNAPPS, the uninstaller switched on, and the
// pages from welcome to finish. `afterFlags` are the after-install
// program's flags.
std::string RealisticScript(const RunPaths& paths, int afterFlags, const std::string& afterFolder) {
  const std::string user = "HKCU," + paths.userKey();
  const std::string machine = "HKLM," + paths.userKey();
  const std::string& product = paths.product;
  return ScriptText({
      "[GENERAL_INFO]",
      "ProductName=" + product,
      "CompanyName=Pixora Team",
      "ProductVersion=2.0",
      "[SETUP_INFO]",
      "DefaultInstallationPath=%ProgramFiles%\\Pixora",
      "DefaultShortcutFolderName=Pixora",
      "EnableUninstaller=Yes",
      "AddRemoveProgramsDescription=Pixora&comma; the photo tool",
      "TextLogFileFormat=No",
      "[DIALOGS]",
      "WelcomeDialog=Yes",
      "TargetDirectoryDialog=Yes",
      "ProgramGroupDialog=Yes",
      "ProgramIconOptionsDialog=Yes",
      "StartDialog=Yes",
      "FinishDialog=Yes",
      "[PROGRAM_ICON_OPTIONS_DIALOG]",
      "AddCreateDesktopIconOption=Yes",
      "AddCreateQuickLaunchIconOption=Yes",
      "[FINISH_DIALOG]",
      "Show_ViewReadme_CheckBox=No",
      "Show_RunApplication_CheckBox=No",
      "[APPLICATION_FOLDERS]",
      "%AppDir%",
      "%AppDir%\\Docs",
      "%AppDir%\\Fonts",
      "[APPLICATION_FILES]",
      "1,Docs/ReadMe.txt,%AppDir%\\Docs\\readme.txt,0,0",
      "1,Bin/pixora.dat,%AppDir%\\Bin\\pixora.dat,0,0",
      "[FONT_FILES]",
      "x,Fonts/testsans.ttf,%AppDir%\\Fonts\\fullrun.ttf,0,,," + product + " Sans",
      "[SHARED_FOLDERS]",
      "%SetupDir%\\Shared",
      "[SHARED_FILES]",
      "1,Shared/common.txt,%SetupDir%\\Shared\\common.txt,4,0",
      "[SYSTEM_FOLDERS]",
      "%SetupDir%\\System",
      "[SYSTEM_FILES]",
      "1,System/pixsys.txt,%SetupDir%\\System\\pixsys.txt,0,0",
      "1,System/pixsys.txt,%SetupDir%\\System\\pixora.dll,2,0",
      "[SHORTCUT_FOLDERS]",
      "%AppSCFolder%",
      "%Desktop%\\Pixora Extras",
      "[REGISTRY_ENTRIES]",
      "key," + user,
      "key," + user,
      "key," + user + "\\Settings",
      "value," + user + "\\Settings,(Default),S,Pixora settings",
      "value," + user + "\\Settings,Lang,S,en",
      "value," + user + "\\Settings,Pair,S,a&comma;b",
      "value," + user + "\\Settings,Cut,S,a,b",
      "value," + user + "\\Settings,Blank,S,",
      "value," + user + "\\Settings,Untyped,,ignored",
      "key," + machine,
      "value," + machine + ",Count,D,1f",
      "value," + machine + ",Count2,dword,0x1F",
      "value," + machine + ",Partial,D,12zz",
      "value," + machine + ",Bytes,B,01 02 ff",
      "value," + machine + ",Wide,b,1ff<tab>7",
      "value," + machine + ",Bad,x,1",
      "value," + user + "\\Missing,X,S,y",
      "key,HKLM,Software\\" + product + "Kept",
      "key,HKCR," + product + ".Extra",
      "key,HKU,.DEFAULT\\Software\\" + product,
      "key,hklm,Software\\" + product + "\\Lower",
      "keys," + user,
      "value,HKXX," + paths.userKey() + ",Name,S,v",
      "[FILE_TYPES]",
      ".pxfull," + product + ".Picture,Pixora picture,\"%AppDir%\\Bin\\pixora.dat\" \"%1\",%AppDir%\\Bin\\pixora.dat,2",
      ".pxfull2," + product + ".Plain,Plain picture,notepad.exe %1",
      "[SHORTCUTS]",
      "s,%AppSCFolder%\\Pixora,%AppDir%\\Bin\\pixora.dat,-open \"%AppDir%\\Docs\\readme.txt\","
      "%AppDir%\\Bin\\pixora.dat,2,3,%AppDir%\\Docs",
      "s,%AppSCFolder%\\Help\\Read me,%AppDir%\\Docs\\readme.txt",
      "s,%Desktop%\\Pixora,%AppDir%\\Bin\\pixora.dat",
      "s,%QuickLaunchBar%\\Pixora,%AppDir%\\Bin\\pixora.dat",
      "s,%AppSCFolder%\\Bar copy,%QuickLaunchBar%\\Pixora.lnk",
      "w,%AppSCFolder%\\Pixora Home,www.example.com",
      "S,%AppDir%\\Upper,%AppDir%\\Bin\\pixora.dat",
      "s",
      "[INI_FILES]",
      "%AppDir%\\pixora.ini,Options,Lang,en",
      "%AppDir%\\pixora.ini,Options,Mode,full,ignored",
      ",Options,Nowhere,here",
      "%AppDir%\\pixora.ini,View,Zoom,100",
      "[RUNAPPS]",
      "RunBeforeInstall=Yes",
      "BeforeInstall=%SetupDir%\\setup_test_program.exe,touch %SetupDir%\\before.txt,,0,,2,",
      "RunAfterInstall=Yes",
      "AfterInstall=%SetupDir%\\" + std::string(kProbe) + ",after \"%AppDir%\"," + afterFolder + ",1,," +
          std::to_string(afterFlags),
      "RunBeforeUninstall=Yes",
      "BeforeUninstall=%AppDir%\\cleanup.exe,--quiet",
  });
}

// How the package's settings files end their lines.
enum class LineEnds { CrLf, Lf };

// Fills a package with the script, the archive, the languages and the
// stand-in programs.
void FillPackage(const TestPackage& package, const RunPaths& paths, int afterFlags, const std::string& afterFolder,
                 LineEnds ends = LineEnds::CrLf) {
  package.CopyFromTestFolder("wizard_test.zip", "setup.zip");
  package.CopyFromTestFolder("setup_test_program.exe");
  package.CopyFromTestFolder(kProbe);
  package.CopyFromTestFolder("Regsvr32.exe");
  const std::string script = RealisticScript(paths, afterFlags, afterFolder);
  if (ends == LineEnds::CrLf) {
    package.CopyFromTestFolder("lang\\English.dat", "English.dat");
    package.WriteText("Setup.ini", script);
    return;
  }
  // As a Unix editor saves them: LF alone.
  std::string language = ReadFileBytes(TestProgramFolder() + "\\lang\\English.dat");
  language.erase(std::remove(language.begin(), language.end(), '\r'), language.end());
  package.WriteBytes("English.dat", language);
  package.WriteBytes("Setup.ini", script);
}

// Every file and folder under `folder`, by its path relative to it; the
// files that come from the archive with their sizes (links and logs hold
// the package's own paths, which differ from run to run).
void ListTree(const std::string& folder, const std::string& prefix, std::vector<std::string>& listing) {
  for (const std::string& name : FilesIn(folder)) {
    const std::string path = folder + "\\" + name;
    if (FolderExists(path)) {
      listing.push_back(prefix + name + "\\");
      ListTree(path, prefix + name + "\\", listing);
    } else {
      const bool fromArchive = prefix.rfind("Bin\\", 0) == 0;
      listing.push_back(prefix + name + (fromArchive ? " " + std::to_string(ReadFileBytes(path).size()) : ""));
    }
  }
}

std::vector<std::string> TreeListing(const std::string& folder) {
  std::vector<std::string> listing;
  ListTree(folder, "", listing);
  return listing;
}

// Everything a run of the script can leave in the registry, for a clean
// start and a clean end.
void ForgetRegistry(const RunPaths& paths) {
  DeleteTree(HKEY_CURRENT_USER, paths.userKey());
  DeleteTree(HKEY_LOCAL_MACHINE, paths.userKey());
  DeleteTree(HKEY_LOCAL_MACHINE, paths.userKey() + "Kept");
  DeleteTree(HKEY_CLASSES_ROOT, paths.product + ".Extra");
  DeleteTree(HKEY_USERS, ".DEFAULT\\" + paths.userKey());
  DeleteTree(HKEY_CLASSES_ROOT, ".pxfull");
  DeleteTree(HKEY_CLASSES_ROOT, ".pxfull2");
  DeleteTree(HKEY_CLASSES_ROOT, paths.product + ".Picture");
  DeleteTree(HKEY_CLASSES_ROOT, paths.product + ".Plain");
  DeleteTree(HKEY_LOCAL_MACHINE, paths.registration());
  HKEY fonts = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFontsKey, 0, KEY_SET_VALUE, &fonts) == ERROR_SUCCESS) {
    ::RegDeleteValueA(fonts, paths.fontName().c_str());
    ::RegCloseKey(fonts);
  }
}

// Walks from the welcome page to the start page: the destination folder and
// program folder typed in, desktop icons kept and quick-launch icons
// declined on the icon options page; the start page is left with Next.
// A destination that already holds files of no registered installation
// makes setup ask first: `folderHoldsFiles` answers Yes.
void WalkToTheInstallation(const SetupRun& run, const RunPaths& paths, bool folderHoldsFiles = false) {
  const HWND welcome = WaitForPage(run, LanguageText("WELCOME_DIALOG", "Dialog_Title"));
  ASSERT_NE(welcome, nullptr) << "no welcome page";
  // The before-install program was waited for before any window.
  EXPECT_EQ(ReadFileBytes(paths.P("before.txt")).rfind("started", 0), 0u);
  Leave(welcome, kControlNext);

  const HWND target = WaitForPage(run, LanguageText("TARGET_DIRECTORY_DIALOG", "Dialog_Title"));
  ASSERT_NE(target, nullptr) << "no destination page";
  TypeInto(target, kControlEdit, paths.app());
  if (folderHoldsFiles) {
    PressButton(target, kControlNext);
    HWND question = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
      for (HWND box : run.Windows("#32770"))
        if (::GetWindow(box, GW_OWNER) == target && ::IsWindowVisible(box)) question = box;
      return question != nullptr;
    })) << "no question about the occupied folder";
    if (question) Leave(question, IDYES);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(target); })) << "page did not end";
  } else {
    Leave(target, kControlNext);
  }

  const HWND group = WaitForPage(run, LanguageText("PROGRAM_GROUP_DIALOG", "Dialog_Title"));
  ASSERT_NE(group, nullptr) << "no program folder page";
  TypeInto(group, kControlEdit, "Pixora Photo");
  Leave(group, kControlNext);

  const HWND icons = WaitForPage(run, LanguageText("PROGRAM_ICON_OPTIONS_DIALOG", "Dialog_Title"));
  ASSERT_NE(icons, nullptr) << "no icon options page";
  ASSERT_TRUE(IsShownAndEnabled(icons, kControlQuickLaunchNo));
  ::SendMessageA(::GetDlgItem(icons, kControlQuickLaunchNo), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsChecked(icons, kControlQuickLaunchNo));
  EXPECT_TRUE(IsChecked(icons, kControlDesktopYes));
  Leave(icons, kControlNext);

  const HWND start = WaitForPage(run, LanguageText("START_DIALOG", "Dialog_Title"));
  ASSERT_NE(start, nullptr) << "no start page";
  Leave(start, kControlNext);
}

// --- The realistic run, once for all the checks ----------------------------------

struct RealisticRun {
  explicit RealisticRun(const char* product = "PixoraFullRun") : paths{package.Folder(), product} {}
  TestPackage package;
  RunPaths paths;
  NoMenuBuilder noMenus;
  std::unique_ptr<ShellFolderRedirect> folders;
  bool walked = false;
  bool sawProgressPage = false;
  bool afterInstallStarted = false;
  // While the after-install program was held.
  bool progressHiddenDuringAfterInstall = false;
  bool finishShownDuringAfterInstall = true;
  std::string setupLogDuringAfterInstall;
  bool errorLogDuringAfterInstall = true;
  // Once it was released.
  bool finishShown = false;
  std::string finishText;
  int exitCode = -2;
  // The system folder's regsvr32.exe, once the stand-in took its place.
  std::string systemRegistrar;
};

class SetupInstallRun : public testing::Test {
protected:
  static void SetUpTestSuite() {
    run_ = new RealisticRun;
    RunRealisticInstallation(*run_);
    ::CoInitialize(nullptr);
  }
  static void TearDownTestSuite() {
    ::CoUninitialize();
    ForgetRegistry(run_->paths);
    delete run_;
    run_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(run_->walked) << "the realistic run did not get through the wizard"; }

  static void RunRealisticInstallation(RealisticRun& state, LineEnds ends = LineEnds::CrLf) {
    const RunPaths& paths = state.paths;
    ForgetRegistry(paths);
    CreateKey(HKEY_LOCAL_MACHINE, paths.userKey() + "Kept");
    state.folders = std::make_unique<ShellFolderRedirect>(paths.package);
    FillPackage(state.package, paths, 0, "%AppDir%", ends);
    ProbeRelease release;
    ScopedEnvironment record("PROBE_RECORD", paths.P("after.txt"));
    ScopedEnvironment registrations("PIXORA_REGSVR32_LOG", paths.P("regsvr32.log"));
    const SystemRegistrarStandIn registrar;
    state.systemRegistrar = registrar.Installed() ? registrar.Path() : std::string();

    SetupRun run(state.package);
    WalkToTheInstallation(run, paths);
    if (testing::Test::HasFatalFailure()) return;

    // The installation runs; the after-install program starts once the
    // progress page is hidden and is held there.
    state.afterInstallStarted = WaitUntil(
        [&] {
          state.sawProgressPage = state.sawProgressPage || run.FindDialog(kControlTotalProgress) != nullptr;
          return ChildRunning(run.ProcessId(), kProbe);
        },
        60000);
    if (state.afterInstallStarted) {
      state.progressHiddenDuringAfterInstall = run.FindDialog(kControlTotalProgress) == nullptr;
      // Flags 0: the end of the installation waits for the program.
      ::Sleep(500);
      state.finishShownDuringAfterInstall = run.FindDialog(kControlFinish) != nullptr;
      state.setupLogDuringAfterInstall = ReadFileBytes(paths.A("setup.log"));
      state.errorLogDuringAfterInstall = FileExists(paths.A("error.log"));
    }
    release.Release();

    const HWND finish = run.WaitForDialog(kControlFinish, 30000);
    state.finishShown = finish != nullptr;
    if (finish) {
      SaveWindowPicture(finish, "install-run-finish");
      state.finishText = ControlText(finish, kControlText2);
      PressButton(finish, kControlFinish);
    }
    state.exitCode = run.WaitForExit(30000);
    state.walked = true;
  }

  static const RunPaths& Paths() { return run_->paths; }

  static RealisticRun* run_;
};

RealisticRun* SetupInstallRun::run_ = nullptr;

TEST_F(SetupInstallRun, WizardRunsToItsEndAndSetupExitsWithZero) {
  EXPECT_TRUE(run_->sawProgressPage);
  EXPECT_TRUE(run_->finishShown);
  EXPECT_EQ(run_->exitCode, 0);
}

TEST_F(SetupInstallRun, FilesOfAllThreeGroupsTheFontAndTheRegisteredFileAreInstalled) {
  const RunPaths& p = Paths();
  EXPECT_EQ(ReadFileBytes(p.A("Docs\\readme.txt")).substr(0, 17), "Pixora reads you.");
  EXPECT_EQ(ReadFileBytes(p.A("Bin\\pixora.dat")).size(), 256u * 1024u);
  EXPECT_EQ(ReadFileBytes(p.P("Shared\\common.txt")), "shared by the Pixora tools\r\n");
  EXPECT_EQ(ReadFileBytes(p.P("System\\pixsys.txt")), "system part of Pixora\r\n");
  EXPECT_EQ(ReadFileBytes(p.P("System\\pixora.dll")), "system part of Pixora\r\n");
  EXPECT_GT(ReadFileBytes(p.A("Fonts\\fullrun.ttf")).size(), 10000u);
  const RegistryValue font = ReadValue(HKEY_LOCAL_MACHINE, kFontsKey, p.fontName().c_str());
  EXPECT_EQ(font.data, Stored("fullrun.ttf"));
  // Self-registration ran the system folder's regsvr32.exe, named in full,
  // quietly, on the quoted target, and only that one: the Regsvr32.exe
  // lying beside setup.exe never ran.
  ASSERT_FALSE(run_->systemRegistrar.empty()) << "the system's regsvr32.exe could not be replaced";
  EXPECT_EQ(ReadFileBytes(p.P("regsvr32.log")),
            "\"" + run_->systemRegistrar + "\" /s \"" + p.P("System\\pixora.dll") + "\"\r\n");
}

// Every value row of the script, read back through the registry API.
struct ValueCase {
  HKEY root;
  const char* subkey;  // below the product's key
  const char* name;
  bool found;
  DWORD type;
  std::string data;
};

TEST_F(SetupInstallRun, RegistryValuesAreStoredByTheirTypes) {
  const ValueCase cases[] = {
      {HKEY_CURRENT_USER, "\\Settings", nullptr, true, REG_SZ, Stored("Pixora settings")},
      {HKEY_CURRENT_USER, "\\Settings", "Lang", true, REG_SZ, Stored("en")},
      {HKEY_CURRENT_USER, "\\Settings", "Pair", true, REG_SZ, Stored("a,b")},
      {HKEY_CURRENT_USER, "\\Settings", "Cut", true, REG_SZ, Stored("a")},
      {HKEY_CURRENT_USER, "\\Settings", "Blank", true, REG_SZ, ""},
      {HKEY_CURRENT_USER, "\\Settings", "Untyped", false, REG_NONE, ""},
      {HKEY_LOCAL_MACHINE, "", "Count", true, REG_DWORD, StoredDword(31)},
      {HKEY_LOCAL_MACHINE, "", "Count2", true, REG_DWORD, StoredDword(31)},
      {HKEY_LOCAL_MACHINE, "", "Partial", true, REG_DWORD, StoredDword(0x12)},
      {HKEY_LOCAL_MACHINE, "", "Bytes", true, REG_BINARY, std::string("\x01\x02\xff", 3)},
      {HKEY_LOCAL_MACHINE, "", "Wide", true, REG_BINARY, std::string("\xff\x07", 2)},
      {HKEY_LOCAL_MACHINE, "", "Bad", false, REG_NONE, ""},
  };
  for (const ValueCase& c : cases) {
    const RegistryValue value = ReadValue(c.root, Paths().userKey() + c.subkey, c.name);
    const std::string label = std::string(c.subkey) + " " + (c.name ? c.name : "(Default)");
    EXPECT_EQ(value.found, c.found) << label;
    if (!c.found) continue;
    EXPECT_EQ(value.type, c.type) << label;
    EXPECT_EQ(value.data, c.data) << label;
  }
}

TEST_F(SetupInstallRun, KeysOfTheFourRootsAreMadeAndBadRowsMakeNothing) {
  const RunPaths& p = Paths();
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, p.userKey() + "\\Settings"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, p.userKey()));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, p.product + ".Extra"));
  EXPECT_TRUE(KeyExists(HKEY_USERS, ".DEFAULT\\" + p.userKey()));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, p.userKey() + "Kept"));
  // A value row does not make its key; a bad root makes nothing.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, p.userKey() + "\\Missing"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, p.userKey() + "\\Lower"));
  EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, p.userKey(), "Name").found);
}

TEST_F(SetupInstallRun, FileTypesAssociateTheExtensionsWithAndWithoutIcon) {
  const RunPaths& p = Paths();
  const std::string picture = p.product + ".Picture";
  const std::string plain = p.product + ".Plain";
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, ".pxfull", nullptr).data, Stored(picture));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, picture, nullptr).data, Stored("Pixora picture"));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, picture + "\\shell\\open\\command", nullptr).data,
            Stored("\"" + p.A("Bin\\pixora.dat") + "\" \"%1\""));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, picture + "\\DefaultIcon", nullptr).data,
            Stored(p.A("Bin\\pixora.dat") + ",2"));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, ".pxfull2", nullptr).data, Stored(plain));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, plain, nullptr).data, Stored("Plain picture"));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, plain + "\\shell\\open\\command", nullptr).data, Stored("notepad.exe %1"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, plain + "\\DefaultIcon"));
}

TEST_F(SetupInstallRun, ProgramLinkKeepsTargetArgumentsIconShowCommandAndWorkingFolder) {
  const RunPaths& p = Paths();
  LinkSettings link;
  ASSERT_TRUE(ReadLink(p.G("Pixora.lnk"), link));
  EXPECT_EQ(link.target, p.A("Bin\\pixora.dat"));
  EXPECT_EQ(link.arguments, "-open \"" + p.A("Docs\\readme.txt") + "\"");
  EXPECT_EQ(link.iconFile, p.A("Bin\\pixora.dat"));
  EXPECT_EQ(link.iconIndex, 2);
  EXPECT_EQ(StoredShowCommand(p.G("Pixora.lnk")), SW_SHOWMAXIMIZED);
  EXPECT_EQ(link.workingFolder, p.A("Docs"));

  // A link with only its target, in a folder made for it.
  LinkSettings plain;
  ASSERT_TRUE(ReadLink(p.G("Help\\Read me.lnk"), plain));
  EXPECT_EQ(plain.target, p.A("Docs\\readme.txt"));
  EXPECT_EQ(plain.arguments, "");
  EXPECT_EQ(plain.iconFile, "");
  EXPECT_EQ(StoredShowCommand(p.G("Help\\Read me.lnk")), SW_SHOWNORMAL);
  EXPECT_EQ(plain.workingFolder, "");
}

TEST_F(SetupInstallRun, InternetShortcutWithoutSchemeTakesTheDefaultProtocol) {
  const std::string text = ReadFileBytes(Paths().G("Pixora Home.url"));
  ASSERT_NE(text, kMissing);
  EXPECT_EQ(text.rfind("[InternetShortcut]", 0), 0u) << text;
  const std::size_t start = text.find("URL=");
  ASSERT_NE(start, std::string::npos) << text;
  const std::string url = text.substr(start + 4, text.find("\r\n", start) - start - 4);
  if (RunningUnderWine()) {
    // Wine's Internet shortcut object keeps the address as it is given,
    // whatever the default-protocol flag asks.
    EXPECT_EQ(url, "www.example.com") << text;
  } else {
    EXPECT_EQ(url, "http://www.example.com/") << text;
  }
}

TEST_F(SetupInstallRun, IconOptionsChosenOnThePageDecideWhichShortcutsAreMade) {
  const RunPaths& p = Paths();
  // Desktop icons kept: the desktop link and the desktop shortcut folder.
  EXPECT_EQ(FilesIn(p.desktop()), (std::vector<std::string>{"Pixora Extras", "Pixora.lnk"}));
  // Quick-launch icons declined: no row naming the bar is carried out,
  // wherever in the row the name stands.
  EXPECT_FALSE(FolderExists(p.P("AppData\\Microsoft")));
  EXPECT_FALSE(FileExists(p.G("Bar copy.lnk")));
  // The program folder holds what the rows made there, nothing else.
  EXPECT_EQ(FilesIn(p.group()), (std::vector<std::string>{"Help", "Pixora Home.url", "Pixora.lnk"}));
  EXPECT_FALSE(FileExists(p.A("Upper.lnk")));
}

TEST_F(SetupInstallRun, IniRowsWriteTheirEntriesAndNothingElse) {
  const std::string ini = Paths().A("pixora.ini");
  EXPECT_EQ(IniText(ini, "Options", "Lang"), "en");
  EXPECT_EQ(IniText(ini, "Options", "Mode"), "full");
  EXPECT_EQ(IniText(ini, "View", "Zoom"), "100");
  EXPECT_EQ(IniText(ini, "Options", "Nowhere"), kMissing);
  // The row without a file writes into no file of Windows either.
  char value[64] = {};
  ::GetProfileStringA("Options", "Nowhere", kMissing, value, sizeof value);
  EXPECT_STREQ(value, kMissing);
}

TEST_F(SetupInstallRun, ProductIsRegisteredWithItsDescriptionAndTheQuotedUninstaller) {
  const RunPaths& p = Paths();
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, p.registration(), "DisplayName").data, Stored("Pixora, the photo tool"));
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, p.registration(), "UninstallString").data,
            Stored("\"" + p.A("uninstall.exe") + "\""));
}

TEST_F(SetupInstallRun, ErrorLogHasOneLineForEachRowThatCouldNotBeCarriedOut) {
  const std::string key = Paths().userKey();
  EXPECT_EQ(ReadFileBytes(Paths().A("error.log")),
            Lines({
                "Cannot create value:key='" + key + "' value name='Bad' value type='x' value='1'",
                "Cannot create value:key='" + key + "\\Missing' value name='X' value type='S' value='y'",
                "Invalid major key:hklm",
                "Invalid record type(need key or value):keys",
                "Invalid major key:HKXX",
                "Unknown link type:S",
                "bad format Shortcut record:link path is empty",
            }));
}

TEST_F(SetupInstallRun, FinishPageSaysThatSomeItemsWereNotInstalledAndWhereTheyAreListed) {
  EXPECT_NE(run_->finishText.find(LanguageText("FINISH_DIALOG", "Static2")), std::string::npos) << run_->finishText;
  EXPECT_NE(
      run_->finishText.find("Some items could not be installed. They are listed in " + Paths().A("error.log") + "."),
      std::string::npos)
      << run_->finishText;
}

TEST_F(SetupInstallRun, StoredSetupLogIsScrambledAndListsTheWholeInstallation) {
  const RunPaths& p = Paths();
  std::string stored = ReadFileBytes(p.A("setup.log"));
  ASSERT_NE(stored, kMissing);
  ASSERT_FALSE(stored.empty());
  EXPECT_NE(stored.front(), '[') << "left as text";
  ASSERT_TRUE(fmt::UnscrambleLog(stored));

  const std::string user = "HKCU," + p.userKey();
  const std::string machine = "HKLM," + p.userKey();
  const std::string picture = "HKCR," + p.product + ".Picture";
  const std::string plain = "HKCR," + p.product + ".Plain";
  const std::string registration = "HKLM," + p.registration();
  std::vector<std::string> expected = {"[COMMON]", "Application_Name=" + p.product};
  for (const std::string& line : LanguageLines("UNINSTALL_DIALOG", fmt::kDialogLineCount)) expected.push_back(line);
  const std::vector<std::string> rest = {
      "[SHAREDFILES]",
      p.P("Shared\\common.txt"),
      "[STDFILES]",
      p.P("System\\pixora.dll"),
      p.P("System\\pixsys.txt"),
      "[APPFILES]",
      p.A("setupmsg.log"),
      p.A("setupreg.log"),
      p.A("error.log"),
      p.G("Pixora Home.url"),
      p.desktop() + "\\Pixora.lnk",
      p.G("Help\\Read me.lnk"),
      p.G("Pixora.lnk"),
      p.A("Bin\\pixora.dat"),
      p.A("Docs\\readme.txt"),
      p.A("setup.log"),
      "[APPFOLDERS]",
      p.G("Help"),
      p.desktop() + "\\Pixora Extras",
      p.group(),
      p.P("System"),
      p.P("Shared"),
      "[FONTS]",
      p.A("Fonts\\fullrun.ttf") + "," + p.fontName(),
      "[APPDIR]",
      p.A("Bin"),
      p.A("Fonts"),
      p.A("Docs"),
      p.app(),
      p.P("Apps"),
      "[REGVALUES]",
      registration + ",NoRepair",
      registration + ",NoModify",
      registration + ",InstallDate",
      registration + ",EstimatedSize",
      registration + ",InstallLocation",
      registration + ",Publisher",
      registration + ",DisplayVersion",
      registration + ",QuietUninstallString",
      registration + ",UninstallString",
      registration + ",DisplayName",
      machine + ",Wide",
      machine + ",Bytes",
      machine + ",Partial",
      machine + ",Count2",
      machine + ",Count",
      user + "\\Settings,Untyped",
      user + "\\Settings,Blank",
      user + "\\Settings,Cut",
      user + "\\Settings,Pair",
      user + "\\Settings,Lang",
      user + "\\Settings,(Default)",
      "[REGENTRY]",
      registration,
      plain + "\\shell\\open\\command",
      plain + "\\shell\\open\\command",
      plain + "\\shell\\open",
      plain + "\\shell",
      plain,
      "HKCR,.pxfull2",
      picture + "\\DefaultIcon",
      picture + "\\shell\\open\\command",
      picture + "\\shell\\open\\command",
      picture + "\\shell\\open",
      picture + "\\shell",
      picture,
      "HKCR,.pxfull",
      "HKU,.DEFAULT\\" + p.userKey(),
      "HKCR," + p.product + ".Extra",
      machine,
      user + "\\Settings",
      user,
      "[REGDLLS]",
      p.P("System\\pixora.dll"),
      "[RUNAPPS]",
      "BeforeUninstall=" + p.A("cleanup.exe") + ",--quiet",
      // English.dat names its code page.
      "[LANGUAGE]",
      "CodePage=1252",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(stored, Lines(expected));

  // The uninstaller's reader finds the same sections in the stored bytes.
  const std::optional<UninstallLogContents> contents = ReadUninstallLog(ReadFileBytes(p.A("setup.log")));
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->Lines(fmt::Section::Common).size(), fmt::kCommonLineCount);
  EXPECT_EQ(contents->Lines(fmt::Section::RunApps),
            std::vector<std::string>{"BeforeUninstall=" + p.A("cleanup.exe") + ",--quiet"});
}

TEST_F(SetupInstallRun, AfterInstallRunsOnceThePageIsHiddenAndTheEndWaitsForIt) {
  const RunPaths& p = Paths();
  ASSERT_TRUE(run_->afterInstallStarted) << "the after-install program never started";
  EXPECT_TRUE(run_->progressHiddenDuringAfterInstall);
  EXPECT_FALSE(run_->finishShownDuringAfterInstall) << "flags 0: the end waits for the program";
  // Both logs are written, whole and setup.log scrambled, before the
  // program starts: the installation is complete by then.
  EXPECT_EQ(run_->setupLogDuringAfterInstall, ReadFileBytes(p.A("setup.log")));
  EXPECT_TRUE(run_->errorLogDuringAfterInstall);
  // Started directly with its expanded row: quoted program, arguments,
  // working folder and show command.
  const std::string record = ReadFileBytes(p.P("after.txt"));
  EXPECT_NE(record.find("cmdline=\"" + p.P(kProbe) + "\" after \"" + p.app() + "\"\r\n"), std::string::npos) << record;
  EXPECT_NE(record.find("cwd=" + p.app() + "\r\n"), std::string::npos) << record;
  EXPECT_NE(record.find("show=1\r\n"), std::string::npos) << record;
}

TEST_F(SetupInstallRun, ApplicationFolderHoldsOnlyWhatTheScriptPutThere) {
  const RunPaths& p = Paths();
  // The application folder holds the installed files, the INI file, the
  // two logs, the record of the registry values as they were before and
  // the uninstaller's newer texts in the installation's language;
  // the run-before-install program's marker is in the package.
  EXPECT_EQ(FilesIn(p.app()), (std::vector<std::string>{"Bin", "Docs", "Fonts", "error.log", "pixora.ini", "setup.log",
                                                        "setupmsg.log", "setupreg.log"}));
  EXPECT_TRUE(FileExists(p.P("before.txt")));
}

// A script and language file saved with LF alone install exactly what the
// CR LF ones do: the same files and folders, links, registration and logs.
TEST_F(SetupInstallRun, SettingsFilesWithLfEndsInstallLikeCrLfOnes) {
  RealisticRun lf("PixoraLfRun");
  RunRealisticInstallation(lf, LineEnds::Lf);
  EXPECT_TRUE(lf.walked);
  EXPECT_TRUE(lf.sawProgressPage);
  EXPECT_TRUE(lf.finishShown);
  EXPECT_EQ(lf.exitCode, 0);
  const RunPaths& crLf = Paths();
  EXPECT_FALSE(TreeListing(crLf.app()).empty());
  EXPECT_EQ(TreeListing(lf.paths.app()), TreeListing(crLf.app()));
  EXPECT_EQ(TreeListing(lf.paths.menu()), TreeListing(crLf.menu()));
  EXPECT_EQ(TreeListing(lf.paths.desktop()), TreeListing(crLf.desktop()));
  const auto lineCount = [](const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    return std::count(bytes.begin(), bytes.end(), '\n');
  };
  EXPECT_EQ(lineCount(lf.paths.A("error.log")), lineCount(crLf.A("error.log")));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, lf.paths.userKey()));
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, lf.paths.registration(), "DisplayName").data,
            ReadValue(HKEY_LOCAL_MACHINE, crLf.registration(), "DisplayName").data);
  ForgetRegistry(lf.paths);
}

// --- A dry run through the same wizard --------------------------------------------

// The dry run walks the same pages and changes nothing; it starts neither
// the before- nor the after-install program, which could change anything.
TEST(SetupInstallDryRun, WritesNothingAndStartsNoProgram) {
  TestPackage package;
  const RunPaths paths{package.Folder(), "PixoraDryRunFull"};
  ForgetRegistry(paths);
  NoMenuBuilder noMenus;
  ShellFolderRedirect folders(paths.package);
  FillPackage(package, paths, 1, "%SetupDir%");
  ScopedEnvironment record("PROBE_RECORD", paths.P("after.txt"));
  // The walk expects the before-install program's mark: the test makes it,
  // in words of its own that the program would write over.
  const std::string mark = "started, as the test wrote it\r\n";
  package.WriteBytes("before.txt", mark);
  {
    SetupRun run(package, "-i");
    WalkToTheInstallation(run, paths);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const HWND finish = run.WaitForDialog(kControlFinish, 30000);
    ASSERT_NE(finish, nullptr) << "no finish page";
    EXPECT_FALSE(ChildRunning(run.ProcessId(), kProbe));
    PressButton(finish, kControlFinish);
    EXPECT_EQ(run.WaitForExit(30000), 0);
  }
  EXPECT_EQ(ReadFileBytes(paths.P("after.txt")), kMissing) << "the after-install program ran";
  EXPECT_EQ(ReadFileBytes(paths.P("before.txt")), mark) << "the before-install program ran";

  EXPECT_FALSE(FolderExists(paths.app()));
  EXPECT_FALSE(FolderExists(paths.P("Shared")));
  EXPECT_FALSE(FolderExists(paths.P("System")));
  EXPECT_EQ(FilesIn(paths.menu()), std::vector<std::string>{});
  EXPECT_EQ(FilesIn(paths.desktop()), std::vector<std::string>{});
  EXPECT_FALSE(FileExists(paths.P("regsvr32.log")));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, paths.userKey()));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, paths.userKey()));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, paths.product + ".Extra"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, paths.product + ".Picture"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, paths.registration()));
  EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kFontsKey, paths.fontName().c_str()).found);
  ForgetRegistry(paths);
}

// --- The before-install program ---------------------------------------------------

struct BeforeInstallCase {
  const char* name;
  int flags;
  int exitCode;
  bool waited;
  bool goesOn;
};

class SetupBeforeInstall : public testing::TestWithParam<BeforeInstallCase> {};

// Flag 1: not waited for (and so no exit code); flag 2: a non-zero exit
// code ends setup.exe with 1 before any window. The row is expanded and
// started with its arguments, working folder and show command.
TEST_P(SetupBeforeInstall, FlagsDecideWaitingAndWhetherTheExitCodeEndsTheSetup) {
  const BeforeInstallCase& c = GetParam();
  TestPackage package;
  package.CopyFromTestFolder("lang\\English.dat", "English.dat");
  package.WriteBytes("setup.zip", "PK\x05\x06" + std::string(18, '\0'));
  package.CopyFromTestFolder(kProbe);
  ::CreateDirectoryA(package.Path("Work").c_str(), nullptr);
  package.WriteText("Setup.ini", ScriptText({
                                     "[GENERAL_INFO]",
                                     "ProductName=PixoraBefore",
                                     "[DIALOGS]",
                                     "WelcomeDialog=Yes",
                                     "[RUNAPPS]",
                                     "RunBeforeInstall=Yes",
                                     "BeforeInstall=%SetupDir%\\" + std::string(kProbe) +
                                         ",before %ProductName%,%SetupDir%\\Work,7,," + std::to_string(c.flags) + ",",
                                 }));
  ProbeRelease release;
  ScopedEnvironment record("PROBE_RECORD", package.Path("before.txt"));
  ScopedEnvironment exitCode("PROBE_EXIT", std::to_string(c.exitCode));
  SetupRun run(package);
  ASSERT_TRUE(WaitUntil([&] { return ChildRunning(run.ProcessId(), kProbe); }))
      << "the program did not start; setup.exe is " << run.ProcessId() << ", running: " << ProcessList();

  bool sawWindow = false;
  const auto windowOrEnd = [&] {
    sawWindow = sawWindow || !run.Windows().empty();
    return sawWindow || !run.IsRunning();
  };
  if (c.waited) {
    // Held for a second: no window, and setup.exe waits.
    EXPECT_FALSE(WaitUntil(windowOrEnd, 1000));
    EXPECT_TRUE(run.IsRunning());
    release.Release();
  } else {
    // The wizard comes while the program is still held.
    const HWND welcome = run.WaitForDialog(kControlNext);
    ASSERT_NE(welcome, nullptr) << "setup.exe waited for the program";
    EXPECT_EQ(ReadFileBytes(package.Path("before.txt")), kMissing);
    release.Release();
  }
  EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(package.Path("before.txt")) != kMissing; }));
  const std::string probe = ReadFileBytes(package.Path("before.txt"));
  EXPECT_NE(probe.find("cmdline=\"" + package.Path(kProbe) + "\" before PixoraBefore\r\n"), std::string::npos) << probe;
  EXPECT_NE(probe.find("cwd=" + package.Path("Work") + "\r\n"), std::string::npos) << probe;
  EXPECT_NE(probe.find("show=7\r\n"), std::string::npos) << probe;

  if (c.goesOn) {
    const HWND welcome = run.WaitForDialog(kControlNext);
    ASSERT_NE(welcome, nullptr) << "the wizard did not come";
    PressButton(welcome, IDCANCEL);
    const HWND confirm = run.WaitForDialog(kControlExitSetup);
    ASSERT_NE(confirm, nullptr);
    PressButton(confirm, kControlExitSetup);
    EXPECT_EQ(run.WaitForExit(), 0);
  } else {
    WaitUntil(windowOrEnd, 10000);
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_FALSE(sawWindow) << "a window was shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, SetupBeforeInstall,
                         testing::Values(BeforeInstallCase{"waited_exit_code_not_checked", 0, 3, true, true},
                                         BeforeInstallCase{"not_waited", 1, 0, false, true},
                                         BeforeInstallCase{"checked_failure_ends_with_one", 2, 3, true, false},
                                         BeforeInstallCase{"checked_success_goes_on", 2, 0, true, true},
                                         BeforeInstallCase{"not_waited_so_not_checked", 3, 3, false, true}),
                         [](const testing::TestParamInfo<BeforeInstallCase>& param) {
                           return std::string(param.param.name);
                         });

// --- A run that cannot be completed is taken back ---------------------------------

// Everything below a folder: names, sizes and write times of files, and
// folders, as one line each.
void ListTreeWithTimes(const std::string& folder, const std::string& prefix, std::vector<std::string>& lines) {
  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> folders;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      lines.push_back(prefix + name + "\\");
      folders.push_back(name);
    } else {
      lines.push_back(prefix + name + " " + std::to_string(found.nFileSizeLow) + " " +
                      std::to_string(found.ftLastWriteTime.dwLowDateTime) + " " +
                      std::to_string(found.dwFileAttributes));
    }
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  for (const std::string& name : folders) ListTreeWithTimes(folder + "\\" + name, prefix + name + "\\", lines);
}

// Every key and value below a key, with the values' types and data.
void ListKeys(HKEY root, const std::string& path, std::vector<std::string>& lines) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::vector<std::string> children;
  char name[16384];
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    if (::RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, length);
  }
  std::vector<BYTE> data(1 << 16);
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (::RegEnumValueA(key, i, name, &length, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    lines.push_back(path + " | " + std::string(name, length) + " = " + std::to_string(type) + ":" +
                    std::string(reinterpret_cast<const char*>(data.data()), size));
  }
  ::RegCloseKey(key);
  std::sort(children.begin(), children.end());
  for (const std::string& child : children) {
    lines.push_back(path + "\\" + child + "\\");
    ListKeys(root, path + "\\" + child, lines);
  }
}

// What a run may change on the machine: the files of drive C (but the
// test program's own folder, where its results land), and the Software
// keys of both users and the machine with the classes.
std::vector<std::string> MachineSnapshot() {
  std::vector<std::string> lines;
  ListTreeWithTimes("C:", "C:\\", lines);
  const std::string own = TestProgramFolder() + "\\";
  lines.erase(
      std::remove_if(lines.begin(), lines.end(),
                     [&own](const std::string& line) { return _strnicmp(line.c_str(), own.c_str(), own.size()) == 0; }),
      lines.end());
  ListKeys(HKEY_CURRENT_USER, "Software", lines);
  ListKeys(HKEY_LOCAL_MACHINE, "Software", lines);
  ListKeys(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", lines);
  // Wine keeps its own passing state under its key.
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.rfind("Software\\Wine\\", 0) == 0; }),
              lines.end());
  return lines;
}

// The lines only one of the two snapshots has, marked "-" (gone) and "+"
// (new), for a readable failure.
std::string Differences(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<std::string> a = before, b = after;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<std::string> gone, added;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
  std::string text;
  for (const std::string& line : gone) text += "- " + line.substr(0, 300) + "\n";
  for (const std::string& line : added) text += "+ " + line.substr(0, 300) + "\n";
  return text;
}

// A window of this run with that caption, or null.
HWND WaitForCaption(const SetupRun& run, const std::string& caption, int timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND dialog : run.Windows("#32770"))
          if (WindowText(dialog) == caption) found = dialog;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// The realistic product with the damaged file as its last application
// file: a message that names it and says why, exit code 1603, no finish
// page, no after-install program, and the machine exactly as before.
TEST(SetupRollback, DamagedLastFileFailsWith1603AndLeavesTheMachineAsItWas) {
  TestPackage package;
  const RunPaths paths{package.Folder(), "PixoraDamagedRun"};
  ForgetRegistry(paths);
  NoMenuBuilder noMenus;
  ShellFolderRedirect folders(paths.package);
  FillPackage(package, paths, 0, "%AppDir%");
  std::string script = RealisticScript(paths, 0, "%AppDir%");
  const std::string lastFile = "1,Bin/pixora.dat,%AppDir%\\Bin\\pixora.dat,0,0\n";
  ASSERT_NE(script.find(lastFile), std::string::npos);
  script.replace(script.find(lastFile), lastFile.size(),
                 lastFile + "1,Bin/damaged.bin,%AppDir%\\Bin\\damaged.bin,0,0\n");
  package.WriteText("Setup.ini", script);
  ScopedEnvironment record("PROBE_RECORD", paths.P("after.txt"));

  SetupRun run(package);
  // The machine as it is once the wizard shows (the before-install
  // program has left its mark by then).
  ASSERT_NE(WaitForPage(run, LanguageText("WELCOME_DIALOG", "Dialog_Title")), nullptr);
  const std::vector<std::string> before = MachineSnapshot();
  WalkToTheInstallation(run, paths);
  ASSERT_FALSE(testing::Test::HasFatalFailure());

  // The file error prompt: Retry once, then Cancel to stop.
  for (const int answer : {IDRETRY, IDCANCEL}) {
    const HWND prompt = WaitForCaption(run, LanguageText("STRINGS", "1"), 60000);
    ASSERT_NE(prompt, nullptr) << "no file error prompt";
    ASSERT_NE(::GetDlgItem(prompt, IDRETRY), nullptr);
    const std::string text = MessageBoxText(prompt);
    EXPECT_NE(text.find("Bin/damaged.bin"), std::string::npos) << text;
    EXPECT_NE(text.find("Retry"), std::string::npos) << text;
    if (answer == IDCANCEL) SaveWindowPicture(prompt, "install-file-error-prompt");
    PressButton(prompt, answer);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(prompt); }));
  }

  const HWND message = WaitForCaption(run, "Installation Failed", 60000);
  ASSERT_NE(message, nullptr) << "no failure message";
  const std::string text = MessageBoxText(message);
  EXPECT_EQ(text.rfind("Setup could not write the file Bin/damaged.bin.\n\n", 0), 0u) << text;
  EXPECT_NE(text.find("Nothing was installed."), std::string::npos) << text;
  SaveWindowPicture(message, "install-failed-message");
  PressButton(message, IDOK);
  EXPECT_EQ(run.WaitForExit(30000), 1603);
  EXPECT_EQ(run.FindDialog(kControlFinish), nullptr);
  EXPECT_EQ(ReadFileBytes(paths.P("after.txt")), kMissing) << "the after-install program ran";
  const std::vector<std::string> after = MachineSnapshot();
  EXPECT_TRUE(after == before) << Differences(before, after);
  ForgetRegistry(paths);
}

// A large installation over an earlier version, cancelled halfway: exit
// code 1602 and the machine exactly as before, the earlier files byte for
// byte.
TEST(SetupRollback, CancelConfirmedHalfwayThroughAnUpgradeLeavesTheEarlierVersion) {
  TestPackage package;
  const RunPaths paths{package.Folder(), "PixoraCancelRun"};
  ForgetRegistry(paths);
  NoMenuBuilder noMenus;
  ShellFolderRedirect folders(paths.package);
  FillPackage(package, paths, 0, "%AppDir%");
  // Many large files, the earlier version's among them.
  std::string rows;
  for (int i = 0; i < 80; ++i) rows += "1,Bin/pixora.dat,%AppDir%\\Bin\\part" + std::to_string(i) + ".dat,0,0\n";
  std::string script = RealisticScript(paths, 0, "%AppDir%");
  const std::string firstFile = "1,Docs/ReadMe.txt,%AppDir%\\Docs\\readme.txt,0,0\n";
  ASSERT_NE(script.find(firstFile), std::string::npos);
  script.replace(script.find(firstFile), firstFile.size(), firstFile + rows);
  package.WriteText("Setup.ini", script);
  ASSERT_TRUE(::CreateDirectoryA((paths.package + "\\Apps").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(paths.app().c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(paths.A("Docs").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(paths.A("Bin").c_str(), nullptr));
  package.WriteText("Apps\\Pixora Full\\Docs\\readme.txt", "the earlier version's readme\n");
  package.WriteText("Apps\\Pixora Full\\Bin\\part70.dat", "the earlier version's part 70\n");
  package.WriteText("Apps\\Pixora Full\\setup.log", "[COMMON]\nthe earlier log\n");
  ScopedEnvironment record("PROBE_RECORD", paths.P("after.txt"));

  SetupRun run(package);
  ASSERT_NE(WaitForPage(run, LanguageText("WELCOME_DIALOG", "Dialog_Title")), nullptr);
  const std::vector<std::string> before = MachineSnapshot();
  WalkToTheInstallation(run, paths, true);
  ASSERT_FALSE(testing::Test::HasFatalFailure());

  // Halfway: the earlier readme has been replaced and parts are there.
  ASSERT_TRUE(WaitUntil([&] { return FileExists(paths.A("Bin\\part30.dat")); }, 60000)) << "no progress";
  EXPECT_NE(ReadFileBytes(paths.A("Docs\\readme.txt")), "the earlier version's readme\r\n");
  const HWND progress = run.FindDialog(kControlTotalProgress);
  ASSERT_NE(progress, nullptr);
  PressButton(progress, IDCANCEL);
  const HWND confirm = run.WaitForDialog(kControlExitSetup);
  ASSERT_NE(confirm, nullptr);
  PressButton(confirm, kControlExitSetup);
  EXPECT_EQ(run.WaitForExit(60000), 1602);
  EXPECT_EQ(ReadFileBytes(paths.A("Docs\\readme.txt")), "the earlier version's readme\r\n");
  EXPECT_EQ(ReadFileBytes(paths.A("Bin\\part70.dat")), "the earlier version's part 70\r\n");
  EXPECT_EQ(ReadFileBytes(paths.A("setup.log")), "[COMMON]\r\nthe earlier log\r\n");
  const std::vector<std::string> after = MachineSnapshot();
  EXPECT_TRUE(after == before) << Differences(before, after);
  ForgetRegistry(paths);
}


// The journal folders setup.exe makes in the common application data folder.
std::vector<std::string> JournalFolders() {
  char common[MAX_PATH] = {};
  ::SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, common);
  std::vector<std::string> found;
  for (const std::string& name : FilesIn(common))
    if (name.rfind("Setup journal ", 0) == 0) found.push_back(name);
  return found;
}

// setup.exe ended from outside in the middle of an update's files (as a
// power cut or a killed process ends it), at two moments: the next start
// says that it has undone the cut-off run, and the machine is the earlier
// installation again, the earlier files byte for byte, with no file of the
// update, no journal and no copy left anywhere.
TEST(SetupRollback, UpdateCutOffInItsFilesIsTakenBackAtTheNextStart) {
  for (const int cutAt : {12, 55}) {
    TestPackage package;
    const RunPaths paths{package.Folder(), "PixoraCutOffRun"};
    ForgetRegistry(paths);
    NoMenuBuilder noMenus;
    ShellFolderRedirect folders(paths.package);
    FillPackage(package, paths, 0, "%AppDir%");
    std::string rows;
    for (int i = 0; i < 80; ++i) rows += "1,Bin/pixora.dat,%AppDir%\\Bin\\part" + std::to_string(i) + ".dat,0,0\n";
    std::string script = RealisticScript(paths, 0, "%AppDir%");
    const std::string firstFile = "1,Docs/ReadMe.txt,%AppDir%\\Docs\\readme.txt,0,0\n";
    ASSERT_NE(script.find(firstFile), std::string::npos);
    script.replace(script.find(firstFile), firstFile.size(), firstFile + rows);
    package.WriteText("Setup.ini", script);
    ASSERT_TRUE(::CreateDirectoryA((paths.package + "\\Apps").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(paths.app().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(paths.A("Docs").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(paths.A("Bin").c_str(), nullptr));
    package.WriteText("Apps\\Pixora Full\\Docs\\readme.txt", "the earlier version's readme\n");
    package.WriteText("Apps\\Pixora Full\\Bin\\part70.dat", "the earlier version's part 70\n");
    package.WriteText("Apps\\Pixora Full\\setup.log", "[COMMON]\nthe earlier log\n");
    ScopedEnvironment record("PROBE_RECORD", paths.P("after.txt"));
    const std::vector<std::string> journalsBefore = JournalFolders();

    std::vector<std::string> before;
    {
      SetupRun run(package);
      ASSERT_NE(WaitForPage(run, LanguageText("WELCOME_DIALOG", "Dialog_Title")), nullptr);
      before = MachineSnapshot();
      WalkToTheInstallation(run, paths, true);
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      const std::string part = paths.A("Bin\\part" + std::to_string(cutAt) + ".dat");
      ASSERT_TRUE(WaitUntil([&] { return FileExists(part); }, 60000)) << "no progress";
      const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, run.ProcessId());
      ASSERT_NE(process, nullptr);
      ::TerminateProcess(process, 9);
      ::WaitForSingleObject(process, 30000);
      ::CloseHandle(process);
    }
    // Cut off: the update's files are there, the earlier readme is not.
    EXPECT_NE(ReadFileBytes(paths.A("Docs\\readme.txt")), "the earlier version's readme\r\n");
    EXPECT_EQ(JournalFolders().size(), journalsBefore.size() + 1);

    SetupRun next(package);
    const HWND message = WaitForCaption(next, LanguageText("STRINGS", "1"), 60000);
    ASSERT_NE(message, nullptr) << "the next start said nothing";
    const std::string text = MessageBoxText(message);
    EXPECT_EQ(text, "Setup found an installation of PixoraCutOffRun that was cut off before it ended, and has undone "
                    "every change it had made.");
    if (cutAt == 12) SaveWindowPicture(message, "install-cut-off-taken-back");
    // Taken back before the message: the machine is as it was.
    EXPECT_EQ(ReadFileBytes(paths.A("Docs\\readme.txt")), "the earlier version's readme\r\n");
    EXPECT_EQ(ReadFileBytes(paths.A("Bin\\part70.dat")), "the earlier version's part 70\r\n");
    EXPECT_EQ(ReadFileBytes(paths.A("setup.log")), "[COMMON]\r\nthe earlier log\r\n");
    std::vector<std::string> after = MachineSnapshot();
    EXPECT_TRUE(after == before) << "cut at part " << cutAt << ":\n" << Differences(before, after);
    EXPECT_EQ(JournalFolders(), journalsBefore);
    PressButton(message, IDOK);
    // Then the run goes on with its own job: the wizard comes.
    const HWND welcome = WaitForPage(next, LanguageText("WELCOME_DIALOG", "Dialog_Title"));
    ASSERT_NE(welcome, nullptr) << "no wizard after the message";
    PressButton(welcome, IDCANCEL);
    const HWND confirm = next.WaitForDialog(kControlExitSetup);
    ASSERT_NE(confirm, nullptr);
    PressButton(confirm, kControlExitSetup);
    EXPECT_EQ(next.WaitForExit(30000), 0);
    ForgetRegistry(paths);
  }
}

}  // namespace
