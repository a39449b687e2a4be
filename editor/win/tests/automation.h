#pragma once
// A small automation helper that drives the real pixora.exe from outside as
// a user would: it starts the program, finds its windows, clicks, drags and
// types through the system's input queue, reads texts and states of
// controls, and reads the pixels the program shows on the screen. Waiting,
// the test program's folder, finding a process's windows and reading the
// screen are shared with the installer's automation
// (gui_automation_shared.h).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace pixora::gui {

// Pixels read from the screen as 0x00RRGGBB, rows top-down.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
ScreenPixels readScreen(const RECT& screenRect);

// Polls `condition` until it holds or `timeoutMs` passes; the result of the
// last poll.
// A wait ends as soon as its condition holds, so the long default costs a
// passing test nothing; it keeps a test from failing on a loaded machine,
// where a window or a file can take many seconds. Checks that something
// does NOT happen pass a short timeout of their own.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

// Input, through SendInput: it reaches whichever window is under the mouse
// or has the keyboard, as real input does.
void moveMouse(POINT screen);
void click(POINT screen);
void drag(POINT from, POINT to);
void pressKeys(std::initializer_list<WORD> chord);  // held together, released in reverse
POINT centreOf(HWND window);
// A point of a window's client area in screen coordinates.
POINT clientToScreen(HWND window, int x, int y);

std::wstring textOf(HWND window);
std::wstring className(HWND window);
// The top-level windows of a process with the given class ("#32770" for
// message boxes and common dialogs), visible ones only.
std::vector<HWND> topLevelWindows(DWORD processId, const wchar_t* cls);

// A running pixora.exe, closed at the end of the test.
class Pixora {
public:
    // Starts pixora.exe, or another program of its folder.
    explicit Pixora(const wchar_t* programName = L"pixora.exe");
    // Takes over a pixora.exe that another program started (an installer's
    // finish page), by its main window.
    explicit Pixora(HWND runningMainWindow);
    ~Pixora();
    Pixora(const Pixora&) = delete;
    Pixora& operator=(const Pixora&) = delete;

    DWORD processId() const { return process_.dwProcessId; }
    HWND mainWindow() const { return main_; }
    HWND control(int id) const;  // a direct child of the main window
    HWND pictureView() const;    // Picture1
    HWND pictureArea() const;    // mdiMain
    bool isRunning() const;

    // The one visible message box (or dialog) of the program with `title`;
    // null when there is none within the timeout. A wait as long as the
    // default that finds none writes every window there is to standard
    // error, beside the test's failure.
    static constexpr int kExpectedDialogWaitMs = 30000;
    HWND waitForDialog(const wchar_t* title, int timeoutMs = kExpectedDialogWaitMs) const;
    std::vector<HWND> windowsOfClass(const wchar_t* cls) const { return topLevelWindows(processId(), cls); }
    // The text of a message box.
    static std::wstring messageText(HWND box);
    // Presses a button: one of the main window by a mouse click, one of a
    // dialog or message box by the command its click sends.
    static void clickButton(HWND window, int id);

    // Opens `path` through the Open dialog (Ctrl+O, file name, Enter).
    void openThroughDialog(const std::wstring& path);
    // Answers the file dialog with `title` that a command has opened: types
    // `path` into its file name box and presses its OK button.
    void answerFileDialog(const wchar_t* title, const std::wstring& path);
    // Types `path` into the file dialog with `title` without pressing OK;
    // the dialog.
    HWND fillFileDialog(const wchar_t* title, const std::wstring& path);
    // Puts the keyboard on the main window the way a click into the picture
    // area does, so that its shortcuts reach it; throws, saying what is in
    // front instead, when the program does not come to the front.
    void focusMainWindow();
    // Drops `path` on the picture view the way the shell hands a window a
    // dragged file: WM_DROPFILES with a wide DROPFILES block.
    void dropFile(const std::wstring& path);
    // Drags in the picture view, from and to view pixel positions.
    void dragInView(POINT from, POINT to);
    // What the picture view shows now: `w` x `h` pixels from its top left.
    ScreenPixels viewPixels(int w, int h) const;
    // Replaces the text of the editable block-size box by typing.
    void typeBlockSize(const std::wstring& text);

private:
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

// The states of Restore, Save, Mosaic, Save As and Save with password as
// their toolbar buttons show them ("1" available). Wine keeps a menu's items
// inside its process, so the menu items cannot be read from here; the program
// sets each menu item together with its button.
std::string commandStates(const Pixora& app);
// Waits until the states are `expected`. The program sets them after the
// event a test waits for (a file written, a view painted), so a check right
// after that event must wait for them.
bool commandStatesBecome(const Pixora& app, const std::string& expected);

// The folder of the running test program (without trailing backslash).
std::wstring testProgramFolder();

}  // namespace pixora::gui
