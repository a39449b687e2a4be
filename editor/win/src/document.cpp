#include "document.h"

#include <utility>

namespace pixora::win {

Document::Document(int viewWidth, int viewHeight, KeptAreaAllocator keptAreaAllocator)
    : view_(viewWidth, viewHeight, RGB(255, 255, 255)), kept_(std::move(keptAreaAllocator)) {}

void Document::takeView(DibImage picture, std::wstring path) noexcept {
    // An unlocked area may be shown in the view too; it goes with the file.
    if (fileLocked()) view_.wipe();
    view_ = std::move(picture);
    state_.currentPath = std::move(path);
    state_.unsavedChanges = false;
    // Whatever the previous picture's file was, this one is another: its
    // password and the area it unlocked go.
    lockPassword_ = format::SecretBytes{};
}

void Document::takePlainPicture(DibImage picture, std::wstring path,
                                std::shared_ptr<const UntouchedPicture> untouched) noexcept {
    takeView(std::move(picture), std::move(path));
    kept_.replace(nullptr);
    kept_.setUntouchedPicture(std::move(untouched));
    state_.record(EditorEvent::PlainPictureOpened);
    state_.area = Rect{};
    // The kept area belonged to the previous picture: without this, a later
    // save would store that picture's pixels with the new one.
    state_.mosaicApplied = false;
    state_.locked = false;
    lockedFile_ = LockedFile{};
}

void Document::takeStoredArea(DibImage picture, const Rect& area, std::unique_ptr<KeptPixels> kept,
                              std::wstring path) noexcept {
    takeView(std::move(picture), std::move(path));
    // The view is the covered picture: what it shows uncovered is no file's.
    kept_.setUntouchedPicture(nullptr);
    state_.record(EditorEvent::StoredAreaOpened);
    state_.selection = Selection{};
    state_.area = area;
    state_.mosaicApplied = true;
    state_.locked = false;
    kept_.replace(std::move(kept));
    lockedFile_ = LockedFile{};
}

void Document::takeLockedArea(DibImage picture, LockedFile file, std::wstring path) noexcept {
    takeView(std::move(picture), std::move(path));
    kept_.setUntouchedPicture(nullptr);
    kept_.replace(nullptr);
    state_.record(EditorEvent::StoredAreaOpened);
    state_.selection = Selection{};
    state_.area = Rect{file.trailer.area.x, file.trailer.area.y, file.trailer.area.width, file.trailer.area.height};
    state_.mosaicApplied = true;
    state_.locked = true;
    lockedFile_ = std::move(file);
}

void Document::takeUnlockedArea(std::unique_ptr<KeptPixels> kept, format::SecretBytes password) noexcept {
    kept_.replace(std::move(kept));
    state_.locked = false;
    lockedFile_ = LockedFile{};
    lockPassword_ = std::move(password);
}

void Document::saved(std::wstring path) noexcept {
    state_.currentPath = std::move(path);
    state_.unsavedChanges = false;
}

MosaicOutcome Document::runMosaicCommand(std::wstring_view blockSizeText) {
    return pixora::runMosaicCommand(state_, view_.pixels(), kept_, blockSizeText);
}

void Document::restoreArea() { pixora::restoreArea(state_, view_.pixels(), kept_); }

}  // namespace pixora::win
