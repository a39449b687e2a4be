/*
 * Reads, compares and clears what an installation of the product leaves on the machine. That
 * covers the folders below program files, the Start menu, the desktop and application data, a
 * shared DLL in the system folder with its SharedDLLs count, and keys under HKEY_LOCAL_MACHINE.
 * FindProductPlaces resolves the paths once, and every other function takes them or a key path.
 * Snapshot turns all of it into one sorted list of lines, so two moments can be diffed.
 * ForgetPixora uses the removal helpers to take everything away, ending any running uninstaller
 * first. A missing file, folder, key or value gives an empty, false or -1 result rather than an
 * error.
 */
#include "product_state.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace product {

namespace {

// Empty when the shell has no path for the folder id; the paths FindProductPlaces builds on it
// then start with a bare backslash.
std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE)) return std::string();
  return path;
}

// Depth first: a folder's own line ("a\") is pushed before the lines of what it holds, and
// `relative` grows by one "name\" per level, so a file b in folder a comes out as "a\b". Entries
// arrive in file-system order; TreeOf sorts them afterwards.
void CollectTree(const std::string& folder, const std::string& relative, std::vector<std::string>& out) {
  WIN32_FIND_DATAA entry{};
  const HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
  // A missing or unreadable folder adds nothing.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    // Without skipping these two, the walk would recurse into the folder itself and its parent
    // forever.
    if (name == "." || name == "..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out.push_back(relative + name + "\\");
      CollectTree(folder + "\\" + name, relative + name + "\\", out);
    } else {
      out.push_back(relative + name);
    }
  } while (::FindNextFileA(find, &entry));
  ::FindClose(find);
}

// The ids of the running processes whose program file has this name.
std::vector<DWORD> ProcessesNamed(const wchar_t* program) {
  std::vector<DWORD> found;
  // The snapshot is a single moment's process list. A failed snapshot yields an empty list, which
  // EndUninstallers takes as nothing running.
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // lstrcmpiW matches without regard to case, and only against the bare file name of each process.
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
    if (::lstrcmpiW(entry.szExeFile, program) == 0) found.push_back(entry.th32ProcessID);
  ::CloseHandle(snapshot);
  return found;
}

}  // namespace

void EndUninstallers() {
  // An uninstaller's copy removes the uninstaller's file after the original
  // has ended; one still at work would take the file of the next test's
  // installation.
  constexpr DWORD kPatienceMs = 30000;
  // The unsigned subtraction keeps the elapsed time right even when the tick counter wraps. The
  // loop polls every 50 ms for at most 30 s.
  const DWORD start = ::GetTickCount();
  while (!ProcessesNamed(L"uninstall.exe").empty() && ::GetTickCount() - start < kPatienceMs) ::Sleep(50);
  // A fresh list after the wait. A process that cannot be opened, for example one that ended
  // meanwhile, is skipped.
  for (const DWORD id : ProcessesNamed(L"uninstall.exe")) {
    const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (process == nullptr) continue;
    ::TerminateProcess(process, 99);
    ::WaitForSingleObject(process, 5000);
    ::CloseHandle(process);
  }
}

ProductPlaces FindProductPlaces() {
  ProductPlaces places;
  // Used when the registry value is absent or not a string.
  if (!ReadMachineText("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", places.programFiles))
    places.programFiles = "C:\\Program Files";
  places.appDir = places.programFiles + "\\Pixora";
  places.startMenuPrograms = ShellFolder(CSIDL_PROGRAMS);
  places.programFolder = places.startMenuPrograms + "\\Pixora";
  places.desktop = ShellFolder(CSIDL_DESKTOP);
  places.appData = ShellFolder(CSIDL_APPDATA);
  places.quickLaunch = places.appData + "\\Microsoft\\Internet Explorer\\Quick Launch";
  // The return value is not checked; on failure the zeroed buffer leaves systemFolder empty.
  char system[MAX_PATH] = {};
  ::GetSystemDirectoryA(system, MAX_PATH);
  places.systemFolder = system;
  places.sharedJpegWriter = places.systemFolder + "\\SaveJPG.dll";
  return places;
}

// A file that cannot be opened inserts nothing, so the result is an empty string rather than an
// error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Any existing file is truncated. The result is true when the stream is still good right after the
// write.
bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool PathExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Sorted so two trees compare line by line; a folder line such as "a\" sorts just before its
// contents "a\b".
std::vector<std::string> TreeOf(const std::string& folder) {
  std::vector<std::string> out;
  CollectTree(folder, std::string(), out);
  std::sort(out.begin(), out.end());
  return out;
}

// Bottom up: contents go first, because RemoveDirectoryA only removes an empty folder. No call's
// result is checked, so whatever cannot be removed simply stays, and a missing folder is a no-op.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry{};
  const HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        ::DeleteFileA(path.c_str());
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
  }
  ::RemoveDirectoryA(folder.c_str());
}

// `size` is in bytes and one short of the buffer, so a terminating zero always fits. RRF_RT_REG_SZ
// makes a value of any other type fail, and then `value` is left untouched.
bool ReadMachineText(const char* key, const char* name, std::string& value) {
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1;
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return false;
  value = buffer;
  return true;
}

bool MachineKeyExists(const char* key) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  ::RegCloseKey(opened);
  return true;
}

// Each value becomes "name=type:data", with `type` as its registry type number. DWORDs are shown
// in decimal, everything else as its raw bytes including any terminating zero: a REG_SZ "x" gives
// "name=1:x" plus a zero byte.
std::vector<std::string> MachineValues(const char* key) {
  std::vector<std::string> out;
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return out;
  for (DWORD index = 0;; ++index) {
    char name[512] = {};
    DWORD nameSize = sizeof name;
    BYTE data[2048] = {};
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    // The loop stops at the end of the list, and also at the first value whose name or data
    // overflows these buffers.
    if (::RegEnumValueA(opened, index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    std::string text;
    if (type == REG_DWORD)
      text = std::to_string(*reinterpret_cast<const DWORD*>(data));
    else
      text.assign(reinterpret_cast<const char*>(data), dataSize);
    out.push_back(std::string(name) + "=" + std::to_string(type) + ":" + text);
  }
  ::RegCloseKey(opened);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> MachineSubkeys(const char* key) {
  std::vector<std::string> out;
  HKEY opened = nullptr;
  // A missing or unreadable key gives an empty list.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return out;
  for (DWORD index = 0;; ++index) {
    char name[512] = {};
    DWORD size = sizeof name;
    if (::RegEnumKeyExA(opened, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.push_back(name);
  }
  ::RegCloseKey(opened);
  std::sort(out.begin(), out.end());
  return out;
}

long SharedCount(const std::string& path) {
  DWORD count = 0;
  DWORD size = sizeof count;
  // Returns -1 both for a missing value and for one that is not a DWORD.
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, kSharedDllsKey, path.c_str(), RRF_RT_REG_DWORD, nullptr, &count, &size) !=
      ERROR_SUCCESS)
    return -1;
  return static_cast<long>(count);
}

void SetSharedCount(const std::string& path, long count) {
  HKEY key = nullptr;
  // Creates the SharedDLLs key if it is absent. All failures are ignored.
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  // A negative count deletes the value, so SharedCount reads -1 again, as on a machine that never
  // had it.
  if (count < 0) {
    ::RegDeleteValueA(key, path.c_str());
  } else {
    const DWORD value = static_cast<DWORD>(count);
    ::RegSetValueExA(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  ::RegCloseKey(key);
}

void DeleteMachineTree(const char* key) {
  // Subkeys first: a key with subkeys cannot be deleted.
  for (const std::string& subkey : MachineSubkeys(key)) DeleteMachineTree((std::string(key) + "\\" + subkey).c_str());
  ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

// Every section line carries a bracketed label, so entries from different places cannot collide
// after the final sort.
std::vector<std::string> Snapshot(const ProductPlaces& places) {
  // Sorted, so that two snapshots compare line by line.
  std::vector<std::string> lines;
  const auto addTree = [&](const std::string& label, const std::string& folder) {
    // The "exists"/"missing" line tells a missing folder from an empty one, since both add no
    // entries.
    lines.push_back(label + (PathExists(folder) ? " exists" : " missing"));
    for (const std::string& entry : TreeOf(folder)) lines.push_back(label + "\\" + entry);
  };
  addTree("[programs]", places.programFiles);
  addTree("[start menu]", places.startMenuPrograms);
  // The desktop may be the user's home folder itself: its shortcuts only.
  WIN32_FIND_DATAA link{};
  // Matches only the desktop's top level, not folders below it.
  const HANDLE find = ::FindFirstFileA((places.desktop + "\\*.lnk").c_str(), &link);
  if (find != INVALID_HANDLE_VALUE) {
    do lines.push_back(std::string("[desktop]\\") + link.cFileName);
    while (::FindNextFileA(find, &link));
    ::FindClose(find);
  }
  // The Quick Launch bar's chain of folders (the rest of the application
  // data may lead into the user's home folder under Wine).
  addTree("[application data]", places.appData + "\\Microsoft\\Internet Explorer");
  lines.push_back("[system] SaveJPG.dll " + std::string(PathExists(places.sharedJpegWriter) ? "exists" : "missing"));
  // Gives "-1" when no count exists, so an added or removed count shows up as a changed line.
  lines.push_back("[shared count] " + std::to_string(SharedCount(places.sharedJpegWriter)));
  // Listing every subkey of SOFTWARE catches any key the installation adds beside its own.
  for (const std::string& key : MachineSubkeys("SOFTWARE")) lines.push_back("[HKLM\\SOFTWARE] " + key);
  for (const std::string& value : MachineValues(kProductKey)) lines.push_back("[product key] " + value);
  for (const std::string& key : MachineSubkeys("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
    lines.push_back("[uninstall] " + key);
  // Sorting again after labelling is what lets ExpectSameMachine use set differences.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Ending uninstallers comes first, so none is still deleting files while the folders and keys
// below are removed.
void ForgetPixora(const ProductPlaces& places) {
  EndUninstallers();
  RemoveTree(places.appDir);
  RemoveTree(places.programFolder);
  ::DeleteFileA((places.desktop + "\\Pixora.lnk").c_str());
  ::DeleteFileA((places.quickLaunch + "\\Pixora.lnk").c_str());
  ::DeleteFileA(places.sharedJpegWriter.c_str());
  // Removed rather than set to zero, so the snapshot after shows "-1" just as on a clean machine.
  SetSharedCount(places.sharedJpegWriter, -1);
  // DeleteMachineTree is needed here because both keys may hold subkeys.
  DeleteMachineTree(kProductKey);
  DeleteMachineTree(kUninstallKey);
}

}  // namespace product
