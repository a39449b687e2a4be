#pragma once
// Writing Pixora's files without ever leaving the user with neither the old
// nor the new file: the bytes go to a temporary file in the target's folder,
// which then replaces the target in one move.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_view.h"

namespace pixora::format {

// Replaces (or creates) `target` with exactly `bytes`. Returns 0 on success,
// else the Win32 error of the failing step; the target is then untouched and
// no temporary file is left behind. A target that another program holds
// open is waited for up to two seconds before the save counts as failed.
std::uint32_t ReplaceFileWithBytes(const std::wstring& target, ByteView bytes);

struct SaveOutcome {
  std::uint32_t error = 0;  // 0: saved
  std::wstring writtenPath;
  bool saved() const { return error == 0; }
};

// The save of a picture to the path the user chose: the ".jpg" rule picks
// the written path. When that differs from the chosen one, the chosen file
// (for example the bitmap or PNG the picture came from) stays: the JPEG is
// a lossy copy beside it, never its replacement.
SaveOutcome SavePictureBytes(const std::wstring& chosenPath, ByteView jpegFileBytes);

// The temporary files a save writes in the target's folder carry this
// prefix (then GetTempFileName's number and ".tmp").
inline constexpr wchar_t kSaveTempPrefix[] = L"pxr";

// Removes what a save that crashed left in `folder`: its temporary files
// older than `minimumAgeSeconds` (younger ones may belong to a save running
// right now in another Pixora) that no program holds open. The number
// removed.
int RemoveLeftoverSaveFiles(const std::wstring& folder, unsigned minimumAgeSeconds);

// The whole content of a file, or nothing when it cannot be read or is
// larger than 2 GB - 1 (file sizes are 32-bit signed in the program).
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path);

// Deletes a file; a file that is not there is no error.
bool DeleteFileIfPresent(const std::wstring& path);

// A new, empty work file in `folder` under a name no other file has, made
// exclusively by the system (GetTempFileName): two programs running at once
// never share one. Nothing when none can be made.
std::optional<std::wstring> CreatePrivateWorkFile(const std::wstring& folder);

// Deletes a work file and says whether it is gone. When it cannot be
// deleted, its content is cut away, so that no picture lingers in it.
bool RemoveWorkFile(const std::wstring& path);

}  // namespace pixora::format
