/*
 * Gives the dialog tests a package folder and a way to work real modal dialogs from a second
 * thread. TestPackage writes Setup.ini, the two language files and a small setup.zip into a
 * scratch folder, makes that folder current and loads a SetupConfig from it. RunDriven,
 * RunWithDriver and RunExpectingNoDialog run the dialog on the calling thread. Its modal loop
 * pumps the messages that a worker thread posts or sends through the Press, Type, Select and Key
 * helpers. WaitForDialog and CloseEverything find a thread's visible dialogs through the same
 * TakeDialog search.
 */
#include "dialog_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Binary mode keeps CRLF pairs as written; a file that cannot be opened gives an empty string,
// because both iterators then compare equal.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string DefaultScript(const std::string& extraLines) {
  return "[GENERAL_INFO]\r\n"
         "ProductName=Pixora\r\n"
         "CompanyName=Pixora Team\r\n"
         "ProductVersion=1.2\r\n"
         "[SETUP_INFO]\r\n"
         "DefaultInstallationPath=C:\\Program Files\\Pixora\r\n"
         "DefaultDirectoryName=Pixora\r\n"
         "DefaultShortcutFolderName=Pixora\r\n"
         "DefaultSetupLanguage=English\r\n"
         "RequiredDiskSpace=1000\r\n"
         "SetupLanguages=English,Chinese\r\n"
         "[DIALOGS]\r\n"
         "LanguageDialog=Yes\r\n"
         "WelcomeDialog=Yes\r\n"
         "LicenseDialog=Yes\r\n"
         "ReadmeDialog=Yes\r\n"
         "UserInfoDialog=Yes\r\n"
         "TargetDirectoryDialog=Yes\r\n"
         "ProgramGroupDialog=Yes\r\n"
         "ProgramIconOptionsDialog=Yes\r\n"
         "StartDialog=Yes\r\n"
         "FinishDialog=Yes\r\n"
         "[PROGRAM_ICON_OPTIONS_DIALOG]\r\n"
         "AddCreateDesktopIconOption=Yes\r\n"
         "AddCreateQuickLaunchIconOption=Yes\r\n"
         "[FINISH_DIALOG]\r\n"
         "Show_ViewReadme_CheckBox=Yes\r\n"
         "Show_ViewReadme_Checked=Yes\r\n"
         "Show_RunApplication_CheckBox=Yes\r\n"
         "Show_RunApplication_Checked=No\r\n" +
         extraLines;
}

// Matches `from` directly before a CRLF and overwrites only the first match's `from` characters,
// so the line break stays. For example, ReplaceLine(DefaultScript(), "LicenseDialog=Yes",
// "LicenseDialog=No") switches that page off. When there is no match, the test gets a non-fatal
// failure and the script comes back unchanged.
std::string ReplaceLine(std::string script, const std::string& from, const std::string& to) {
  const std::size_t at = script.find(from + "\r\n");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no line " << from;
    return script;
  }
  return script.replace(at, from.size(), to);
}

TestPackage::TestPackage(const std::string& script) {
  // The rich edit class of the licence and readme pages, as the program
  // loads it at start-up.
  static const HMODULE richEdit = [] {
    char system[MAX_PATH] = {};
    ::GetSystemDirectoryA(system, sizeof system);
    // This is a function-local static, so the library is loaded once per process, on the first
    // package, and is not freed here; every later package checks the same handle.
    return ::LoadLibraryA((std::string(system) + "\\riched32.dll").c_str());
  }();
  EXPECT_NE(richEdit, nullptr);
  char current[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof current, current);
  // Saved before the change of folder so that the destructor can return to it.
  previousFolder_ = current;
  folder_.WriteFile("Setup.ini", script);
  // A language file missing from SETUP_LANGUAGE_FOLDER is written as an empty file, because
  // ReadWholeFile then gives an empty string.
  for (const char* language : {"English.dat", "Chinese.dat"})
    folder_.WriteFile(language, ReadWholeFile(std::string(SETUP_LANGUAGE_FOLDER) + "\\" + language));
  folder_.WriteFile("setup.zip", "PK\x05\x06" + std::string(18, '\0'));
  ::SetCurrentDirectoryA(folder_.Path().c_str());
  // The config is built last, once every file is written and the package folder is current.
  config_ = std::make_unique<SetupConfig>(folder_.Path());
}

TestPackage::~TestPackage() {
  // The config is released while the package folder is still current, before the previous folder
  // is restored.
  config_.reset();
  ::SetCurrentDirectoryA(previousFolder_.c_str());
}

std::string WindowText(HWND window) {
  const int length = static_cast<int>(::SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
  // The buffer is one longer than the text, for the terminator that WM_GETTEXT writes; it is then
  // cut to the count copied. For "Next", length is 4, the buffer is 5 and got is 4.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int got = static_cast<int>(
      ::SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(&text[0])));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

std::string ControlText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

std::string ClassOf(HWND window) {
  char name[128] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

bool IsVisible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
bool IsEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
bool IsChecked(HWND dialog, int id) {
  return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// GetWindowRect gives screen coordinates. MapWindowPoints treats the RECT as two POINTs and
// converts both corners into the dialog's client coordinates.
RECT ControlRect(HWND dialog, HWND control) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The rectangle (7, 7, 50, 14) becomes {7, 7, 57, 21}, which MapDialogRect then scales to pixels
// by the dialog's font.
RECT DialogUnits(HWND dialog, int x, int y, int w, int h) {
  RECT rect{x, y, x + w, y + h};
  ::MapDialogRect(dialog, &rect);
  return rect;
}

std::vector<std::string> ListItems(HWND dialog, int id) {
  const HWND list = ::GetDlgItem(dialog, id);
  std::vector<std::string> items;
  const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    std::string item(static_cast<std::size_t>(length) + 1, '\0');
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item[0]));
    item.resize(static_cast<std::size_t>(length));
    items.push_back(item);
  }
  return items;
}

// Returns LB_ERR (-1) when nothing is selected.
int ListSelection(HWND dialog, int id) {
  return static_cast<int>(::SendMessageA(::GetDlgItem(dialog, id), LB_GETCURSEL, 0, 0));
}

// The message is posted, so the driver returns at once even when the click opens another modal
// dialog on the UI thread.
void Press(HWND dialog, int id) { ::PostMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The message is sent, so this call blocks until the UI thread has handled the click; a click that
// opens a modal dialog would hold this thread until that dialog ends.
void PressAndWait(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The notification code and lParam are zero, so the handler sees a command that comes from no
// control window.
void PostCommand(HWND dialog, int id) { ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void PressKey(HWND dialog, WPARAM key) {
  // To the control with the focus, as the keyboard would deliver it; the
  // dialog manager of the modal loop turns Esc and Enter into commands.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND target = dialog;
  // The focus is used only when it is the dialog or one of its children; otherwise the keys go to
  // the dialog itself.
  if (::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus &&
      (info.hwndFocus == dialog || ::IsChild(dialog, info.hwndFocus)))
    target = info.hwndFocus;
  ::PostMessageA(target, WM_KEYDOWN, key, 1);
  ::PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

void CloseFromTitleBar(HWND dialog) { ::PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

void TypeInto(HWND dialog, int id, const std::string& text) {
  const HWND edit = ::GetDlgItem(dialog, id);
  ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// LB_SETCURSEL sends no notification, so LBN_SELCHANGE is posted to the dialog with the list as
// lParam.
void SelectListItem(HWND dialog, int id, int index) {
  const HWND list = ::GetDlgItem(dialog, id);
  ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

namespace {

struct Search {
  HWND notThis;
  HWND found;
};

// Always returns TRUE, so the enumeration visits every top-level window of the thread. A later
// dialog replaces the chosen one when the chosen one owns it, so a confirmation wins over its page
// once the page has been met.
BOOL CALLBACK TakeDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  if (window == search->notThis || !::IsWindowVisible(window) || ClassOf(window) != "#32770") return TRUE;
  // The innermost dialog: the one no other visible dialog of the thread
  // names as its owner.
  if (!search->found || ::GetWindow(window, GW_OWNER) == search->found) search->found = window;
  return TRUE;
}

// Ends whatever dialogs the thread still shows: Cancel first, then a quit
// message, which ends every modal loop.
void CloseEverything(DWORD thread, const std::atomic<bool>& finished) {
  // Each 200 ms pass sends Cancel to the chosen dialog; from the sixth pass on, about one second
  // in, it also posts WM_QUIT. The loop ends only when finished is set, so the caller must set
  // finished once its dialog call returns.
  for (int attempt = 0; !finished.load(); ++attempt) {
    Search search{nullptr, nullptr};
    ::EnumThreadWindows(thread, &TakeDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) ::PostMessageA(search.found, WM_COMMAND, IDCANCEL, 0);
    if (attempt >= 5) ::PostThreadMessageA(thread, WM_QUIT, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

}  // namespace

// Polls until a visible dialog other than notThis appears, for up to timeoutMs; returns null on
// timeout. RDW_UPDATENOW paints the dialog and its children before the handle is returned.
HWND WaitForDialog(DWORD thread, HWND notThis, int timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        Search search{notThis, nullptr};
        ::EnumThreadWindows(thread, &TakeDialog, reinterpret_cast<LPARAM>(&search));
        // A dialog that has shown is given a moment's paint before it is used.
        found = search.found;
        return found != nullptr;
      },
      timeoutMs);
  if (found) ::RedrawWindow(found, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return found;
}

bool WaitUntilGone(HWND dialog, int timeoutMs) {
  return WaitUntil([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }, timeoutMs);
}

// Without a driver, the worker gives a dialog 1.5 s to appear, and join waits out that time even
// when body ends sooner. With a driver, it waits for the first dialog, hands it over, then gives
// body 8 s to finish before it force-closes everything.
void RunWithDriver(const std::function<void()>& body, const std::function<void(HWND)>& driver) {
  const DWORD uiThread = ::GetCurrentThreadId();
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    if (!driver) {
      const HWND unexpected = WaitForDialog(uiThread, nullptr, 1500);
      if (!unexpected) return;
      ADD_FAILURE() << "a dialog showed: " << WindowText(unexpected);
      CloseEverything(uiThread, finished);
      return;
    }
    const HWND dialog = WaitForDialog(uiThread);
    if (!dialog) {
      ADD_FAILURE() << "no dialog showed";
      return;
    }
    driver(dialog);
    if (!WaitUntil([&] { return finished.load(); }, 8000)) {
      ADD_FAILURE() << "a dialog was left open";
      CloseEverything(uiThread, finished);
    }
  });
  try {
    body();
  } catch (...) {
    // The worker holds references to finished and driver on this frame, so it is stopped and
    // joined before the exception leaves.
    finished = true;
    worker.join();
    throw;
  }
  finished = true;
  worker.join();
}

// The worker waits for the dialog that RunDialog shows here and runs the driver. If RunDialog has
// not returned 8 s later, CloseEverything cancels and quits until it does.
int RunDriven(DialogFactory& factory, int resourceId, HWND parent, const std::function<void(HWND)>& driver) {
  const DWORD uiThread = ::GetCurrentThreadId();
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    const HWND dialog = WaitForDialog(uiThread);
    if (!dialog) {
      ADD_FAILURE() << "dialog " << resourceId << " did not show";
      return;
    }
    driver(dialog);
    // A driver that left the dialog open: close whatever is still open so
    // the test ends, and say so.
    if (!WaitUntil([&] { return finished.load(); }, 8000)) {
      ADD_FAILURE() << "dialog " << resourceId << " was left open";
      CloseEverything(uiThread, finished);
    }
  });
  int result = -1;
  try {
    result = RunDialog(factory, resourceId, parent);
  } catch (...) {
    finished = true;
    worker.join();
    throw;
  }
  finished = true;
  worker.join();
  return result;
}

namespace {

// True while the window or any descendant still has an update region, that is, a paint still
// pending; the check goes depth-first over GW_CHILD and GW_HWNDNEXT.
bool NeedsPaint(HWND window) {
  if (::GetUpdateRect(window, nullptr, FALSE)) return true;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (NeedsPaint(child)) return true;
  return false;
}

}  // namespace

// This is the focus of the whole thread, which may be outside the dialog; null when the thread's
// GUI info cannot be read.
HWND FocusOf(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// The watchdog does not look for dialogs: it fails the test only if RunDialog is still running
// after 8 s, and then closes whatever is open so that RunDialog returns.
int RunExpectingNoDialog(DialogFactory& factory, int resourceId, HWND parent) {
  const DWORD uiThread = ::GetCurrentThreadId();
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!finished.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    if (finished.load()) return;
    ADD_FAILURE() << "dialog " << resourceId << " stayed open";
    CloseEverything(uiThread, finished);
  });
  int result = -1;
  try {
    result = RunDialog(factory, resourceId, parent);
  } catch (...) {
    finished = true;
    watchdog.join();
    throw;
  }
  finished = true;
  watchdog.join();
  return result;
}

// Copies the window rectangle from the screen DC, so anything on top of the dialog is captured
// too.
void SaveShot(HWND dialog, const std::string& name) {
  const char* folder = std::getenv("SETUP_DIALOG_SHOTS");
  if (!folder || !*folder) return;
  // Painted anew, and taken once nothing in the dialog waits for paint.
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  WaitUntil([&] { return !NeedsPaint(dialog); }, 3000);
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A positive height gives a bottom-up DIB, the row order that BMP files store.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  ::SelectObject(memory, old);
  // Rows of a 24-bit DIB are padded to four bytes: a width of 101 gives 303 bytes, which becomes
  // 304.
  const DWORD rowBytes = static_cast<DWORD>((width * 3 + 3) & ~3);
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  // The pixels follow the 14-byte file header and the 40-byte info header, so they start at offset
  // 54.
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + imageBytes;
  std::ofstream out(std::string(folder) + "\\" + name + ".bmp", std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), imageBytes);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
}
