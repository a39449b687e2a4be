#include "support/desktop_shell.h"

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "support/com_ptr.h"

namespace {

// A BSTR owned for one call.
class OwnedBstr {
public:
  explicit OwnedBstr(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    text_ = ::SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (text_ && length > 0)
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), text_, length);
  }
  ~OwnedBstr() { ::SysFreeString(text_); }
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;

  BSTR Get() const { return text_; }

private:
  BSTR text_ = nullptr;
};

// A VARIANT holding a borrowed BSTR, or nothing for an empty text.
VARIANT TextArgument(const OwnedBstr& text) {
  VARIANT value;
  ::VariantInit(&value);
  if (text.Get() && ::SysStringLen(text.Get()) > 0) {
    value.vt = VT_BSTR;
    value.bstrVal = text.Get();
  }
  return value;
}

// The shell's automation object of the desktop's folder view, which lives
// in the desktop's process: desktop window → its browser → its active view
// → the view's background object → the shell application.
ComPtr<IShellDispatch2> DesktopShellDispatch() {
  ComPtr<IShellWindows> windows;
  if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.ReceiveVoid())))
    return {};
  VARIANT none;
  ::VariantInit(&none);
  long window = 0;
  ComPtr<IDispatch> desktop;
  if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.Receive()) != S_OK ||
      !desktop)
    return {};
  ComPtr<IServiceProvider> services;
  if (FAILED(desktop->QueryInterface(IID_IServiceProvider, services.ReceiveVoid()))) return {};
  ComPtr<IShellBrowser> browser;
  if (FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.ReceiveVoid()))) return {};
  ComPtr<IShellView> view;
  if (FAILED(browser->QueryActiveShellView(view.Receive())) || !view) return {};
  ComPtr<IDispatch> background;
  if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.ReceiveVoid()))) return {};
  ComPtr<IShellFolderViewDual> folderView;
  if (FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.ReceiveVoid()))) return {};
  ComPtr<IDispatch> application;
  if (FAILED(folderView->get_Application(application.Receive())) || !application) return {};
  ComPtr<IShellDispatch2> shell;
  if (FAILED(application->QueryInterface(IID_IShellDispatch2, shell.ReceiveVoid()))) return {};
  return shell;
}

// A relative path names a place in this process's current folder; the
// shell, in its own process, would look for it in its own. A bare name is
// left for the shell to find as it finds programs.
std::string FromThisProcess(const std::string& path) {
  if (path.empty() || path.find_first_of("\\/:") == std::string::npos) return path;
  char full[MAX_PATH * 2] = {};
  const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

}  // namespace

bool OpenThroughDesktopShell(const std::string& file, const std::string& arguments, const std::string& folder) {
  const ComPtr<IShellDispatch2> shell = DesktopShellDispatch();
  if (!shell) return false;
  const OwnedBstr fileText(FromThisProcess(file));
  const OwnedBstr argumentText(arguments);
  const OwnedBstr folderText(FromThisProcess(folder));
  if (!fileText.Get()) return false;
  VARIANT verb;
  ::VariantInit(&verb);
  VARIANT show;
  ::VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  return SUCCEEDED(
      shell->ShellExecute(fileText.Get(), TextArgument(argumentText), TextArgument(folderText), verb, show));
}
