/*
 * Judges the destination folder typed on a page before setup installs into it. The typed UTF-16
 * text is first converted strictly to the ANSI code page. It is then checked by the shared folder
 * rules and by drive type, which yields either the normalised folder or a fault.
 * CheckedDestination shows the fault's text in a message box. AcceptDestination then asks whether
 * to use a folder that already holds other files and is not an earlier installation of the
 * product, and whether to use a folder every user can write; an empty string means the folder was
 * refused or declined.
 */
#include "ui/destination_check.h"

#include <optional>

#include "core/config/language_text.h"
#include "core/config/setup_config_core.h"
#include "support/path_rules.h"
#include "support/protected_folder.h"
#include "support/wide_text.h"
#include "support/win_handles.h"

namespace {

// The text in the ANSI code page, or nothing when a character has no
// exact form there: best-fit mapping would turn "C:\照片" into "C:\??" or a
// look-alike folder that the user never chose.
std::optional<std::string> ToCodePage(std::wstring_view text) {
  // An empty text converts to an empty string, not to nothing, so the folder rules judge it rather
  // than this conversion.
  if (text.empty()) return std::string();
  const int wideLength = static_cast<int>(text.size());
  if (::GetACP() == CP_UTF8) {
    // Every character has its exact form; the flags are not allowed here.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, narrow.data(), length, nullptr, nullptr);
    return narrow;
  }
  // The flag is checked on both the sizing call and the conversion: any character replaced by the
  // default one rejects the whole text.
  BOOL usedDefault = FALSE;
  const int length =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(length), '\0');
  usedDefault = FALSE;
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), wideLength, narrow.data(), length, nullptr,
                        &usedDefault);
  if (usedDefault) return std::nullopt;
  return narrow;
}

bool EqualFolders(std::string_view a, std::string_view b) {
  const std::string left = NormalisedDestination(a, SystemLeadBytes());
  const std::string right = NormalisedDestination(b, SystemLeadBytes());
  return ::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, left.c_str(), -1, right.c_str(), -1) == CSTR_EQUAL;
}

// A string value of HKLM, or nothing.
std::optional<std::string> MachineText(const std::string& path, const char* name) {
  RegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
    return std::nullopt;
  // One byte is held back from the size, so the zeroed buffer still ends in a terminator when the
  // stored value has none. A longer value makes the query fail and yields nothing.
  char value[MAX_PATH + 3] = {};
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  if (::RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  return std::string(value);
}

// Where this product was installed before, as far as the system knows: the
// folder of the uninstaller its registration names ("\"C:\App\uninstall.exe\""),
// and the folder its reinstall key records.
bool IsEarlierInstallation(const std::string& folder, SetupConfigCore& config) {
  const std::optional<std::string> command = MachineText(
      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + config.ProductName(), "UninstallString");
  if (command && command->size() > 2 && command->front() == '"' && command->back() == '"' &&
      EqualFolders(SplitAtLastBackslash(std::string_view(*command).substr(1, command->size() - 2)).folder, folder))
    return true;
  // The reinstall key is looked up only when the configuration sets TestReinstallRegKey.
  const std::string reinstallKey = config.GetVariable("TestReinstallRegKey");
  if (reinstallKey.empty()) return false;
  const std::optional<std::string> appDir = MachineText(reinstallKey, "AppDir");
  return appDir && EqualFolders(*appDir, folder);
}

// Any entry other than . and .. counts, a subfolder as well as a file. A search that cannot start
// counts as empty.
bool HoldsAnything(const std::string& folder) {
  WIN32_FIND_DATAA entry{};
  const FindHandle search(::FindFirstFileA(JoinFolderAndName(folder, "*").c_str(), &entry));
  if (!search.IsValid()) return false;
  do {
    const std::string_view name = entry.cFileName;
    if (name != "." && name != "..") return true;
  } while (::FindNextFileA(search.Get(), &entry));
  return false;
}

}  // namespace

std::wstring FromCodePage(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The buffer holds one extra character for the terminator. On failure, or when the control is
// empty, the text comes back empty.
std::wstring DestinationEditText(HWND control) {
  const int length = ::GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(control, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

DestinationVerdict CheckDestination(std::string_view typed, std::size_t longestInside) {
  DestinationVerdict verdict;
  verdict.fault = CheckDestinationFolder(typed, longestInside, SystemLeadBytes());
  if (verdict.fault != DestinationFault::None) return verdict;
  // A mapped network drive is a network folder under a letter; a drive
  // that is not there, or cannot be written, takes no installation.
  const char root[] = {typed[0], ':', '\\', '\0'};
  // The drive letter is read only after the folder rules have passed. Fixed, removable and RAM
  // drives pass; a CD-ROM drive, like an unknown or missing one, falls to NoDrive.
  switch (::GetDriveTypeA(root)) {
    case DRIVE_FIXED:
    case DRIVE_REMOVABLE:
    case DRIVE_RAMDISK: break;
    case DRIVE_REMOTE: verdict.fault = DestinationFault::Network; return verdict;
    default: verdict.fault = DestinationFault::NoDrive; return verdict;
  }
  verdict.folder = NormalisedDestination(typed, SystemLeadBytes());
  return verdict;
}

DestinationVerdict CheckDestination(std::wstring_view typed, std::size_t longestInside) {
  const std::optional<std::string> narrow = ToCodePage(typed);
  // A character outside the code page rejects the text before any other rule is applied, and no
  // folder is returned.
  if (!narrow) return {DestinationFault::NotInCodePage, std::string()};
  return CheckDestination(std::string_view(*narrow), longestInside);
}

bool IsOccupiedByOthers(const std::string& folder, SetupConfigCore& config) {
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  // A missing path, or a path that names a file, raises no question here.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return HoldsAnything(folder) && !IsEarlierInstallation(folder, config);
}

ScreenText DestinationFaultText(DestinationFault fault, SetupConfigCore& config) {
  ScreenText text = config.GetScreenText(DestinationFaultTextKey(fault));
  // A configured text takes precedence; otherwise the English default is used, with the
  // configuration's variables expanded.
  if (!text.Empty()) return text;
  std::string english = DestinationFaultEnglish(fault);
  config.ExpandVariables(english);
  return ScreenText(english);
}

std::string CheckedDestination(HWND page, std::wstring_view typed, SetupConfigCore& config) {
  const DestinationVerdict verdict = CheckDestination(typed, config.LongestPathBelowAppDir());
  // verdict.folder is filled only when every check has passed. So an empty entry returns empty
  // without a message box, just as a rejected one does after its message.
  if (verdict.fault == DestinationFault::None || verdict.fault == DestinationFault::Empty) return verdict.folder;
  ShowMessageBox(page, DestinationFaultText(verdict.fault, config), config.GetScreenText("TargetDirTitle"),
                 MB_OK | MB_ICONWARNING);
  return std::string();
}

std::string UsersCanWriteQuestion(const std::string& folder, SetupConfigCore& config) {
  std::string question =
      "The folder\n\n%1\n\nalready exists, and every user of this computer can change what is in it. "
      "Whoever changes the files of %ProductName% there could have them run with administrator rights. "
      "Install %ProductName% into it anyway?";
  // Variables are expanded before the folder is inserted, so the folder's own text is not
  // expanded.
  config.ExpandVariables(question);
  return ReplaceFirstPlaceholder(question, folder);
}

std::string AcceptDestination(HWND page, std::wstring_view typed, SetupConfigCore& config) {
  DestinationVerdict verdict;
  verdict.folder = CheckedDestination(page, typed, config);
  if (verdict.folder.empty()) return std::string();
  const ScreenText caption = config.GetScreenText("TargetDirTitle");
  if (IsOccupiedByOthers(verdict.folder, config)) {
    ScreenText question = config.GetScreenText("TargetDirNotEmpty");
    if (question.Empty()) {
      std::string english =
          "The folder\n\n%1\n\nalready exists and holds other files. Install %ProductName% into it anyway?";
      config.ExpandVariables(english);
      question = ScreenText(english);
    }
    question = question.WithPlaceholder(ScreenText(verdict.folder));
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter declines.
    if (ShowMessageBox(page, question, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      return std::string();
  }
  // This is asked even after the user accepted an occupied folder, so both questions must be
  // answered yes.
  if (UsersCanWriteFolder(verdict.folder)) {
    const std::string question = UsersCanWriteQuestion(verdict.folder, config);
    if (ShowMessageBox(page, ScreenText(question), caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return std::string();
  }
  return verdict.folder;
}
