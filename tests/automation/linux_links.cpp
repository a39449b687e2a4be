/*
 * Makes and removes symbolic links from a Windows test program under Wine. It runs the Linux ln
 * and rm through Wine's Z: drive, with paths translated by wine_get_unix_file_name. Success is
 * judged by whether the link appears or goes away as Windows sees it, not by how the program
 * ended.
 */
#include "linux_links.h"

#include <windows.h>

#include "gui_automation_shared.h"

namespace gui_automation {
namespace {

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs a program of the Linux side through Wine. Wine cannot wait for such
// a program: the caller waits for what it does.
bool RunOnLinuxSide(const std::string& program, const std::string& commandLine) {
  PROCESS_INFORMATION process{};
  // Waits at most 30 s; true only means the program was started.
  if (!StartProcess(program, commandLine, std::string(), process)) return false;
  ::WaitForSingleObject(process.hProcess, 30000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

}  // namespace

// The function is looked up at run time, so outside Wine it is absent and the result is empty.
// Each byte of path becomes one wide character, and the returned name is freed from the process
// heap.
std::string UnixPathOf(const std::string& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return std::string();
  std::wstring wide(path.begin(), path.end());
  char* name = unixName(wide.c_str());
  if (!name) return std::string();
  std::string result(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

bool MakeLinuxLink(const std::string& link, const std::string& target) {
  RunOnLinuxSide("Z:\\bin\\ln", "/bin/ln -s \"" + UnixPathOf(target) + "\" \"" + UnixPathOf(link) + "\"");
  // RunOnLinuxSide's result is not used; the link counts as made once Windows sees it, within 10
  // s.
  return WaitUntil([&] { return Exists(link); }, 10000);
}

void RemoveLinuxLink(const std::string& link) {
  const std::string unixLink = UnixPathOf(link);
  if (unixLink.empty()) return;
  // rm -f removes the link entry itself and does not fail when the link is already gone.
  RunOnLinuxSide("Z:\\bin\\rm", "/bin/rm -f \"" + unixLink + "\"");
  WaitUntil([&] { return !Exists(link); }, 10000);
}

}  // namespace gui_automation
