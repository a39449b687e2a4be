// pixora.exe with a fault the GUI tests ask for, so that they can show what
// the real program does when it happens: with PIXORA_TEST_KEPT_AREA_LIMIT
// set to a number of pixels, the room for a mosaic's kept pixels cannot be
// had for any larger area, as when memory runs out. With
// PIXORA_TEST_WRITE_LOG set to a folder, every buffer written to any file is
// recorded there (write_recorder.h). Only this test program reads the
// variables; pixora.exe knows nothing of them.
#include <windows.h>

#include <cstdlib>
#include <new>
#include <string>

#include "program.h"
#include "write_recorder.h"

namespace {

long long keptAreaLimit() {
    wchar_t value[32] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"PIXORA_TEST_KEPT_AREA_LIMIT", value, 32);
    if (length == 0 || length >= 32) return -1;
    return std::wcstoll(value, nullptr, 10);
}

std::wstring writeLogFolder() {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"PIXORA_TEST_WRITE_LOG", value, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(value, length);
}

std::wstring programFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    const std::wstring writeLog = writeLogFolder();
    // A recorder that cannot be set would let a test pass on nothing seen.
    if (!writeLog.empty() && !pixora::gui::recordWritesInto(writeLog, programFolder())) return 3;
    const long long limit = keptAreaLimit();
    pixora::win::KeptAreaAllocator allocator;
    if (limit >= 0) {
        allocator = [limit](int w, int h) {
            if (static_cast<long long>(w) * h > limit) throw std::bad_alloc();
        };
    }
    return pixora::win::runPixora(showCommand, std::move(allocator));
}
