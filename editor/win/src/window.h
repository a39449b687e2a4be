#pragma once
// The one binding of C++ objects to windows: an object registers its class,
// creates its window with `this` as the creation parameter, receives the
// window's messages through a virtual handler while the window lives and is
// forgotten when the window is destroyed. No C++ exception may unwind through
// the window procedure: it is caught there and carried to the message loop.
#include <windows.h>

#include <exception>

namespace pixora::win {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND hwnd() const { return hwnd_; }
    bool isOpen() const { return hwnd_ != nullptr; }

protected:
    // Registers a window class served by this binding, once per class name.
    static void registerClass(const wchar_t* className, UINT style, HBRUSH background, HCURSOR cursor,
                              HICON icon = nullptr);
    // Creates the window; throws std::runtime_error when that fails.
    void create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int w, int h,
                HWND parent, HMENU menuOrId);

    virtual LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT defaultHandling(UINT msg, WPARAM wp, LPARAM lp);

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

// The exception that escaped a window procedure, if any; the message loop
// rethrows it outside of every Win32 callback.
void keepCallbackException(std::exception_ptr e);
void rethrowCallbackException();

HINSTANCE moduleInstance();

}  // namespace pixora::win
