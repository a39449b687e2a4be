/*
 * Runs three wizard pages: choosing the installation folder, naming the program group, and
 * deciding on desktop and Quick Launch icons. It also holds the shell folder browser and the
 * subfolder listing those pages use. Each dialog binds its controls in the constructor and fills
 * their texts from the configuration's screen texts in OnInitDialog. Its OnCommand writes the
 * choice back to the configuration before ending the dialog with result::Next or result::Back, and
 * Cancel goes through ConfirmExit. The folder page compares free disk space with RequiredDiskSpace
 * and takes a typed or browsed folder only after the destination checks accept it.
 */
#include "ui/wizard_pages_folders.h"

#include <shlobj.h>

#include "core/config/setup_config_core.h"
#include "support/com_ptr.h"
#include "support/free_disk_space.h"
#include "support/win_exception.h"
#include "support/win_handles.h"
#include "support/wide_text.h"
#include "ui/destination_check.h"
#include "ui/dialog_rules.h"
#include "ui/exit_setup_dialog.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"
#include "ui/wizard_pages_intro.h"

namespace {

// Paths are held in buffers of this size, the terminating zero included.
constexpr std::size_t kPathBuffer = MAX_PATH;

// 2048 becomes "2048 KB".
std::string KilobytesText(std::uint32_t kilobytes) { return std::to_string(kilobytes) + " KB"; }

// An item list from the shell, freed with the shell's allocator.
class ShellItemList {
public:
  // The allocator is borrowed, not owned; ChooseFolder declares its allocator before both lists,
  // so it outlives them.
  explicit ShellItemList(IMalloc* allocator) : allocator_(allocator) {}
  ~ShellItemList() {
    // Frees the item list only if the shell filled it in.
    if (item_) allocator_->Free(item_);
  }
  ShellItemList(const ShellItemList&) = delete;
  ShellItemList& operator=(const ShellItemList&) = delete;
  // The address to hand to a shell call that writes the item list.
  LPITEMIDLIST* Receive() { return &item_; }
  LPITEMIDLIST Get() const { return item_; }

private:
  IMalloc* allocator_;
  LPITEMIDLIST item_ = nullptr;
};

// Handles only BFFM_INITIALIZED. The data value is the SetupConfigCore pointer placed in
// browse.lParam, and it supplies the browser's caption.
int CALLBACK BrowserCallback(HWND browser, UINT message, LPARAM, LPARAM data) {
  if (message != BFFM_INITIALIZED) return 0;
  try {
    auto* config = reinterpret_cast<SetupConfigCore*>(data);
    ShowText(browser, config->GetScreenText("ChooseDirTitle"));
  } catch (...) {
    // The browser keeps its own caption; nothing may unwind into the shell.
  }
  return 0;
}

}  // namespace

std::wstring ChooseFolder(HWND owner, SetupConfigCore& config) {
  ComPtr<IShellFolder> desktop;
  // A failed call and a null interface are both treated as failure and thrown.
  if (FAILED(::SHGetDesktopFolder(desktop.Receive())) || !desktop) throw WinException("SHGetDesktopFolder failed");
  ComPtr<IMalloc> allocator;
  if (FAILED(::SHGetMalloc(allocator.Receive())) || !allocator) throw WinException("Couldn't obtain Shell Malloc");

  ShellItemList root(allocator.Get());
  // A writable array, because ParseDisplayName takes a non-const string pointer.
  wchar_t nothing[] = L"";
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, nothing, nullptr, root.Receive(), nullptr)))
    return std::wstring();

  wchar_t displayName[kPathBuffer] = {};
  const std::wstring title = WideText(config.GetScreenText("ChooseDirText1"));
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.pidlRoot = root.Get();
  browse.pszDisplayName = displayName;
  browse.lpszTitle = title.c_str();
  // Only folders with a file-system path can be picked.
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = &BrowserCallback;
  browse.lParam = reinterpret_cast<LPARAM>(&config);
  ShellItemList chosen(allocator.Get());
  *chosen.Receive() = ::SHBrowseForFolderW(&browse);
  // A null item list means the browser was cancelled.
  if (!chosen.Get()) return std::wstring();
  wchar_t path[kPathBuffer] = {};
  // An item with no file-system path also gives the empty string.
  if (!::SHGetPathFromIDListW(chosen.Get(), path)) return std::wstring();
  return path;
}

std::vector<std::string> SubfoldersOf(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry{};
  // Lists every entry in the folder; no match or an unreadable folder gives an empty list.
  const FindHandle search(::FindFirstFileA((folder + "\\*.*").c_str(), &entry));
  if (!search.IsValid()) return names;
  do {
    const std::string name = entry.cFileName;
    // Skips empty names and every name starting with '.', which covers "." and "..".
    if (name.empty() || name[0] == '.') continue;
    // Each entry's attributes are read again from its full path, and only directories are kept.
    const DWORD attributes = ::GetFileAttributesA((folder + "\\" + name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(name);
  } while (::FindNextFileA(search.Get(), &entry));
  return names;
}

TargetDirDialog::TargetDirDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      intro_(window, kControlText1),
      nextHint_(window, kControlText2),
      browseHint_(window, kControlText3),
      cancelHint_(window, kControlText4),
      requiredLabel_(window, kControlText5),
      required_(window, kControlRequiredSpace),
      availableLabel_(window, kControlText7),
      available_(window, kControlAvailableSpace),
      folder_(window, kControlEdit),
      browse_(window, kControlBrowse),
      back_(window, kControlBack),
      next_(window, kControlNext),
      cancel_(window, IDCANCEL) {}

bool TargetDirDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  pageBitmap_.Attach(::GetDlgItem(window, kControlPageBitmap), Text("CustomDlgBitmap_Pathname"));
  SetCaption(window, "TargetDirTitle");
  intro_.SetText(Shown("TargetDirText1"));
  nextHint_.SetText(Shown("TargetDirText2"));
  browseHint_.SetText(Shown("TargetDirText3"));
  cancelHint_.SetText(Shown("TargetDirText4"));
  browse_.SetText(Shown("TargetDirBrowse"));
  back_.SetText(Shown("TargetDirBack"));
  next_.SetText(Shown("TargetDirNext"));
  cancel_.SetText(Shown("TargetDirCancel"));
  const std::string appDir = Text("AppDir");
  folder_.SetText(appDir);

  // Zero hides the four space rows, and UpdateFreeSpace then does nothing.
  requiredKB_ = Config().GetVariableNumber("RequiredDiskSpace", 10);
  if (requiredKB_ != 0) {
    requiredLabel_.SetText(Shown("TargetDirText5"));
    availableLabel_.SetText(Shown("TargetDirText7"));
    required_.SetText(KilobytesText(requiredKB_));
    UpdateFreeSpace(appDir);
  } else {
    requiredLabel_.Hide();
    required_.Hide();
    availableLabel_.Hide();
    available_.Hide();
  }
  CentreOnDesktop(window);
  return true;
}

void TargetDirDialog::UpdateFreeSpace(const std::string& path) const {
  if (requiredKB_ == 0) return;
  const std::uint32_t free = FreeDiskSpaceKB(path);
  // Next is enabled only while there is room: with 5000 KB required and 4800 KB free it is
  // disabled.
  if (free < requiredKB_)
    next_.Disable();
  else
    next_.Enable();
  available_.SetText(KilobytesText(free));
}

void TargetDirDialog::Browse(HWND window) const {
  std::wstring path = ChooseFolder(window, Config());
  if (path.empty()) return;
  // Adds one backslash before the default folder name: "D:\Apps" becomes "D:\Apps\" followed by
  // DefaultDirectoryName.
  if (path.back() != L'\\') path += L'\\';
  path += FromCodePage(Text("DefaultDirectoryName"));
  // A refused folder (too long for the installer's path buffers, a drive
  // root, a name outside the code page) is explained and not taken.
  const std::string folder = CheckedDestination(window, path, Config());
  // An empty answer means the folder was refused, so the edit and free space keep their values.
  if (folder.empty()) return;
  folder_.SetText(folder);
  UpdateFreeSpace(folder);
}

bool TargetDirDialog::OnCommand(HWND window, int id, int) {
  switch (id) {
    case kControlNext: {
      // An empty edit keeps the page without a word; a refused folder is
      // explained and the page stays, with the edit ready for another try.
      const std::string folder = AcceptDestination(window, DestinationEditText(folder_.Handle()), Config());
      if (folder.empty()) {
        ::SetFocus(folder_.Handle());
        return true;
      }
      // The accepted folder is stored before the page ends.
      Config().SetAppDir(folder);
      ::EndDialog(window, result::Next);
      return true;
    }
    case kControlBack:
      // Going back resets AppDir to DefaultInstallationPath, dropping a folder chosen on this
      // page.
      Config().SetAppDir(Config().GetVariable("DefaultInstallationPath"));
      ::EndDialog(window, result::Back);
      return true;
    // Left unhandled after browsing, as for other button clicks.
    case kControlBrowse: Browse(window); return false;
    case IDCANCEL: return ConfirmExit(window, Config());
    default: return false;
  }
}

ProgramGroupDialog::ProgramGroupDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      intro_(window, kControlText1),
      groupLabel_(window, kControlText2),
      existingLabel_(window, kControlText3),
      group_(window, kControlEdit),
      list_(window, kControlList),
      back_(window, kControlBack),
      next_(window, kControlNext),
      cancel_(window, IDCANCEL) {}

bool ProgramGroupDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  pageBitmap_.Attach(::GetDlgItem(window, kControlPageBitmap), Text("CustomDlgBitmap_Pathname"));
  SetCaption(window, "ProgmanTitle");
  intro_.SetText(Shown("ProgmanText1"));
  groupLabel_.SetText(Shown("ProgmanText2"));
  existingLabel_.SetText(Shown("ProgmanText3"));
  back_.SetText(Shown("ProgmanBack"));
  next_.SetText(Shown("ProgmanNext"));
  cancel_.SetText(Shown("ProgmanCancel"));
  group_.SetText(Text("OutputProgramGroup"));
  ListProgramFolders();
  // Selects the listed entry that matches DefaultShortcutFolderName, if there is one.
  list_.SelectString(Text("DefaultShortcutFolderName"));
  CentreOnDesktop(window);
  return true;
}

void ProgramGroupDialog::ListProgramFolders() const {
  // The current user's Start-menu Programs folder; without one the list
  // stays empty.
  LPITEMIDLIST programs = nullptr;
  // A failed lookup and a null item list both leave the list empty.
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAMS, &programs)) || !programs) return;
  char path[kPathBuffer] = {};
  const BOOL found = ::SHGetPathFromIDListA(programs, path);
  ::CoTaskMemFree(programs);
  if (!found) return;
  // The list box keeps itself sorted.
  for (const std::string& name : SubfoldersOf(path)) list_.AddString(name);
}

bool ProgramGroupDialog::OnCommand(HWND window, int id, int notification) {
  switch (id) {
    case kControlList:
      // Choosing an existing folder copies its name into the edit, read through a buffer of
      // kPathBuffer characters.
      if (notification == LBN_SELCHANGE) group_.SetText(list_.SelectedText(kPathBuffer));
      return false;
    case kControlNext:
      // An empty group name leaves the page as it is.
      if (group_.TextLength() < 1) return true;
      Config().SetOutputProgramGroup(group_.GetText());
      ::EndDialog(window, result::Next);
      return true;
    case kControlBack:
      // Going back resets the group to DefaultShortcutFolderName.
      Config().SetOutputProgramGroup(Config().GetVariable("DefaultShortcutFolderName"));
      ::EndDialog(window, result::Back);
      return true;
    case IDCANCEL: return ConfirmExit(window, Config());
    default: return false;
  }
}

IconOptionsDialog::IconOptionsDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      intro_(window, kControlText1),
      desktopQuestion_(window, kControlText2),
      quickLaunchQuestion_(window, kControlText3),
      desktopYes_(window, kControlDesktopYes),
      desktopNo_(window, kControlDesktopNo),
      quickLaunchYes_(window, kControlQuickLaunchYes),
      quickLaunchNo_(window, kControlQuickLaunchNo),
      back_(window, kControlBack),
      next_(window, kControlNext),
      cancel_(window, IDCANCEL) {}

bool IconOptionsDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  pageBitmap_.Attach(::GetDlgItem(window, kControlPageBitmap), Text("CustomDlgBitmap_Pathname"));
  SetCaption(window, "IconOptionsTitle");
  intro_.SetText(Shown("IconOptionsText1"));
  desktopQuestion_.SetText(Shown("IconOptionsText2"));
  quickLaunchQuestion_.SetText(Shown("IconOptionsText3"));
  // Each answer has its own access key: the Quick Launch pair has texts of
  // its own, or the desktop pair's without their access keys.
  desktopYes_.SetText(Shown("IconOptionsYes"));
  desktopNo_.SetText(Shown("IconOptionsNo"));
  quickLaunchYes_.SetText(TextOrPlain("IconOptionsYes2", "IconOptionsYes"));
  quickLaunchNo_.SetText(TextOrPlain("IconOptionsNo2", "IconOptionsNo"));
  back_.SetText(Shown("IconOptionsBack"));
  next_.SetText(Shown("IconOptionsNext"));
  cancel_.SetText(Shown("IconOptionsCancel"));
  // Yes at every showing, whatever the variables hold until a click.
  desktopYes_.Check();
  quickLaunchYes_.Check();
  // A question whose option variable is false is hidden, and its Yes button stays checked.
  if (!Config().GetVariableBool("AddCreateDesktopIconOption")) {
    desktopQuestion_.Hide();
    desktopYes_.Hide();
    desktopNo_.Hide();
  }
  if (!Config().GetVariableBool("AddCreateQuickLaunchIconOption")) {
    quickLaunchQuestion_.Hide();
    quickLaunchYes_.Hide();
    quickLaunchNo_.Hide();
  }
  CentreOnDesktop(window);
  return true;
}

ScreenText IconOptionsDialog::TextOrPlain(const char* own, const char* shared) const {
  ScreenText text = Shown(own);
  // The page's own text, when it has one, is used as it is.
  if (!text.Empty()) return text;
  const ScreenText plain = Shown(shared);
  // Each part keeps its code page and has its access keys removed.
  for (const TextPart& part : plain.Parts()) text.Append(WithoutAccessKeys(part.bytes), part.codePage);
  return text;
}

bool IconOptionsDialog::OnCommand(HWND window, int id, int) {
  // A click sets its variable at once and is left unhandled, so that the
  // buttons' own check marks move as usual.
  switch (id) {
    case kControlDesktopYes: Config().SetVariable("CreateDesktopIcon", "Yes"); return false;
    case kControlDesktopNo: Config().SetVariable("CreateDesktopIcon", "No"); return false;
    case kControlQuickLaunchYes: Config().SetVariable("CreateQuickLaunchIcon", "Yes"); return false;
    case kControlQuickLaunchNo: Config().SetVariable("CreateQuickLaunchIcon", "No"); return false;
    // Any other id, such as Next, Back or Cancel, is ended or confirmed by EndPageOnButton.
    default: return EndPageOnButton(window, id, Config());
  }
}
