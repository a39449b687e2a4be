/*
 * Hooks WriteFile through the import table. Each call made through the program's or SaveJPG.dll's
 * imports first copies its buffer into a new numbered file in the log folder, then performs the
 * real write. recordWritesInto first resolves kernel32's WriteFile, which the hook both looks for
 * and forwards to. realWriteFile and logFolder must stay set for the rest of the process.
 */
#include "write_recorder.h"

#include <windows.h>

#include <atomic>
#include <cwchar>

namespace pixora::gui {

namespace {

using WriteFileProc = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

WriteFileProc realWriteFile = nullptr;
std::wstring* logFolder = nullptr;
std::atomic<unsigned> writeCount{0};

BOOL WINAPI recordingWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    wchar_t name[32];
    std::swprintf(name, 32, L"\\w%06u.bin", writeCount.fetch_add(1));
    const HANDLE copy = ::CreateFileW((*logFolder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy != INVALID_HANDLE_VALUE) {
        DWORD ignored = 0;
        // The copy is written through realWriteFile directly, so it is not recorded again. A copy
        // that cannot be created is skipped, and the real write still happens.
        realWriteFile(copy, data, size, &ignored, nullptr);
        ::CloseHandle(copy);
    }
    return realWriteFile(file, data, size, written, overlapped);
}

// Points the module's import of kernel32's WriteFile at the recorder.
bool hookWriteFile(HMODULE module) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    bool hooked = false;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk); thunk->u1.Function; ++thunk) {
            // An import counts only when its bound address equals kernel32's WriteFile. Entries
            // already patched to the recorder, or bound elsewhere, are left alone.
            if (reinterpret_cast<WriteFileProc>(thunk->u1.Function) != realWriteFile) continue;
            DWORD old = 0;
            if (!::VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, PAGE_READWRITE, &old)) return false;
            thunk->u1.Function = reinterpret_cast<ULONG_PTR>(&recordingWriteFile);
            ::VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, old, &old);
            hooked = true;
        }
    }
    return hooked;
}

}  // namespace

bool recordWritesInto(const std::wstring& folder, const std::wstring& programFolder) {
    realWriteFile = reinterpret_cast<WriteFileProc>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "WriteFile")));
    if (!realWriteFile) return false;
    logFolder = new std::wstring(folder);  // lives as long as the process
    const HMODULE writer = ::LoadLibraryW((programFolder + L"\\SaveJPG.dll").c_str());
    return writer && hookWriteFile(::GetModuleHandleW(nullptr)) && hookWriteFile(writer);
}

}  // namespace pixora::gui
