/*
 * Makes the files of the script's shortcut rows through the shell's COM objects: program links
 * through a shell link, Internet shortcuts through an Internet shortcut object, both saved through
 * IPersistFile. The constructor initialises COM for the handler's lifetime and shows the status
 * text; the destructor clears the text and releases COM. ApplyRow expands the link path, makes its
 * folder and picks the maker by the row's kind. Save journals the file with the rollback, when
 * there is one, and logs it for the uninstaller.
 */
#include "engine/shortcut_handler.h"

#include <intshcut.h>
#include <objbase.h>
#include <shlobj.h>

#include "core/config/setup_config_core.h"
#include "engine/file_rows.h"
#include "engine/progress_controls.h"
#include "engine/rollback.h"
#include "engine/shortcut_rows.h"
#include "support/com_ptr.h"

namespace {

// The class and interface ids, spelled out here so that no GUID library
// has to be linked for them.
constexpr GUID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIidShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kClsidInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
constexpr GUID kIidUniformResourceLocatorA = {
    0xFBF23B80, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
constexpr GUID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Without a scheme the address takes the default one.
constexpr DWORD kUseDefaultProtocol = 2;

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DriveExists(const std::string& root) {
  const UINT type = ::GetDriveTypeA(root.c_str());
  return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

}  // namespace

ShortcutHandler::ShortcutHandler(SetupConfigCore& config, UninstallLog& uninstallLog, ErrorLog& errorLog,
                                 HWND statusText, InstallRollback* rollback)
    : config_(config), uninstallLog_(uninstallLog), errorLog_(errorLog), statusText_(statusText), rollback_(rollback) {
  SetStatusText(statusText_, "Create shortcuts");
  // S_FALSE (already initialised here) also takes a reference to give back.
  comInitialised_ = SUCCEEDED(::CoInitialize(nullptr));
}

ShortcutHandler::~ShortcutHandler() {
  SetStatusText(statusText_, "");
  // Balances only a CoInitialize that succeeded, S_FALSE included.
  if (comInitialised_) ::CoUninitialize();
}

void ShortcutHandler::ApplyRow(const std::string& text) {
  const ShortcutRow row = ParseShortcutRow(text);
  std::string linkPath = row.linkPath;
  config_.ExpandVariables(linkPath);
  // A path empty after expansion is reported and the row ends there.
  if (linkPath.empty()) {
    errorLog_.Add(kShortcutLinkPathEmptyMessage);
    return;
  }
  const std::string folder = SplitAtLastBackslash(linkPath).folder;
  // The save is still tried: it reports the row when it fails too.
  if (!MakeLinkFolder(folder)) errorLog_.Add(CannotMakeShortcutFolderMessage(folder));

  const ShortcutKind kind = row.Kind();
  switch (kind) {
    case ShortcutKind::ProgramLink: MakeProgramLink(row, ShortcutFilePath(kind, linkPath)); break;
    case ShortcutKind::InternetShortcut: MakeInternetShortcut(row, ShortcutFilePath(kind, linkPath)); break;
    case ShortcutKind::Unknown: errorLog_.Add(UnknownLinkTypeMessage(row.linkType)); break;
  }
}

bool ShortcutHandler::MakeLinkFolder(const std::string& folder) {
  const ShortcutFolderPlan plan = PlanShortcutFolder(folder);
  if (plan.nothingToMake) return true;
  // A drive that does not exist fails at once, before anything is made.
  if (plan.driveRoot && !DriveExists(*plan.driveRoot)) return false;
  if (IsFolder(folder)) return true;
  for (const std::string& step : plan.steps) {
    if (rollback_) rollback_->BeforeFolderMake(step);
    // Only a folder this call actually created is logged, so the uninstaller never removes one
    // that was there before.
    if (::CreateDirectoryA(step.c_str(), nullptr)) uninstallLog_.Add(LogEntryKind::Folder, step);
  }
  // Success is judged by the folder existing at the end, not by each step.
  return IsFolder(folder);
}

void ShortcutHandler::MakeProgramLink(const ShortcutRow& row, const std::string& filePath) {
  ComPtr<IShellLinkA> link;
  if (FAILED(::CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkA, link.ReceiveVoid()))) {
    errorLog_.Add(kNoShellLinkMessage);
    return;
  }
  std::string target = row.target;
  config_.ExpandVariables(target);
  // Only the target is expanded; arguments, icon and working folder go in as written.
  link->SetPath(target.c_str());
  // Fields left empty are not set, so the link keeps the shell link's defaults for them.
  if (!row.arguments.empty()) link->SetArguments(row.arguments.c_str());
  if (!row.iconFile.empty()) link->SetIconLocation(row.iconFile.c_str(), row.iconIndex);
  if (row.showCommand) link->SetShowCmd(*row.showCommand);
  if (!row.workingFolder.empty()) link->SetWorkingDirectory(row.workingFolder.c_str());

  ComPtr<IPersistFile> persist;
  if (FAILED(link->QueryInterface(kIidPersistFile, persist.ReceiveVoid()))) {
    errorLog_.Add(kNoPersistFileMessage);
    return;
  }
  Save(*persist.Get(), filePath);
}

void ShortcutHandler::MakeInternetShortcut(const ShortcutRow& row, const std::string& filePath) {
  // A failing Internet shortcut leaves no message.
  ComPtr<IUniformResourceLocatorA> locator;
  if (FAILED(::CoCreateInstance(kClsidInternetShortcut, nullptr, CLSCTX_INPROC_SERVER, kIidUniformResourceLocatorA,
                                locator.ReceiveVoid())))
    return;
  // The target goes in unexpanded; the default-protocol flag lets an address without scheme be
  // accepted.
  if (FAILED(locator->SetURL(row.target.c_str(), kUseDefaultProtocol))) return;
  ComPtr<IPersistFile> persist;
  if (FAILED(locator->QueryInterface(kIidPersistFile, persist.ReceiveVoid()))) return;
  Save(*persist.Get(), filePath);
}

void ShortcutHandler::Save(IPersistFile& persist, const std::string& filePath) {
  wchar_t widePath[MAX_PATH];
  // A path that does not fit MAX_PATH wide characters fails conversion and is reported as a failed
  // save, without being journaled.
  const bool converted = ::MultiByteToWideChar(CP_ACP, 0, filePath.c_str(), -1, widePath, MAX_PATH) > 0;
  // Journaled just before the save, so an existing shortcut file is copied first; BeforeFileWrite
  // throws when it cannot be, leaving Save before anything is written.
  if (converted && rollback_) rollback_->BeforeFileWrite(filePath);
  if (!converted || FAILED(persist.Save(widePath, FALSE))) {
    errorLog_.Add(CannotSaveShortcutMessage(filePath));
    return;
  }
  // Shortcut files go with the application files, whatever group the
  // folders of this part of the run land in.
  const FileGroup group = uninstallLog_.Group();
  uninstallLog_.SetGroup(FileGroup::Shortcut);
  uninstallLog_.Add(LogEntryKind::File, filePath);
  // The group is put back so later entries land where the run had set them.
  uninstallLog_.SetGroup(group);
}
