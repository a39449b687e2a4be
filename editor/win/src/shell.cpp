#include "shell.h"

#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "ui_text.h"

namespace pixora::win {

namespace {

// Long enough for any path the dialogs hand back; a shorter buffer would make
// the dialog fail on a deep Unicode path as if the user had cancelled.
constexpr DWORD kPathBuffer = 4096;

std::wstring askFileName(HWND owner, const wchar_t* filter, const wchar_t* title, DWORD flags, bool save) {
    std::vector<wchar_t> file(kPathBuffer, L'\0');
    std::vector<wchar_t> fileTitle(kPathBuffer, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = ::GetModuleHandleW(nullptr);
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kPathBuffer;
    ofn.lpstrFileTitle = fileTitle.data();
    ofn.nMaxFileTitle = kPathBuffer;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    const BOOL chosen = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    return chosen ? std::wstring(file.data()) : std::wstring();
}

}  // namespace

std::wstring askOpenFileName(HWND owner, const wchar_t* filter) {
    return askFileName(owner, filter, text::kOpenDialogTitle, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       false);
}

std::wstring askSaveFileName(HWND owner, const wchar_t* filter) {
    // No OFN_FILEMUSTEXIST here: a save dialog with it refuses every new file
    // name, and saving under a new name is the point of the dialog.
    return askFileName(owner, filter, text::kSaveDialogTitle,
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, true);
}

std::wstring temporaryFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    return (length > 0 && length <= MAX_PATH) ? std::wstring(buffer, length) : std::wstring();
}

std::wstring programFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            const std::size_t slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring shellOpen(const std::wstring& target, HWND owner) {
    const HINSTANCE result = ::ShellExecuteW(owner, L"open", target.c_str(), nullptr, L"", SW_SHOW);
    return std::to_wstring(reinterpret_cast<INT_PTR>(result));
}

}  // namespace pixora::win
