#include "automation.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "command_ids.h"
#include "gui_automation_shared.h"

namespace pixora::gui {

namespace {

void send(INPUT input) { ::SendInput(1, &input, sizeof input); }

void mouseButton(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    send(in);
}

void key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    send(in);
}

void unicodeChar(wchar_t c) {
    for (bool up : {false, true}) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = c;
        in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
        send(in);
    }
}

// Lets the other process take the input just sent.
void settle() { ::Sleep(60); }

// How long a program may take to answer a message or to come to the front
// on a loaded machine; only a failing test waits this long.
constexpr int kAnswerWaitMs = 30000;

// Where the mouse pointer rests while a program starts: a corner of the
// screen that no window of the tests covers (see Pixora::Pixora).
void parkPointer() { moveMouse(POINT{::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1}); }

bool answers(HWND window) {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerWaitMs, &ignored) != 0;
}

// Whether the foreground window, the one the keyboard's input goes to,
// belongs to the process.
bool inFront(DWORD processId) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(::GetForegroundWindow(), &owner);
    return owner == processId;
}

}  // namespace

ScreenPixels readScreen(const RECT& r) {
    gui_automation::ScreenCapture capture = gui_automation::CaptureScreen(r);
    ScreenPixels out;
    out.width = capture.width;
    out.height = capture.height;
    out.pixels = std::move(capture.rgb);
    return out;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return gui_automation::WaitUntil(condition, timeoutMs);
}

void moveMouse(POINT p) {
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((static_cast<long long>(p.x) * 65536 + w / 2) / w);
    in.mi.dy = static_cast<LONG>((static_cast<long long>(p.y) * 65536 + h / 2) / h);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    send(in);
    settle();
}

void click(POINT p) {
    moveMouse(p);
    mouseButton(MOUSEEVENTF_LEFTDOWN);
    settle();
    mouseButton(MOUSEEVENTF_LEFTUP);
    settle();
}

void drag(POINT from, POINT to) {
    moveMouse(from);
    mouseButton(MOUSEEVENTF_LEFTDOWN);
    settle();
    const int steps = 6;
    for (int i = 1; i <= steps; ++i)
        moveMouse(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    mouseButton(MOUSEEVENTF_LEFTUP);
    settle();
}

void pressKeys(std::initializer_list<WORD> chord) {
    for (WORD vk : chord) key(vk, false);
    for (auto it = std::rbegin(chord); it != std::rend(chord); ++it) key(*it, true);
    settle();
}

POINT centreOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT clientToScreen(HWND window, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    return p;
}

std::wstring textOf(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    // WM_GETTEXT crosses the process boundary (GetWindowText would not ask
    // another process's controls). A program that has just started, or one
    // on a loaded machine, may take seconds to answer (Wine counts it as
    // hung after five without reading its messages); its text is waited for,
    // not taken as empty.
    ::SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL,
                          kAnswerWaitMs, &copied);
    return std::wstring(buffer);
}

std::wstring className(HWND window) {
    wchar_t buffer[256] = {};
    ::GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

std::vector<HWND> topLevelWindows(DWORD processId, const wchar_t* cls) {
    std::vector<HWND> found;
    for (HWND window : gui_automation::VisibleTopLevelWindows(processId))
        if (className(window) == cls) found.push_back(window);
    return found;
}

std::wstring testProgramFolder() { return gui_automation::TestProgramFolderW(); }

std::string commandStates(const Pixora& app) {
    std::string states;
    for (int id : {win::kCmdRestore, win::kCmdSave, win::kCmdMosaic, win::kCmdSaveAs, win::kCmdSaveWithPassword})
        states += ::IsWindowEnabled(app.control(id)) ? '1' : '0';
    return states;
}

bool commandStatesBecome(const Pixora& app, const std::string& expected) {
    return waitUntil([&] { return commandStates(app) == expected; });
}

Pixora::Pixora(const wchar_t* programName) {
    // The test program lives in tests\ under the folder of pixora.exe.
    const std::wstring testFolder = testProgramFolder();
    const std::wstring exe = testFolder.substr(0, testFolder.find_last_of(L"\\/")) + L"\\" + programName;
    const std::wstring commandLine = L"\"" + exe + L"\"";
    // Under Wine every program handles the pointer events of its own windows
    // (entering, leaving, moving), and on a loaded machine a program that is
    // still starting may handle them seconds late. A pointer left by an
    // earlier step where the windows now appear or are moved to gives such a
    // program late events for a place it no longer matters at; one of them
    // made an earlier Pixora take the click meant for the window of the next.
    // The pointer waits in a corner instead, away from every window.
    parkPointer();
    if (!gui_automation::StartProcess(exe, commandLine, std::wstring(), process_))
        throw std::runtime_error("cannot start pixora.exe, error " + std::to_string(::GetLastError()));
    ::WaitForInputIdle(process_.hProcess, 10000);
    waitUntil(
            [&] {
                const auto found = topLevelWindows(process_.dwProcessId, win::kMainWindowClass);
                main_ = found.empty() ? nullptr : found.front();
                return main_ != nullptr;
            },
            20000);
    if (!main_) throw std::runtime_error("pixora.exe shows no main window; " + gui_automation::DescribeWindows());
    // A program still busy with its start answers nothing: wait until it reads
    // its messages, so that the test's first look at it sees it ready.
    if (!answers(main_)) throw std::runtime_error("pixora.exe does not answer; " + gui_automation::DescribeWindows());
    // The first paint of the view must be on the screen before pixels are read.
    ::Sleep(300);
}

Pixora::Pixora(HWND runningMainWindow) : main_(runningMainWindow) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(main_, &processId);
    process_.dwProcessId = processId;
    process_.hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (!process_.hProcess) throw std::runtime_error("cannot reach the running pixora.exe");
    ::WaitForInputIdle(process_.hProcess, 10000);
    ::Sleep(300);
}

Pixora::~Pixora() {
    if (main_ && ::IsWindow(main_)) ::PostMessageW(main_, WM_CLOSE, 0, 0);
    // A test that leaves unsaved changes behind is asked whether to leave
    // without saving; it does.
    waitUntil(
            [&] {
                for (HWND box : topLevelWindows(process_.dwProcessId, L"#32770"))
                    if (::GetDlgItem(box, IDYES)) ::PostMessageW(box, WM_COMMAND, IDYES, 0);
                return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
            },
            5000);
    if (::WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) ::TerminateProcess(process_.hProcess, 1);
    if (process_.hThread) ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
}

bool Pixora::isRunning() const { return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

HWND Pixora::control(int id) const { return ::GetDlgItem(main_, id); }

HWND Pixora::pictureArea() const { return ::GetDlgItem(main_, win::kIdPictureArea); }

HWND Pixora::pictureView() const {
    HWND document = ::GetDlgItem(pictureArea(), win::kIdDocumentWindow);
    return ::GetDlgItem(document, win::kIdPictureView);
}

void Pixora::dropFile(const std::wstring& path) {
    // The block must lie in the program's own memory, where the handle it
    // receives points; the list of names ends with an empty name.
    std::vector<std::uint8_t> block(sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t), 0);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.pt = POINT{10, 10};
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, path.c_str(), path.size() * sizeof(wchar_t));
    void* remote = ::VirtualAllocEx(process_.hProcess, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote || !::WriteProcessMemory(process_.hProcess, remote, block.data(), block.size(), nullptr))
        throw std::runtime_error("cannot place the dropped file's name in pixora.exe");
    ::PostMessageW(pictureView(), WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

HWND Pixora::waitForDialog(const wchar_t* title, int timeoutMs) const {
    HWND found = nullptr;
    waitUntil(
            [&] {
                for (HWND w : topLevelWindows(processId(), L"#32770"))
                    if (textOf(w) == title) found = w;
                return found != nullptr;
            },
            timeoutMs);
    // A dialog a test expects and does not get: what the screen holds
    // instead goes with the test's output. (A short wait checks that a
    // dialog does NOT come, which is no failure to describe.)
    if (!found && timeoutMs >= kExpectedDialogWaitMs)
        std::fprintf(stderr, "no dialog \"%s\" of process %lu within %d ms; %s\n", gui_automation::Utf8(title).c_str(),
                     processId(), timeoutMs, gui_automation::DescribeWindows().c_str());
    return found;
}

std::wstring Pixora::messageText(HWND box) {
    // A message box's text is the static control 0xFFFF.
    return textOf(::GetDlgItem(box, 0xFFFF));
}

void Pixora::clickButton(HWND window, int id) {
    HWND button = ::GetDlgItem(window, id);
    if (!button) throw std::runtime_error("dialog has no such button");
    if (className(window) != L"#32770") {
        click(centreOf(button));
        return;
    }
    // A dialog or message box has just come up and may still be moving into
    // place or laying itself out; on a loaded machine a click at where the
    // button was a moment ago can miss it. The dialog gets the command a
    // click sends instead, and only where a click would have any effect.
    if (!::IsWindowVisible(button) || !::IsWindowEnabled(button)) return;
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void Pixora::openThroughDialog(const std::wstring& path) {
    focusMainWindow();
    pressKeys({VK_CONTROL, 'O'});
    answerFileDialog(L"打开文件", path);
}

void Pixora::answerFileDialog(const wchar_t* title, const std::wstring& path) {
    HWND dialog = fillFileDialog(title, path);
    clickButton(dialog, IDOK);
    // A dialog that stays open means the file was not taken (a message of
    // its own, or the press lost); the test cannot go on as written.
    if (!waitUntil([&] { return !::IsWindow(dialog); }))
        throw std::runtime_error("the file dialog did not close after OK");
}

HWND Pixora::fillFileDialog(const wchar_t* title, const std::wstring& path) {
    HWND dialog = waitForDialog(title);
    if (!dialog)
        throw std::runtime_error("no file dialog \"" + gui_automation::Utf8(title) + "\" of process " +
                                 std::to_string(processId()) + "; " + gui_automation::DescribeWindows());
    // The file name box: cmb13 of the Explorer-style dialog (a combo box with
    // an edit inside) or edt1 of the old style.
    HWND name = ::GetDlgItem(dialog, 0x47C);
    if (name && className(name) == L"ComboBoxEx32") name = ::FindWindowExW(name, nullptr, L"ComboBox", nullptr);
    if (name && className(name) == L"ComboBox") name = ::FindWindowExW(name, nullptr, L"Edit", nullptr);
    if (!name) name = ::GetDlgItem(dialog, 0x480);
    if (!name) throw std::runtime_error("no file name box in the file dialog");
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    return dialog;
}

void Pixora::focusMainWindow() {
    // A click on the main window's empty toolbar strip, right of the last
    // button: it activates the window without doing anything else.
    RECT r{};
    ::GetClientRect(main_, &r);
    const POINT strip = clientToScreen(main_, r.right - 5, 30);
    // The keys a test presses next go to the foreground window, whichever
    // program it belongs to: this program must be in front before they are
    // sent. A click that another program took is given again.
    constexpr int kClicks = 3;
    for (int i = 0; i < kClicks; ++i) {
        click(strip);
        if (waitUntil([&] { return inFront(processId()); }, kAnswerWaitMs / kClicks)) return;
        std::fprintf(stderr, "click %d on the main window of process %lu did not bring it to the front\n", i + 1,
                     processId());
    }
    throw std::runtime_error("process " + std::to_string(processId()) + " did not come to the front after " +
                             std::to_string(kClicks) + " clicks on its main window; " +
                             gui_automation::DescribeWindows());
}

void Pixora::dragInView(POINT from, POINT to) {
    HWND view = pictureView();
    drag(clientToScreen(view, from.x, from.y), clientToScreen(view, to.x, to.y));
}

ScreenPixels Pixora::viewPixels(int w, int h) const {
    const POINT origin = clientToScreen(pictureView(), 0, 0);
    return readScreen(RECT{origin.x, origin.y, origin.x + w, origin.y + h});
}

void Pixora::typeBlockSize(const std::wstring& text) {
    HWND box = control(win::kIdBlockSizeBox);
    HWND edit = ::FindWindowExW(box, nullptr, L"Edit", nullptr);
    click(centreOf(edit ? edit : box));
    // Select what is there and type over it.
    pressKeys({VK_END});
    pressKeys({VK_SHIFT, VK_HOME});
    pressKeys({VK_DELETE});
    for (wchar_t c : text) unicodeChar(c);
    settle();
}

}  // namespace pixora::gui
