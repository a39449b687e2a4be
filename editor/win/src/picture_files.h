#pragma once
// Opening and saving pictures: Open and a dropped file both come here
// (OpenPicture), and so do the three save commands and the unlocking of a
// password-locked area before Restore.
//
// Files are plain JPEGs or stored-area files (the covered picture followed by
// the hidden untouched area and a trailer, open or password-locked). The
// layout itself is the format library's; this class moves pictures between
// the document and the files and keeps the command states in step.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "document.h"
#include "editor_windows.h"
#include "jpeg_kept_pixels.h"
#include "jpeg_writer_loader_win.h"
#include "secret_bytes.h"
#include "stored_area_format.h"
#include "ui_text.h"

namespace pixora::win {

class PictureFiles {
public:
    PictureFiles(Document& document, EditorWindows& windows, savejpg::JpegWriter writer);

    // OpenPicture: opens the file at `path`, which becomes the state's
    // currentPath. False when the file was refused (after its message); the
    // document, its path included, is then as it was.
    bool openPicture(const std::wstring& path);

    void save();
    void saveAs();
    void saveWithPassword();

    // Called by Restore while a locked file is open; false (after its
    // message) when the area stays locked.
    bool unlockArea();

private:
    enum class OpenResult { Opened, Refused };
    OpenResult openFileBytes(std::vector<std::uint8_t> bytes, const std::wstring& path);
    OpenResult openWithLostArea(const picture::SharedBytes& bytes, const std::wstring& path,
                                const wchar_t* why = text::kStoredAreaLost);

    // WritePictureFile (no password) and WriteLockedFile (the area sealed
    // under the password) of the view to `target`, with the ".jpg" rule;
    // false when nothing was written.
    bool writePictureFile(const std::wstring& target, const format::SecretBytes* password);
    bool mayReplace(const std::wstring& chosen, const std::wstring& written);
    // Whether a save holds a covered area (what a lock protects).
    bool coversArea() const;
    // Asked before a document whose file is locked is written openly;
    // true only for Yes (No is the default).
    bool mayWriteUnlocked();
    void targetChosen();
    std::optional<std::vector<std::uint8_t>> pictureFileBytes(const format::SecretBytes* password);
    std::optional<std::vector<std::uint8_t>> sealedFileBytes(const std::vector<std::uint8_t>& view,
                                                             format::ByteView area,
                                                             const format::SecretBytes& password);
    // The password for a new sealed file, asked twice until both agree;
    // empty when the user gave none or cancelled (after the message).
    std::optional<format::SecretBytes> askNewPassword();
    bool unlockXorArea();
    bool unlockSealedArea();
    std::optional<std::vector<std::uint8_t>> encodeView();
    // The kept pixels of the covered area; null when they do not match it.
    const KeptPixels* keptPixelsOfArea() const;
    std::optional<std::vector<std::uint8_t>> encodeKeptArea();
    std::optional<format::SecretBytes> encodeKeptAreaInMemory();
    std::optional<std::vector<std::uint8_t>> encodeThroughWorkFile(HDC dc, int width, int height);
    void reportFailedSave();
    void reportKeyOutOfMemory();
    void reportTooLarge();

    // The kept area's JPEG as the area's untouched pixels; empty when it
    // does not decode completely and cleanly to exactly `area`'s size.
    std::unique_ptr<KeptPixels> keepAreaJpeg(const picture::SharedBytes& jpeg, const Rect& area);

    Document& document_;
    EditorWindows& windows_;
    savejpg::JpegWriter writer_;
    std::mt19937 random_;
    // Set when a save stopped at the user's Cancel or after its own message.
    bool saveStopped_ = false;
};

}  // namespace pixora::win
