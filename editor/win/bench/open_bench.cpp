// Pixora's own file paths, measured for bench/jpeg.sh (key=value lines):
//
//   pixora_open_bench open FILE [RUNS]
//     Open as the program does it: the file read into memory and decoded
//     into a freshly made DIB section, EXIF orientation applied.
//   pixora_open_bench session FILE OUTPUT
//     Open -> select all -> mosaic -> save of FILE, through the commands'
//     own code (document, file commands, SaveJPG.dll) without the windows,
//     then the process's peak working set.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <string>
#include <vector>

#include "document.h"
#include "editor_windows.h"
#include "jpeg_writer_loader_win.h"
#include "picture_files.h"
#include "picture_loader.h"
#include "win_handles.h"

namespace {

using namespace pixora;
using namespace pixora::win;

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now{}, frequency{};
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The file commands with no windows around them: nothing to show or fit.
class NoWindows : public EditorWindows {
public:
    HWND mainWindow() const override { return nullptr; }
    void fitChildToPicture() override {}
    void hideSelectionBand() override {}
    void refreshView() override {}
    void commandsChanged() override {}
    void saveTargetChanged() override {}
    std::uint8_t jpegQuality() const override { return 85; }  // quality setting 7
};

std::size_t workingSet(bool peak) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
}

int timeOpen(const std::wstring& path, int runs) {
    std::vector<double> times;
    int width = 0, height = 0;
    for (int i = 0; i < runs; ++i) {
        LARGE_INTEGER start{};
        ::QueryPerformanceCounter(&start);
        const DibImage picture = loadPicture(path);
        times.push_back(millisecondsSince(start));
        width = picture.width();
        height = picture.height();
    }
    std::sort(times.begin(), times.end());
    std::printf("pixels=%dx%d\npixora_open_ms_min=%.1f\npixora_open_ms_median=%.1f\n", width, height, times.front(),
                times[times.size() / 2]);
    return 0;
}

int runSession(const std::wstring& path, const std::wstring& output) {
    const std::size_t before = workingSet(false);
    NoWindows windows;
    Document document(1, 1);
    PictureFiles files(document, windows, savejpg::JpegWriter::Load(savejpg::ProgramFolder(), L""));
    EditorState& state = document.state();
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    state.workFolder = temp;

    if (!files.openPicture(path)) {
        std::fprintf(stderr, "cannot open the picture\n");
        return 1;
    }
    const int width = document.view().width(), height = document.view().height();
    state.selection = Selection{0, 0, width, height, false};
    if (document.runMosaicCommand(L"16") != MosaicOutcome::Covered) {
        std::fprintf(stderr, "mosaic refused\n");
        return 1;
    }
    state.currentPath = output;
    files.save();
    const double pictureBytes = static_cast<double>(width) * height * 4.0;
    const std::size_t peak = workingSet(true);
    std::printf(
            "session_pixels=%dx%d\nworking_set_at_start_mb=%.1f\npeak_working_set_mb=%.1f\n"
            "picture_mb=%.1f\npeak_ratio=%.2f\n",
            width, height, before / 1048576.0, peak / 1048576.0, pictureBytes / 1048576.0, peak / pictureBytes);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    try {
        OleSession ole;
        if (mode == L"open" && argc > 2) return timeOpen(argv[2], argc > 3 ? std::max(1, _wtoi(argv[3])) : 5);
        if (mode == L"session" && argc > 3) return runSession(argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: pixora_open_bench open FILE [RUNS] | session FILE OUTPUT\n");
    return 2;
}
