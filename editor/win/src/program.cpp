// One run of Pixora: one thread, one main window, and a message loop that
// gives the shortcuts and the modeless dialogs their keys and carries any
// exception out of the window callbacks to be reported here.
#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <new>
#include <string>
#include <utility>

#include "program.h"

#include "main_window.h"
#include "ui_text.h"
#include "win_handles.h"
#include "window.h"

namespace {

int runMessageLoop(pixora::win::MainWindow& main) {
    MSG msg{};
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got < 0) return 1;
        if (!main.preTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        pixora::win::rethrowCallbackException();
    }
}

void reportFailure(const char* what) {
    std::wstring message;
    const int length = ::MultiByteToWideChar(CP_ACP, 0, what, -1, nullptr, 0);
    if (length > 0) {
        message.resize(static_cast<std::size_t>(length));
        ::MultiByteToWideChar(CP_ACP, 0, what, -1, message.data(), length);
        message.resize(static_cast<std::size_t>(length - 1));
    }
    ::MessageBoxW(nullptr, message.c_str(), pixora::win::text::kProgramTitle, MB_OK | MB_ICONERROR);
}

}  // namespace

namespace pixora::win {

int runPixora(int showCommand, KeptAreaAllocator keptAreaAllocator, const std::wstring& picture) {
    try {
        OleSession ole;  // the OLE picture loader needs it
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        MainWindow main(std::move(keptAreaAllocator));
        main.show(showCommand);
        if (!picture.empty()) main.openPicture(picture);
        return runMessageLoop(main);
    } catch (const std::bad_alloc&) {
        reportFailure("Not enough memory.");
    } catch (const std::exception& e) {
        reportFailure(e.what());
    } catch (...) {
        reportFailure("Unknown error.");
    }
    return 1;
}

}  // namespace pixora::win
