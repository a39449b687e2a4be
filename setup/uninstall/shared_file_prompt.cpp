/*
 * Shows a modal dialog about one shared file and turns the button pressed into a SharedAnswer.
 * SharedFilePrompt fills every text in OnInitDialog, places the window below its owner and moves
 * the focus to Keep; OnCommand ends the dialog with the answer's integer value. AskAboutSharedFile
 * runs the dialog and maps that integer back, so any other returned value becomes Keep. The prompt
 * holds references to the caller's texts and path, which stay valid because RunDialog returns only
 * when the dialog has ended.
 */
#include "uninstall/shared_file_prompt.h"

#include "dialog_texts.h"
#include "support/dialog_base.h"
#include "uninstall_resources.h"

namespace {

// Below the progress window rather than over it, so that both stay in
// view; centred on the desktop when that would leave the screen.
void PlaceBelowOwner(HWND window) {
  const HWND owner = ::GetWindow(window, GW_OWNER);
  if (!owner) return;
  RECT ownerRect{}, ownRect{};
  ::GetWindowRect(owner, &ownerRect);
  ::GetWindowRect(window, &ownRect);
  const int width = ownRect.right - ownRect.left;
  const int height = ownRect.bottom - ownRect.top;
  // Centred across the owner: an owner from 100 to 500 (400 wide) and a window 200 wide give x =
  // 100 + (400 - 200) / 2 = 200.
  const int x = ownerRect.left + ((ownerRect.right - ownerRect.left) - width) / 2;
  const int y = ownerRect.bottom + 8;
  // When the lower edge would pass the screen's height, the window is not moved at all.
  if (y + height > ::GetSystemMetrics(SM_CYSCREEN)) return;
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class SharedFilePrompt : public Dialog {
public:
  SharedFilePrompt(const UninstallTexts& texts, const std::string& path) : texts_(texts), path_(path) {}

  bool OnInitDialog(HWND window) override {
    SetText(window, texts_.Shown(texts_.sharedTitle));
    SetControlText(window, kControlSharedQuestion, texts_.Shown(texts_.sharedQuestion));
    SetControlText(window, kControlSharedPath, ScreenText(path_));
    SetControlText(window, kControlRemove, texts_.Shown(texts_.remove));
    SetControlText(window, kControlKeep, texts_.Shown(texts_.keep));
    SetControlText(window, kControlRemoveAll, texts_.Shown(texts_.removeAll));
    SetControlText(window, kControlKeepAll, texts_.Shown(texts_.keepAll));
    PlaceBelowOwner(window);
    // Enter keeps the file: when in doubt, nothing goes.
    ::PostMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(window, kControlKeep)), TRUE);
    return true;
  }

  bool OnCommand(HWND window, int id, int) override {
    switch (id) {
      case kControlRemove: ::EndDialog(window, static_cast<INT_PTR>(SharedAnswer::Remove)); return true;
      case kControlRemoveAll: ::EndDialog(window, static_cast<INT_PTR>(SharedAnswer::RemoveAll)); return true;
      case kControlKeepAll: ::EndDialog(window, static_cast<INT_PTR>(SharedAnswer::KeepAll)); return true;
      case kControlKeep:
      // Esc and the window's close button arrive as IDCANCEL, so they give the same answer as
      // Keep.
      case IDCANCEL: ::EndDialog(window, static_cast<INT_PTR>(SharedAnswer::Keep)); return true;
      default: return false;
    }
  }

private:
  // References, not copies: both must outlive the dialog, which the scope of AskAboutSharedFile
  // ensures.
  const UninstallTexts& texts_;
  const std::string& path_;
};

}  // namespace

SharedAnswer AskAboutSharedFile(HINSTANCE instance, HWND owner, const UninstallTexts& texts, const std::string& path) {
  SharedFilePrompt prompt(texts, path);
  const int answer = RunDialog(prompt, kDialogSharedFile, owner, instance);
  // Only the three answers other than Keep are matched, so an unexpected result never removes
  // anything.
  switch (answer) {
    case static_cast<int>(SharedAnswer::Remove): return SharedAnswer::Remove;
    case static_cast<int>(SharedAnswer::RemoveAll): return SharedAnswer::RemoveAll;
    case static_cast<int>(SharedAnswer::KeepAll): return SharedAnswer::KeepAll;
    default: return SharedAnswer::Keep;
  }
}
