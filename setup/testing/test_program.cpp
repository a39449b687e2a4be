// A stand-in for the programs an installer starts, driven by its arguments:
//   exit N        ends at once with exit code N;
//   touch FILE    writes FILE ("started by " and the program name of the
//                 process that started it) and ends with 0;
//   load NAME     loads the library NAME by name, as a careless program
//                 would, and ends with 0 when it loaded;
//   (none)        acts as a readme viewer: writes viewer-started.txt beside
//                 itself (with the name of the program that started it), then stays until viewer-release.txt appears there
//                 (at most a minute), removes viewer-started.txt and ends
//                 with 0.
#include <windows.h>
#include <tlhelp32.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string OwnFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.rfind('\\'));
}

// The file name of the program that started this one, in lower case; empty
// when it cannot be told.
std::string ParentProgram() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::string();
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
    if (entry.th32ProcessID == ::GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  std::string name;
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot, &entry); more && parent; more = ::Process32Next(snapshot, &entry))
    if (entry.th32ProcessID == parent) name = entry.szExeFile;
  ::CloseHandle(snapshot);
  for (char& c : name) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
  return name.substr(name.find_last_of('\\') + 1);
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const int argc = __argc;
  char** argv = __argv;
  if (argc >= 3 && std::string(argv[1]) == "exit") return std::atoi(argv[2]);
  if (argc >= 3 && std::string(argv[1]) == "load") return ::LoadLibraryA(argv[2]) ? 0 : 1;
  if (argc >= 3 && std::string(argv[1]) == "touch") {
    std::ofstream(argv[2]) << "started by " << ParentProgram() << "\n";
    return 0;
  }
  const std::string folder = OwnFolder();
  std::ofstream(folder + "\\viewer-started.txt") << "viewing, started by " << ParentProgram() << "\n";
  for (int waited = 0; waited < 60000 && !Exists(folder + "\\viewer-release.txt"); waited += 20) ::Sleep(20);
  // Tells a test that waits for the end of a viewer it did not start.
  ::DeleteFileA((folder + "\\viewer-started.txt").c_str());
  return 0;
}
