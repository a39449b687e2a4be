/*
 * Starts a program through CreateProcessA with an explicit program file, a writable copy of the
 * command line, and a working folder that defaults to the system folder. A second function waits
 * for a process handle to be signalled and then reads its exit code.
 */
#include "support/process_start.h"

#include <vector>

#include "support/system_folders.h"

UniqueHandle StartProcess(const ProcessStart& start) {
  // CreateProcessA may write into the command line, so it gets a copy.
  std::vector<char> commandLine(start.commandLine.begin(), start.commandLine.end());
  // CreateProcessA needs a NUL-terminated buffer, which the vector does not supply on its own.
  commandLine.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (start.show) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // The flag is set only when a show value is given; otherwise the program chooses how its first
    // window appears.
    startup.wShowWindow = *start.show;
  }
  const std::string folder = start.folder.empty() ? SystemFolder() : start.folder;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(start.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    return UniqueHandle();
  // Wrapping the thread handle closes it on return, leaving only the process handle for the
  // caller.
  const UniqueHandle thread(process.hThread);
  return UniqueHandle(process.hProcess);
}

std::optional<DWORD> WaitForExitCode(const UniqueHandle& process, DWORD timeoutMs) {
  // An empty handle, a timeout or a failed wait all give nothing.
  if (!process.IsValid() || ::WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(process.Get(), &exitCode)) return std::nullopt;
  return exitCode;
}
