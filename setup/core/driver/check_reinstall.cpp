/*
 * Looks for an earlier installation under the script's key in HKLM, and either asks the user what
 * to do (CheckReinstall) or takes it over without asking (TakeOverEarlierInstallation). Taking
 * over copies the old AppDir and AppShortcutFolder strings into both the defaults and the current
 * choices. The Yes answer instead starts the uninstaller named in the product's Uninstall key,
 * hands the product lock to it, and takes the lock back if the start fails.
 */
#include "core/driver/check_reinstall.h"

#include <optional>
#include <string>

#include "core/config/setup_config_core.h"
#include "core/driver/reinstall_rules.h"
#include "support/wide_text.h"
#include "support/process_start.h"
#include "support/product_lock.h"
#include "support/win_handles.h"
#include "ui/prompts.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"

namespace {

constexpr DWORD kTextBytes = 260;

RegKey OpenMachineKey(const std::string& path) {
  RegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
    key.Reset();
  return key;
}

bool HasValue(const RegKey& key, const char* name) {
  return ::RegQueryValueExA(key.Get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// A string value of at most 259 characters.
std::optional<std::string> ReadText(const RegKey& key, const char* name) {
  // The buffer is one byte longer than the size passed and is zero-filled, so a value of exactly
  // 260 bytes without its own terminator still ends in a null; a longer value makes the query fail
  // and gives nothing.
  char buffer[kTextBytes + 1] = {};
  DWORD size = kTextBytes;
  DWORD type = 0;
  if (::RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return std::nullopt;
  // Only string types are accepted; a number or binary value under the same name counts as
  // missing.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  return std::string(buffer);
}

// Starts the uninstaller named by the product's uninstall key. The path
// goes in as the program as well as in the command line, so that a path
// with blanks cannot start another program.
bool StartUninstaller(SetupConfigCore& config) {
  const RegKey key = OpenMachineKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + config.ProductName());
  if (!key.Get()) return false;
  const std::optional<std::string> value = ReadText(key, "UninstallString");
  if (!value) return false;
  const std::optional<UninstallerStart> start = ParseUninstallString(*value);
  if (!start) return false;
  return StartProcess({start->program, start->commandLine, start->workingFolder, std::nullopt}).IsValid();
}

void InstallOverIt(SetupConfigCore& config, const RegKey& key) {
  if (const std::optional<std::string> appDir = ReadText(key, "AppDir")) {
    config.SetVariable("DefaultInstallationPath", *appDir);
    config.SetAppDir(*appDir);
  }
  if (const std::optional<std::string> folder = ReadText(key, "AppShortcutFolder")) {
    config.SetVariable("DefaultShortcutFolderName", *folder);
    config.SetOutputProgramGroup(*folder);
  }
}

}  // namespace

bool CheckReinstall(SetupConfigCore& config, HWND owner, ProductLock* lock) {
  if (!config.GetVariableBool("TestReinstall")) return true;
  RegKey key = OpenMachineKey(config.GetVariable("TestReinstallRegKey"));
  // Only the presence of kbyAppDir counts, whatever its type; a missing key or value lets the
  // setup go on without asking.
  if (!key.Get() || !HasValue(key, "kbyAppDir")) return true;

  DialogFactoryOf<ReinstallDialog> factory(config);
  switch (RunDialog(factory, kDialogReinstall, owner)) {
    case result::ReinstallYes:
      key.Reset();
      if (lock) lock->Release();
      // Once the uninstaller has started, the setup ends and leaves the product to it, with the
      // lock already released.
      if (StartUninstaller(config)) return false;
      ShowMessageBox(nullptr, config.GetScreenText("ReinstallDialogError1"), ScreenText("Setup"), MB_ICONWARNING);
      // Going on with its own folders, the setup needs the lock back; should
      // another run have taken it meanwhile, this one ends.
      if (lock) {
        *lock = ProductLock::Take(config.ProductName());
        if (lock->TakenElsewhere()) return false;
      }
      return true;
    // Only the strings present in the key overwrite the script's defaults; a missing one leaves
    // its default as it stands.
    case result::ReinstallNo: InstallOverIt(config, key); return true;
    // Any other answer stops the setup.
    default: return false;
  }
}

bool TakeOverEarlierInstallation(SetupConfigCore& config) {
  if (!config.GetVariableBool("TestReinstall")) return false;
  const RegKey key = OpenMachineKey(config.GetVariable("TestReinstallRegKey"));
  if (!key.Get() || !HasValue(key, "kbyAppDir")) return false;
  InstallOverIt(config, key);
  return true;
}
