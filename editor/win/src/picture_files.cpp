#include "picture_files.h"

#include <algorithm>
#include <new>
#include <utility>

#include "input_box.h"
#include "jpeg_naming.h"
#include "picture_loader.h"
#include "safe_save_win.h"
#include "shell.h"
#include "stored_area_file.h"
#include "ansi_text_win.h"
#include "ui_text.h"

namespace pixora::win {

namespace {

// The generator that hides the signature of an open-kind area is seeded from
// the time of day, so two saves of one picture do not share their prefix.
std::uint32_t millisecondsOfDay() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

// Secrets are cleared in a way the compiler may not leave out as a store to
// memory about to be freed.
template <typename T>
void wipe(std::vector<T>& bytes) {
    if (!bytes.empty()) ::SecureZeroMemory(bytes.data(), bytes.size() * sizeof(T));
}

// A password is needed only for the key; its text is cleared from memory as
// soon as the key is made.
format::PasswordKey keyOf(std::wstring password) {
    format::PasswordKey key = format::MakeAnsiPasswordKey(password);
    if (!password.empty()) ::SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    return key;
}

format::AreaRect areaRectOf(const Rect& r) { return format::AreaRect{r.x, r.y, r.w, r.h}; }
Rect rectOf(const format::AreaRect& r) { return Rect{r.x, r.y, r.width, r.height}; }

}  // namespace

PictureFiles::PictureFiles(Document& document, EditorWindows& windows, savejpg::JpegWriter writer)
    : document_(document), windows_(windows), writer_(std::move(writer)), random_(millisecondsOfDay()) {}

// ---- Opening --------------------------------------------------------------

bool PictureFiles::openPicture(const std::wstring& path) {
    EditorState& state = document_.state();
    const bool wasLocked = state.locked;
    const std::wstring shownPath = state.currentPath;
    state.locked = false;
    windows_.hideSelectionBand();

    OpenResult result = OpenResult::Refused;
    try {
        state.currentPath = path;
        std::optional<std::vector<std::uint8_t>> bytes = format::ReadWholeFile(path);
        if (!bytes) throw UnreadablePicture("cannot read the file");
        result = openFileBytes(std::move(*bytes));
    } catch (const UnreadablePicture&) {
        ::MessageBoxW(windows_.mainWindow(), text::kUnreadablePicture, text::kProgramTitle, MB_OK | MB_ICONWARNING);
    } catch (const PictureTooLarge&) {
        reportTooLarge();
    } catch (const std::bad_alloc&) {
        // A picture (or an area a file claims) too large for memory is a
        // file that cannot be opened, not the end of the program.
        reportTooLarge();
    }
    // A refused file changes nothing: a locked area stays locked, and Save
    // still writes the file that is shown, never the refused one.
    if (result == OpenResult::Refused) {
        state.locked = wasLocked;
        state.currentPath = shownPath;
    } else {
        state.unsavedChanges = false;
        windows_.saveTargetChanged();
    }
    return result == OpenResult::Opened;
}

PictureFiles::OpenResult PictureFiles::openFileBytes(std::vector<std::uint8_t> bytes) {
    const format::FileInspection file = format::InspectFile(bytes);
    switch (file.verdict) {
    case format::OpenVerdict::TooShort:
        // Empty, or too short to be any picture: said like any other
        // unreadable file, never refused in silence.
        throw UnreadablePicture("file too short");
    case format::OpenVerdict::Damaged:
        // The trailer points outside the file: its area is lost, but the
        // picture in front of it may be sound.
        return openWithLostArea(bytes);
    case format::OpenVerdict::NewerVersion:
        ::MessageBoxW(windows_.mainWindow(), text::kNewerVersion, text::kVersionErrorTitle, MB_OK | MB_ICONERROR);
        return OpenResult::Refused;
    case format::OpenVerdict::Plain:
        // A photo is shown the way up its camera recorded.
        showOpenedPlainPicture(loadPicture(bytes, picture::UseOrientation::FromExif));
        return OpenResult::Opened;
    case format::OpenVerdict::OpenArea: {
        const std::optional<std::vector<std::uint8_t>> areaJpeg = format::ExtractOpenArea(bytes, file.trailer);
        if (!areaJpeg) return openWithLostArea(bytes);
        // Both pictures are read before the document changes, so that a
        // broken area leaves the document as it was. The area's rectangle
        // refers to the pixels as stored: no orientation applies.
        std::optional<DibImage> area = loadAreaPicture(*areaJpeg, rectOf(file.trailer.area));
        if (!area) return openWithLostArea(bytes);
        DibImage view = loadPicture(bytes, picture::UseOrientation::Ignore);
        showOpenedStoredArea(std::move(view), file.trailer);
        keepArea(std::move(*area));
        lockedFile_.clear();
        return OpenResult::Opened;
    }
    case format::OpenVerdict::LockedArea: {
        DibImage view = loadPicture(bytes, picture::UseOrientation::Ignore);
        showOpenedStoredArea(std::move(view), file.trailer);
        document_.state().locked = true;
        lockedFile_ = std::move(bytes);
        lockedTrailer_ = file.trailer;
        return OpenResult::Opened;
    }
    }
    return OpenResult::Refused;
}

// A stored-area file whose area does not decode, is cut short or does not
// match its trailer: the picture in front opens as every other viewer shows
// it, and the user learns why Restore stays off.
PictureFiles::OpenResult PictureFiles::openWithLostArea(const std::vector<std::uint8_t>& bytes) {
    showOpenedPlainPicture(loadPicture(bytes, picture::UseOrientation::FromExif));
    ::MessageBoxW(windows_.mainWindow(), text::kStoredAreaLost, text::kProgramTitle, MB_OK | MB_ICONWARNING);
    return OpenResult::Opened;
}

void PictureFiles::showOpenedPlainPicture(DibImage picture) {
    document_.replaceView(std::move(picture));
    windows_.fitChildToPicture();

    EditorState& state = document_.state();
    state.record(EditorEvent::PlainPictureOpened);
    state.area = Rect{};
    // The kept area belonged to the previous picture: without this, a later
    // save would store that picture's pixels with the new one.
    state.mosaicApplied = false;
    lockedFile_.clear();
    windows_.commandsChanged();
}

void PictureFiles::showOpenedStoredArea(DibImage picture, const format::Trailer& trailer) {
    document_.replaceView(std::move(picture));
    windows_.fitChildToPicture();

    EditorState& state = document_.state();
    state.record(EditorEvent::StoredAreaOpened);
    state.selection = Selection{};
    state.area = rectOf(trailer.area);
    state.mosaicApplied = true;
    windows_.commandsChanged();
}

std::optional<DibImage> PictureFiles::loadAreaPicture(const std::vector<std::uint8_t>& jpeg, const Rect& area) {
    // Decoded from memory: the untouched pixels never reach a file, where
    // an unlocked area would lie in the clear (and stay recoverable after
    // its deletion).
    picture::DecodeReport report;
    DibImage areaPicture;
    try {
        areaPicture = decodeJpeg(jpeg.data(), jpeg.size(), picture::UseOrientation::Ignore, &report);
    } catch (const UnreadablePicture&) {
        return std::nullopt;
    } catch (const PictureTooLarge&) {
        return std::nullopt;  // no area Pixora wrote declares more than its rectangle
    }
    // Only a complete, clean decode counts. A password wrong after its first
    // characters still gives the JPEG signature, but the XOR garbles the
    // tables and the scan: libjpeg warns of corrupt data or runs out of rows
    // and fills them in. Pixora stores the area exactly as large as its
    // rectangle; any other size means the trailer does not belong to it.
    const bool clean = report.warnings == 0 && report.rowsDecoded == report.storedSize.height;
    if (!clean || areaPicture.width() != area.w || areaPicture.height() != area.h) return std::nullopt;
    return areaPicture;
}

void PictureFiles::keepArea(DibImage area) { document_.keptArea().replace(std::move(area)); }

// ---- Restore of a locked area ---------------------------------------------

bool PictureFiles::unlockArea() {
    format::PasswordKey key = keyOf(askInput(windows_.mainWindow(), text::kUnlockTitle, text::kUnlockPrompt));
    std::optional<DibImage> area;
    if (key.usable()) {
        std::optional<std::vector<std::uint8_t>> areaJpeg = format::UnlockArea(lockedFile_, lockedTrailer_, key.bytes);
        try {
            if (areaJpeg) area = loadAreaPicture(*areaJpeg, rectOf(lockedTrailer_.area));
        } catch (const std::bad_alloc&) {
        }
        // The area in the clear is needed only until it is decoded.
        if (areaJpeg) wipe(*areaJpeg);
    }
    wipe(key.bytes);
    if (!area) {
        // Every failure looks alike: nothing tells a guesser how close it was.
        ::MessageBoxW(windows_.mainWindow(), text::kWrongPassword, text::kWrongPasswordTitle, MB_OK | MB_ICONERROR);
        return false;
    }
    keepArea(std::move(*area));
    lockedFile_.clear();
    return true;
}

// ---- Saving ---------------------------------------------------------------

void PictureFiles::save() {
    const std::wstring target = document_.state().currentPath;
    if (target.empty()) {
        ::MessageBeep(MB_OK);
        return;
    }
    writePictureFile(target, nullptr);
}

void PictureFiles::saveAs() {
    const std::wstring target = askSaveFileName(windows_.mainWindow(), text::kSaveFilter);
    if (target.empty()) return;
    if (writePictureFile(target, nullptr)) targetChosen();
}

void PictureFiles::saveWithPassword() {
    // The password is checked before the file name is asked for: a key that
    // cannot be typed back would lock the area for good.
    format::PasswordKey key =
        keyOf(askInput(windows_.mainWindow(), text::kSavePasswordTitle, text::kSavePasswordPrompt));
    if (!key.usable()) {
        ::MessageBoxW(windows_.mainWindow(), text::kPasswordRefused, text::kErrorTitle, MB_OK | MB_ICONERROR);
        return;
    }
    const std::wstring target = askSaveFileName(windows_.mainWindow(), text::kSaveFilter);
    const bool saved = !target.empty() && writePictureFile(target, &key.bytes);
    wipe(key.bytes);
    if (saved) targetChosen();
}

void PictureFiles::targetChosen() {
    document_.state().record(EditorEvent::SaveTargetChosen);
    windows_.commandsChanged();
}

bool PictureFiles::mayReplace(const std::wstring& chosen, const std::wstring& written) {
    // The save dialog asked about the name the user typed; when the ".jpg"
    // rule writes another file that exists, that one is asked about here.
    if (written == chosen || ::GetFileAttributesW(written.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    std::wstring question = written + text::kReplaceQuestion;
    return ::MessageBoxW(windows_.mainWindow(), question.c_str(), text::kSaveDialogTitle,
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// WritePictureFile and WriteLockedFile. The whole file is built in memory and
// then replaces the target in one move, so a failure at any step leaves the
// file that was there untouched. The document's path becomes the written
// file only once it is written; true then.
bool PictureFiles::writePictureFile(const std::wstring& target, const std::vector<std::uint8_t>* key) {
    windows_.hideSelectionBand();
    if (!mayReplace(target, format::WithJpegExtension(target))) return false;
    std::optional<std::vector<std::uint8_t>> bytes = pictureFileBytes(key);
    if (!bytes) {
        reportFailedSave();
        return false;
    }
    const format::SaveOutcome outcome = format::SavePictureBytes(target, *bytes);
    if (!outcome.saved()) {
        reportFailedSave();
        return false;
    }
    document_.state().currentPath = outcome.writtenPath;
    document_.state().unsavedChanges = false;
    windows_.saveTargetChanged();
    return true;
}

std::optional<std::vector<std::uint8_t>> PictureFiles::pictureFileBytes(const std::vector<std::uint8_t>* key) {
    const EditorState& state = document_.state();
    // While a locked area is open its pixels are only in the file.
    if (state.locked) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> view = encodeView();
    // An area without pixels (a selection of width or height 0) hides
    // nothing: the file is a plain JPEG.
    if (!view || !state.mosaicApplied || state.area.isEmpty()) return view;

    const std::optional<std::vector<std::uint8_t>> area = encodeKeptArea();
    if (!area) return std::nullopt;
    if (key) return format::BuildLockedAreaFile(*view, *area, areaRectOf(state.area), *key);
    return format::BuildOpenAreaFile(*view, *area, areaRectOf(state.area), format::DrawRandomPrefix(random_));
}

std::optional<std::vector<std::uint8_t>> PictureFiles::encodeView() {
    const DibImage& view = document_.view();
    view.pixels();  // finishes pending drawing before the writer reads the DC
    return encodeThroughWorkFile(view.dc(), view.width(), view.height());
}

std::optional<std::vector<std::uint8_t>> PictureFiles::encodeKeptArea() {
    const Rect& area = document_.state().area;
    const DibImage& kept = document_.keptArea().image();
    if (kept.width() != area.w || kept.height() != area.h) return std::nullopt;
    kept.pixels();
    return encodeThroughWorkFile(kept.dc(), area.w, area.h);
}

// The JPEG writer writes only files. Each JPEG goes through a work file of
// its own, made for this save alone, so that two running programs never
// read each other's pictures; the writer's loader deletes it again.
std::optional<std::vector<std::uint8_t>> PictureFiles::encodeThroughWorkFile(HDC dc, int width, int height) {
    const std::optional<std::wstring> workFile = format::CreatePrivateWorkFile(document_.state().workFolder);
    if (!workFile) return std::nullopt;
    return writer_.EncodeToBytes(dc, width, height, windows_.jpegQuality(), *workFile);
}

void PictureFiles::reportTooLarge() {
    ::MessageBoxW(windows_.mainWindow(), text::kPictureTooLarge, text::kProgramTitle, MB_OK | MB_ICONWARNING);
}

void PictureFiles::reportFailedSave() {
    ::MessageBoxW(windows_.mainWindow(), text::kSaveFailed, text::kErrorTitle, MB_OK | MB_ICONERROR);
}

}  // namespace pixora::win
