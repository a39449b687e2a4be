#include "window.h"

#include <stdexcept>
#include <utility>

namespace pixora::win {

namespace {

// One thread runs every window of the program; the slot is per thread so that
// the carrying works the same for any thread that runs windows (tests).
thread_local std::exception_ptr pendingException;

}  // namespace

void keepCallbackException(std::exception_ptr e) {
    if (!pendingException) pendingException = std::move(e);
}

void rethrowCallbackException() {
    if (pendingException) std::rethrow_exception(std::exchange(pendingException, nullptr));
}

HINSTANCE moduleInstance() { return ::GetModuleHandleW(nullptr); }

Window::~Window() {
    if (hwnd_) {
        // The window outlived its object: unbind first so that the messages
        // of its destruction do not reach a half-destroyed object.
        HWND h = hwnd_;
        ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        ::DestroyWindow(h);
    }
}

void Window::registerClass(const wchar_t* className, UINT style, HBRUSH background, HCURSOR cursor, HICON icon) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(moduleInstance(), className, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = &Window::windowProc;
    wc.hInstance = moduleInstance();
    wc.hCursor = cursor ? cursor : ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.lpszClassName = className;
    if (!::RegisterClassExW(&wc)) throw std::runtime_error("RegisterClassEx failed");
}

void Window::create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int w,
                    int h, HWND parent, HMENU menuOrId) {
    ::CreateWindowExW(exStyle, className, title, style, x, y, w, h, parent, menuOrId, moduleInstance(), this);
    // A failure inside WM_CREATE is carried out of the callback first.
    rethrowCallbackException();
    if (!hwnd_) throw std::runtime_error("CreateWindowEx failed");
}

LRESULT Window::handleMessage(UINT msg, WPARAM wp, LPARAM lp) { return defaultHandling(msg, wp, lp); }

LRESULT Window::defaultHandling(UINT msg, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* created = reinterpret_cast<const CREATESTRUCTW*>(lp);
        auto* self = static_cast<Window*>(created->lpCreateParams);
        if (self) {
            self->hwnd_ = hwnd;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);

    LRESULT result = 0;
    try {
        result = self->handleMessage(msg, wp, lp);
    } catch (...) {
        keepCallbackException(std::current_exception());
        // A window whose creation failed must not come into being.
        if (msg == WM_CREATE)
            result = -1;
        else if (msg == WM_NCCREATE)
            result = FALSE;
    }
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

}  // namespace pixora::win
