// How long Pixora takes to open a JPEG: the program's own picture loader, as
// Open and a drop use it, timed on one file. Prints key=value lines for
// bench/jpeg.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <string>
#include <vector>

#include "picture_loader.h"
#include "win_handles.h"

namespace {

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now{}, frequency{};
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pixora_open_bench <picture file> [runs]\n");
        return 2;
    }
    const std::wstring path = argv[1];
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
    try {
        pixora::win::OleSession ole;
        std::vector<double> times;
        int width = 0, height = 0;
        for (int i = 0; i < runs; ++i) {
            LARGE_INTEGER start{};
            ::QueryPerformanceCounter(&start);
            const pixora::win::DibImage picture = pixora::win::loadPicture(path);
            times.push_back(millisecondsSince(start));
            width = picture.width();
            height = picture.height();
        }
        std::sort(times.begin(), times.end());
        std::printf("pixels=%dx%d\npixora_open_ms_min=%.1f\npixora_open_ms_median=%.1f\n", width, height, times.front(),
                    times[times.size() / 2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot open the picture: %s\n", e.what());
        return 1;
    }
}
