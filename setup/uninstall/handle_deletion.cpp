#include "uninstall/handle_deletion.h"

#include <windows.h>

#include "support/win_handles.h"

#ifndef VOLUME_NAME_NONE
#define VOLUME_NAME_NONE 0x4
#endif

namespace {

// Vista and later delete and set attributes through a handle with
// SetFileInformationByHandle; XP and 2000 have the native call under it.
// The 9x family has neither, and no junctions or links either.
using SetByHandle = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
using NativeSet = LONG(WINAPI*)(HANDLE, void*, PVOID, ULONG, int);
using FinalPath = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
using VolumeByHandle = BOOL(WINAPI*)(HANDLE, LPWSTR, DWORD, LPDWORD, LPDWORD, LPDWORD, LPWSTR, DWORD);

// The classes of both calls, and the structures they take (the same layout
// for both).
constexpr int kBasicInfo = 0;           // FileBasicInfo
constexpr int kDispositionInfo = 4;     // FileDispositionInfo
constexpr int kNativeBasic = 4;         // FileBasicInformation
constexpr int kNativeDisposition = 13;  // FileDispositionInformation

struct BasicInfo {
  LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime;  // 0: unchanged
  DWORD attributes;
};
struct DispositionInfo {
  BOOLEAN deleteFile;
};

template <typename Function>
Function Look(const char* module, const char* name) {
  HMODULE loaded = ::GetModuleHandleA(module);
  return loaded ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(loaded, name))) : nullptr;
}

// Sets one piece of information through the handle; false with the last
// error set when the system refuses, or has no such call.
bool SetInformation(HANDLE handle, bool disposition, void* data, DWORD size) {
  const auto byHandle = Look<SetByHandle>("kernel32.dll", "SetFileInformationByHandle");
  if (byHandle) return byHandle(handle, disposition ? kDispositionInfo : kBasicInfo, data, size) != 0;
  const auto native = Look<NativeSet>("ntdll.dll", "NtSetInformationFile");
  const auto toError = Look<ULONG(WINAPI*)(LONG)>("ntdll.dll", "RtlNtStatusToDosError");
  if (!native) {
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  ULONG_PTR status[2] = {};  // IO_STATUS_BLOCK
  const LONG result = native(handle, status, data, size, disposition ? kNativeDisposition : kNativeBasic);
  if (result >= 0) return true;
  ::SetLastError(toError ? toError(result) : ERROR_ACCESS_DENIED);
  return false;
}

bool HasHandleCalls() {
  return Look<SetByHandle>("kernel32.dll", "SetFileInformationByHandle") ||
         Look<NativeSet>("ntdll.dll", "NtSetInformationFile");
}

bool SameText(const std::string& left, const std::string& right) {
  return ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, left.c_str(), static_cast<int>(left.size()),
                          right.c_str(), static_cast<int>(right.size())) == CSTR_EQUAL;
}

// Whether the handle is on the item the path names, reached without a
// junction or link on the way: the system's own name of the opened item,
// within its volume, is the path's (in long names), and the volume is the
// drive's. Compared within the volume, so that a mapped or substituted
// drive, whose volume the system names otherwise, still matches. Without
// the calls (before Vista) the check of each step that the caller makes
// has to do.
bool ReachedDirectly(HANDLE handle, const std::string& path) {
  const auto finalPath = Look<FinalPath>("kernel32.dll", "GetFinalPathNameByHandleA");
  if (!finalPath) return true;
  char longPath[MAX_PATH * 2] = {};
  const DWORD longLength = ::GetLongPathNameA(path.c_str(), longPath, sizeof longPath);
  const std::string asked = longLength > 0 && longLength < sizeof longPath ? std::string(longPath, longLength) : path;
  if (asked.size() < 3 || asked[1] != ':' || asked[2] != '\\') return false;
  char reached[MAX_PATH * 2] = {};
  const DWORD length = finalPath(handle, reached, sizeof reached, VOLUME_NAME_NONE);
  if (length == 0 || length >= sizeof reached || !SameText(std::string(reached, length), asked.substr(2))) return false;
  const auto volumeOf = Look<VolumeByHandle>("kernel32.dll", "GetVolumeInformationByHandleW");
  DWORD reachedSerial = 0, driveSerial = 0;
  if (!volumeOf || !volumeOf(handle, nullptr, 0, &reachedSerial, nullptr, nullptr, nullptr, 0) ||
      !::GetVolumeInformationA(asked.substr(0, 3).c_str(), nullptr, 0, &driveSerial, nullptr, nullptr, nullptr, 0))
    return true;
  return reachedSerial == driveSerial;
}

HandleDeletion DeleteByPath(const std::string& path, bool folder) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return HandleDeletion::Missing;
  if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) return HandleDeletion::WrongKind;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    ::SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (folder ? ::RemoveDirectoryA(path.c_str()) : ::DeleteFileA(path.c_str())) return HandleDeletion::Deleted;
  const DWORD error = ::GetLastError();
  ::SetFileAttributesA(path.c_str(), attributes);
  return error == ERROR_DIR_NOT_EMPTY ? HandleDeletion::NotEmpty : HandleDeletion::Refused;
}

}  // namespace

HandleDeletion DeleteThroughHandle(const std::string& path, bool folder) {
  if (!HasHandleCalls()) return DeleteByPath(path, folder);
  const UniqueHandle item(::CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!item.IsValid()) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? HandleDeletion::Missing
                                                                           : HandleDeletion::Refused;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(item.Get(), &information)) return HandleDeletion::Refused;
  const DWORD attributes = information.dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !ReachedDirectly(item.Get(), path))
    return HandleDeletion::ThroughLink;
  if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) return HandleDeletion::WrongKind;

  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  BasicInfo basic{};
  if (readOnly) {
    basic.attributes = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    // No attribute left would mean "unchanged" to the system.
    if (basic.attributes == 0) basic.attributes = FILE_ATTRIBUTE_NORMAL;
    SetInformation(item.Get(), false, &basic, sizeof basic);
  }
  DispositionInfo disposition{TRUE};
  if (SetInformation(item.Get(), true, &disposition, sizeof disposition)) return HandleDeletion::Deleted;
  const DWORD error = ::GetLastError();
  if (readOnly) {
    basic.attributes = attributes;
    SetInformation(item.Get(), false, &basic, sizeof basic);
  }
  return error == ERROR_DIR_NOT_EMPTY ? HandleDeletion::NotEmpty : HandleDeletion::Refused;
}
