#include "picture_files.h"

#include <algorithm>
#include <new>
#include <utility>

#include "input_box.h"
#include "password_utf8.h"
#include "jpeg_naming.h"
#include "nfc_text_win.h"
#include "key_progress.h"
#include "picture_loader.h"
#include "safe_save_win.h"
#include "shell.h"
#include "stored_area_file.h"
#include "ansi_text_win.h"
#include "area_jpeg.h"
#include "ui_text.h"
#include "jpeg_encoder.h"
#include "jpeg_kept_pixels.h"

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
    format::WipeMemory(bytes.data(), bytes.size() * sizeof(T));
}

void wipe(std::wstring& text) { format::WipeMemory(text.data(), text.size() * sizeof(wchar_t)); }

// A password is needed only for the key; its text is cleared from memory as
// soon as the key is made.
format::PasswordKey keyOf(std::wstring password) {
    format::PasswordKey key = format::MakeAnsiPasswordKey(password);
    wipe(password);
    return key;
}

// The sealed kind's password: the typed text as UTF-8, whatever the code
// page. Empty for text that is no sequence of characters. The typed text is
// cleared as soon as its bytes are made.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide API's text is UTF-16");
std::optional<format::SecretBytes> utf8Of(std::optional<std::wstring> typed) {
    if (!typed) return std::nullopt;
    std::wstring& password = *typed;
    std::optional<format::SecretBytes> utf8 = format::PasswordUtf8(
            std::u16string_view(reinterpret_cast<const char16_t*>(password.data()), password.size()));
    wipe(password);
    return utf8;
}

bool isJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// A file's bytes, kept as long as the view shows the picture they make: a
// covered area of it is decoded from them again for Restore and Save. The
// file itself may change or go meanwhile.
picture::SharedBytes shareBytes(std::vector<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// An unlocked area's JPEG: the pixels the password protects, wiped from
// memory when the last holder lets go.
picture::SharedBytes shareSecretBytes(const std::vector<std::uint8_t>& bytes) {
    return std::shared_ptr<const std::vector<std::uint8_t>>(new std::vector<std::uint8_t>(bytes),
                                                           [](const std::vector<std::uint8_t>* kept) {
                                                               auto* owned = const_cast<std::vector<std::uint8_t>*>(kept);
                                                               format::WipeMemory(owned->data(), owned->size());
                                                               delete owned;
                                                           });
}

// The view of a plain picture made again from its file's bytes: only a
// JPEG, which the program decodes itself, always decodes to the same pixels.
std::shared_ptr<const UntouchedPicture> untouchedPictureOf(const picture::SharedBytes& bytes) {
    if (!isJpeg(*bytes)) return nullptr;
    return std::make_shared<picture::JpegPicture>(bytes, picture::UseOrientation::FromExif);
}

// The password a new sealed file is locked with: the typed text in NFC, as
// UTF-8 (files of the first sealed version take the text as typed).
std::optional<format::SecretBytes> nfcUtf8Of(const std::optional<std::wstring>& typed) {
    if (!typed) return std::nullopt;
    return utf8Of(format::NfcText(*typed));
}

format::AreaRect areaRectOf(const Rect& r) { return format::AreaRect{r.x, r.y, r.w, r.h}; }
Rect rectOf(const format::AreaRect& r) { return Rect{r.x, r.y, r.width, r.height}; }

}  // namespace

PictureFiles::PictureFiles(Document& document, EditorWindows& windows, savejpg::JpegWriter writer)
    : document_(document), windows_(windows), writer_(std::move(writer)), random_(millisecondsOfDay()) {}

// ---- Opening --------------------------------------------------------------

bool PictureFiles::openPicture(const std::wstring& path) {
    windows_.hideSelectionBand();
    bool opened = false;
    try {
        std::optional<std::vector<std::uint8_t>> bytes = format::ReadWholeFile(path);
        if (!bytes) throw UnreadablePicture("cannot read the file");
        opened = openFileBytes(std::move(*bytes), path) == OpenResult::Opened;
    } catch (const UnreadablePicture&) {
        ::MessageBoxW(windows_.mainWindow(), text::kUnreadablePicture, text::kProgramTitle, MB_OK | MB_ICONWARNING);
    } catch (const PictureTooLarge&) {
        reportTooLarge();
    } catch (const std::bad_alloc&) {
        // A picture (or an area a file claims) too large for memory is a
        // file that cannot be opened, not the end of the program.
        reportTooLarge();
    } catch (const std::length_error&) {
        reportTooLarge();  // a size no container of this target can hold
    }
    // A refused file changed nothing: the document took nothing over, a
    // locked area stays locked and Save still writes the file that is shown.
    if (opened) {
        windows_.fitChildToPicture();
        windows_.commandsChanged();
        windows_.saveTargetChanged();
    }
    return opened;
}

PictureFiles::OpenResult PictureFiles::openFileBytes(std::vector<std::uint8_t> bytes, const std::wstring& path) {
    const format::FileInspection file = format::InspectFile(bytes);
    switch (file.verdict) {
        case format::OpenVerdict::TooShort:
            // Empty, or too short to be any picture: said like any other
            // unreadable file, never refused in silence.
            throw UnreadablePicture("file too short");
        case format::OpenVerdict::Damaged:
            // The trailer points outside the file: its area is lost, but the
            // picture in front of it may be sound.
            return openWithLostArea(shareBytes(std::move(bytes)), path);
        case format::OpenVerdict::KeyTooCostly:
            // Refused before any key is made: trying would stall the program
            // for minutes or take more memory than it has.
            return openWithLostArea(shareBytes(std::move(bytes)), path, text::kKeyTooCostly);
        case format::OpenVerdict::NewerVersion:
            ::MessageBoxW(windows_.mainWindow(), text::kNewerVersion, text::kVersionErrorTitle, MB_OK | MB_ICONERROR);
            return OpenResult::Refused;
        case format::OpenVerdict::Plain: {
            // A photo is shown the way up its camera recorded.
            const picture::SharedBytes shared = shareBytes(std::move(bytes));
            DibImage view = loadPicture(*shared, picture::UseOrientation::FromExif);
            document_.takePlainPicture(std::move(view), path, untouchedPictureOf(shared));
            return OpenResult::Opened;
        }
        case format::OpenVerdict::OpenArea: {
            std::optional<std::vector<std::uint8_t>> areaJpeg = format::ExtractOpenArea(bytes, file.trailer);
            if (!areaJpeg) return openWithLostArea(shareBytes(std::move(bytes)), path);
            // Both pictures are read before the document changes. The area's
            // rectangle refers to the pixels as stored: no orientation applies.
            std::unique_ptr<KeptPixels> area = keepAreaJpeg(shareBytes(std::move(*areaJpeg)), rectOf(file.trailer.area));
            if (!area) return openWithLostArea(shareBytes(std::move(bytes)), path);
            DibImage view = loadPicture(bytes, picture::UseOrientation::Ignore);
            document_.takeStoredArea(std::move(view), rectOf(file.trailer.area), std::move(area), path);
            return OpenResult::Opened;
        }
        case format::OpenVerdict::LockedArea:
        case format::OpenVerdict::SealedArea: {
            DibImage view = loadPicture(bytes, picture::UseOrientation::Ignore);
            document_.takeLockedArea(std::move(view), LockedFile{std::move(bytes), file.trailer, file.seal}, path);
            return OpenResult::Opened;
        }
    }
    return OpenResult::Refused;
}

// A stored-area file whose area does not decode, is cut short or does not
// match its trailer: the picture in front opens as every other viewer shows
// it, and the user learns why Restore stays off.
PictureFiles::OpenResult PictureFiles::openWithLostArea(const picture::SharedBytes& bytes, const std::wstring& path,
                                                        const wchar_t* why) {
    DibImage view = loadPicture(*bytes, picture::UseOrientation::FromExif);
    document_.takePlainPicture(std::move(view), path, untouchedPictureOf(bytes));
    windows_.fitChildToPicture();
    windows_.commandsChanged();
    ::MessageBoxW(windows_.mainWindow(), why, text::kProgramTitle, MB_OK | MB_ICONWARNING);
    return OpenResult::Opened;
}

std::unique_ptr<KeptPixels> PictureFiles::keepAreaJpeg(const picture::SharedBytes& jpeg, const Rect& area) {
    // Decoded from memory: the untouched pixels never reach a file, where
    // an unlocked area would lie in the clear (and stay recoverable after
    // its deletion). Only its bytes are kept; this decode checks them.
    picture::JpegDecoder decoder(jpeg->data(), jpeg->size(), picture::UseOrientation::Ignore);
    if (!decoder.readHeader()) return nullptr;
    // Pixora stores the area exactly as large as its rectangle; any other
    // size means the trailer does not belong to it.
    const picture::Size stored = decoder.report().storedSize;
    if (stored.width != area.w || stored.height != area.h) return nullptr;
    if (!memoryAvailableFor(decoder.decoderMemory())) return nullptr;
    // Only a complete, clean decode counts. A password wrong after its first
    // characters still gives the JPEG signature, but the XOR garbles the
    // tables and the scan: libjpeg warns of corrupt data or runs out of rows
    // and fills them in.
    if (!decoder.decodeAndDrop() || decoder.report().warnings != 0) return nullptr;
    return picture::KeepJpegArea(jpeg, picture::UseOrientation::Ignore, Rect{0, 0, area.w, area.h});
}

// ---- Restore of a locked area ---------------------------------------------

bool PictureFiles::unlockArea() {
    if (document_.lockedFile().trailer.kind == format::FileKind::SealedArea) return unlockSealedArea();
    return unlockXorArea();
}

// The sealed kind: the key is derived from the password and the header's
// salt and cost (on a worker, behind a window with Cancel), and the area
// opens only when its tag proves both the password and the file unchanged.
bool PictureFiles::unlockSealedArea() {
    std::optional<std::wstring> typed = askInput(windows_.mainWindow(), text::kUnlockTitle, text::kUnlockPrompt);
    const LockedFile& locked = document_.lockedFile();
    // Save locks the file again in the current version, with the text in
    // NFC; a file of the first version opens with the text as typed.
    std::optional<format::SecretBytes> held = nfcUtf8Of(typed);
    std::optional<format::SecretBytes> asTyped =
            format::NormalizesPassword(locked.seal) ? std::nullopt : utf8Of(std::move(typed));
    if (typed) wipe(*typed);
    const std::optional<format::SecretBytes>& password = asTyped ? asTyped : held;
    std::unique_ptr<KeptPixels> area;
    if (password && !password->empty()) {
        KeyResult made = makeKeyWithProgress(windows_.mainWindow(), *password, locked.seal);
        // Cancel leaves the area locked without a word.
        if (made.outcome == KeyOutcome::Cancelled) return false;
        if (made.outcome == KeyOutcome::OutOfMemory) {
            reportKeyOutOfMemory();
            return false;
        }
        std::optional<format::SecretBytes>& key = made.key;
        if (key) {
            // The area in the clear lives only until it is decoded; its
            // owner wipes it on every way out.
            const std::optional<format::SecretBytes> areaJpeg =
                    format::OpenSealedArea(locked.bytes, locked.trailer, locked.seal, *key);
            key->wipe();
            try {
                if (areaJpeg) area = keepAreaJpeg(shareSecretBytes(areaJpeg->bytes()), rectOf(locked.trailer.area));
            } catch (const std::bad_alloc&) {
            }
        }
    }
    if (!area) {
        ::MessageBoxW(windows_.mainWindow(), text::kSealedAreaRefused, text::kWrongPasswordTitle, MB_OK | MB_ICONERROR);
        return false;
    }
    // The password stays with the document, so that Save locks the file
    // again instead of writing the area openly.
    document_.takeUnlockedArea(std::move(area), std::move(*held));
    return true;
}

// The XOR kind of earlier versions, unlocked as they always were.
bool PictureFiles::unlockXorArea() {
    std::wstring typed = askInput(windows_.mainWindow(), text::kUnlockTitle, text::kUnlockPrompt).value_or(L"");
    // Save locks the file again with the same password, in the sealed kind.
    std::optional<format::SecretBytes> password = nfcUtf8Of(typed);
    format::PasswordKey key = keyOf(std::move(typed));
    std::unique_ptr<KeptPixels> area;
    if (key.usable()) {
        const LockedFile& locked = document_.lockedFile();
        std::optional<std::vector<std::uint8_t>> areaJpeg = format::UnlockArea(locked.bytes, locked.trailer, key.bytes);
        try {
            if (areaJpeg) area = keepAreaJpeg(shareSecretBytes(*areaJpeg), rectOf(locked.trailer.area));
        } catch (const std::bad_alloc&) {
        }
        // The kept copy is wiped by its own holder; this one now.
        if (areaJpeg) wipe(*areaJpeg);
    }
    wipe(key.bytes);
    if (!area || !password) {
        // Every failure looks alike: nothing tells a guesser how close it was.
        ::MessageBoxW(windows_.mainWindow(), text::kWrongPassword, text::kWrongPasswordTitle, MB_OK | MB_ICONERROR);
        return false;
    }
    document_.takeUnlockedArea(std::move(area), std::move(*password));
    // Said at every unlock of such a file, never again while it stays open.
    ::MessageBoxW(windows_.mainWindow(), text::kWeakLock, text::kProgramTitle, MB_OK | MB_ICONINFORMATION);
    return true;
}

// ---- Saving ---------------------------------------------------------------

// A document whose file is locked is saved locked again, with the password
// that locked or unlocked it; a picture without a covered area has nothing
// to lock, and is written openly only when the user says so.
void PictureFiles::save() {
    const std::wstring target = document_.state().currentPath;
    if (target.empty()) {
        ::MessageBeep(MB_OK);
        return;
    }
    if (!document_.fileLocked()) {
        writePictureFile(target, nullptr);
        return;
    }
    if (coversArea()) {
        // A copy: the document's own password stays for the next save.
        const format::SecretBytes& held = document_.lockPassword();
        const format::SecretBytes password(held.data(), held.size());
        writePictureFile(target, &password);
        return;
    }
    if (mayWriteUnlocked() && writePictureFile(target, nullptr)) document_.lockedWith(format::SecretBytes{});
}

void PictureFiles::saveAs() {
    // Save As writes the open kind: a locked document loses its lock only
    // when the user agrees.
    if (document_.fileLocked() && !mayWriteUnlocked()) return;
    const std::wstring target = askSaveFileName(windows_.mainWindow(), text::kSaveFilter);
    if (target.empty()) return;
    if (!writePictureFile(target, nullptr)) return;
    document_.lockedWith(format::SecretBytes{});
    targetChosen();
}

void PictureFiles::saveWithPassword() {
    // The password is settled before the file name is asked for.
    std::optional<format::SecretBytes> password = askNewPassword();
    if (!password) return;
    const std::wstring target = askSaveFileName(windows_.mainWindow(), text::kSaveFilter);
    if (target.empty() || !writePictureFile(target, &*password)) return;
    // Only a file that holds a covered area is locked; a plain picture has
    // nothing the password protects.
    document_.lockedWith(coversArea() ? std::move(*password) : format::SecretBytes{});
    targetChosen();
}

bool PictureFiles::coversArea() const {
    const EditorState& state = document_.state();
    return state.mosaicApplied && !state.area.isEmpty();
}

bool PictureFiles::mayWriteUnlocked() {
    return ::MessageBoxW(windows_.mainWindow(), text::kSaveWithoutLockQuestion, text::kSaveDialogTitle,
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

std::optional<format::SecretBytes> PictureFiles::askNewPassword() {
    HWND owner = windows_.mainWindow();
    for (;;) {
        std::optional<std::wstring> typed = askInput(owner, text::kSavePasswordTitle, text::kSavePasswordPrompt);
        // Cancel leaves the command without a word.
        if (!typed) return std::nullopt;
        std::optional<format::SecretBytes> first = nfcUtf8Of(typed);
        wipe(*typed);
        if (!first || first->empty()) {
            ::MessageBoxW(owner, text::kPasswordRefused, text::kErrorTitle, MB_OK | MB_ICONERROR);
            return std::nullopt;
        }
        // An empty second answer is a cancel: the user left the command.
        std::optional<std::wstring> again = askInput(owner, text::kSavePasswordTitle, text::kConfirmPasswordPrompt);
        if (!again || again->empty()) return std::nullopt;
        std::optional<format::SecretBytes> second = nfcUtf8Of(again);
        wipe(*again);
        if (second && second->bytes() == first->bytes()) return first;
        ::MessageBoxW(owner, text::kPasswordsDiffer, text::kErrorTitle, MB_OK | MB_ICONERROR);
    }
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
bool PictureFiles::writePictureFile(const std::wstring& target, const format::SecretBytes* password) {
    windows_.hideSelectionBand();
    if (!mayReplace(target, format::WithJpegExtension(target))) return false;
    saveStopped_ = false;
    std::optional<std::vector<std::uint8_t>> bytes = pictureFileBytes(password);
    if (!bytes) {
        if (!saveStopped_) reportFailedSave();
        return false;
    }
    const format::SaveOutcome outcome = format::SavePictureBytes(target, *bytes);
    if (!outcome.saved()) {
        reportFailedSave();
        return false;
    }
    document_.saved(outcome.writtenPath);
    windows_.saveTargetChanged();
    return true;
}

std::optional<std::vector<std::uint8_t>> PictureFiles::pictureFileBytes(const format::SecretBytes* password) {
    const EditorState& state = document_.state();
    // While a locked area is open its pixels are only in the file.
    if (state.locked) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> view = encodeView();
    // An area without pixels (a selection of width or height 0) hides
    // nothing: the file is a plain JPEG.
    if (!view || !coversArea()) return view;

    if (password) {
        // The area to be locked is encoded in memory, never through a file.
        const std::optional<format::SecretBytes> area = encodeKeptAreaInMemory();
        if (!area) return std::nullopt;
        return sealedFileBytes(*view, area->view(), *password);
    }
    std::optional<std::vector<std::uint8_t>> area = encodeKeptArea();
    if (!area) return std::nullopt;
    return format::BuildOpenAreaFileInPlace(*view, std::move(*area), areaRectOf(state.area),
                                            format::DrawRandomPrefix(random_));
}

// Fresh salt and nonce for every save; the key exists only for this file.
std::optional<std::vector<std::uint8_t>> PictureFiles::sealedFileBytes(const std::vector<std::uint8_t>& view,
                                                                       format::ByteView area,
                                                                       const format::SecretBytes& password) {
    const std::optional<format::SealHeader> header = format::NewSealHeader(format::kSealKeyCost);
    if (!header) return std::nullopt;
    KeyResult made = makeKeyWithProgress(windows_.mainWindow(), password, *header);
    if (made.outcome == KeyOutcome::Cancelled) {
        saveStopped_ = true;  // the user's choice: nothing to report
        return std::nullopt;
    }
    if (made.outcome == KeyOutcome::OutOfMemory) {
        reportKeyOutOfMemory();
        saveStopped_ = true;
        return std::nullopt;
    }
    return format::BuildSealedAreaFile(view, area, areaRectOf(document_.state().area), *header, *made.key);
}

std::optional<std::vector<std::uint8_t>> PictureFiles::encodeView() {
    const DibImage& view = document_.view();
    view.pixels();  // finishes pending drawing before the writer reads the DC
    return encodeThroughWorkFile(view.dc(), view.width(), view.height());
}

// The area's JPEG is made in the program, with the encoder SaveJPG.dll is
// built from (the same bytes as the DLL would write), from the kept pixels
// a band at a time: no bitmap of the area is made, and the untouched pixels
// never pass through a work file.
const KeptPixels* PictureFiles::keptPixelsOfArea() const {
    const Rect& area = document_.state().area;
    const KeptPixels* kept = document_.keptArea().held();
    if (!kept || kept->width() != area.w || kept->height() != area.h) return nullptr;
    return kept;
}

std::optional<std::vector<std::uint8_t>> PictureFiles::encodeKeptArea() {
    const KeptPixels* kept = keptPixelsOfArea();
    if (!kept) return std::nullopt;
    return EncodeAreaJpeg(*kept, windows_.jpegQuality());
}

std::optional<format::SecretBytes> PictureFiles::encodeKeptAreaInMemory() {
    const KeptPixels* kept = keptPixelsOfArea();
    if (!kept) return std::nullopt;
    return EncodeSecretAreaJpeg(*kept, windows_.jpegQuality());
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

void PictureFiles::reportKeyOutOfMemory() {
    ::MessageBoxW(windows_.mainWindow(), text::kKeyOutOfMemory, text::kErrorTitle, MB_OK | MB_ICONERROR);
}

void PictureFiles::reportFailedSave() {
    ::MessageBoxW(windows_.mainWindow(), text::kSaveFailed, text::kErrorTitle, MB_OK | MB_ICONERROR);
}

}  // namespace pixora::win
