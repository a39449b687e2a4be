// pixora.exe with a fault the GUI tests ask for, so that they can show what
// the real program does when it happens: with PIXORA_TEST_KEPT_AREA_LIMIT
// set to a number of pixels, the room for a mosaic's kept pixels cannot be
// had for any larger area, as when memory runs out. Only this test program
// reads the variable; pixora.exe knows nothing of it.
#include <windows.h>

#include <cstdlib>
#include <new>
#include <string>

#include "program.h"

namespace {

long long keptAreaLimit() {
    wchar_t value[32] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"PIXORA_TEST_KEPT_AREA_LIMIT", value, 32);
    if (length == 0 || length >= 32) return -1;
    return std::wcstoll(value, nullptr, 10);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    const long long limit = keptAreaLimit();
    pixora::win::KeptAreaAllocator allocator;
    if (limit >= 0) {
        allocator = [limit](int w, int h) {
            if (static_cast<long long>(w) * h > limit) throw std::bad_alloc();
        };
    }
    return pixora::win::runPixora(showCommand, std::move(allocator));
}
