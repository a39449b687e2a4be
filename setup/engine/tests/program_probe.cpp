// A stand-in for the programs a script runs: it writes how it was started
// (command line, current folder, its own path, show command) to the file
// named by PROBE_RECORD and exits with the code in PROBE_EXIT. When
// PROBE_HOLD names an event, it first waits for that event (at most 20 s),
// so that a test can tell whether its starter waited for it.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string Environment(const char* name) {
  char value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void WriteRecord(const std::string& path) {
  char folder[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof folder, folder);
  char module[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, module, sizeof module);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoA(&startup);
  const std::string record = std::string("cmdline=") + ::GetCommandLineA() + "\r\ncwd=" + folder +
                             "\r\nmodule=" + module + "\r\nshow=" + std::to_string(startup.wShowWindow) + "\r\n";
  // Written under a temporary name and renamed, so a reader never sees half.
  const std::string partial = path + ".part";
  HANDLE file = ::CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  ::CloseHandle(file);
  ::MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string hold = Environment("PROBE_HOLD");
  if (!hold.empty()) {
    HANDLE event = ::OpenEventA(SYNCHRONIZE, FALSE, hold.c_str());
    if (event) {
      ::WaitForSingleObject(event, 20000);
      ::CloseHandle(event);
    }
  }
  const std::string record = Environment("PROBE_RECORD");
  if (!record.empty()) WriteRecord(record);
  return std::atoi(Environment("PROBE_EXIT").c_str());
}
