#include "document.h"

#include <utility>

namespace pixora::win {

namespace {
// The hidden picture box's background: what a resized but not yet filled
// kept area holds.
constexpr COLORREF kKeptAreaBackground = RGB(192, 192, 255);
}  // namespace

ImageView KeptArea::prepareNext(int w, int h) {
    next_ = allocate_ ? allocate_(w, h, kKeptAreaBackground) : DibImage(w, h, kKeptAreaBackground);
    return next_.pixels();
}

void KeptArea::replace(DibImage image) noexcept {
    image_.wipe();
    image_ = std::move(image);
}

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

void Document::takePlainPicture(DibImage picture, std::wstring path) noexcept {
    takeView(std::move(picture), std::move(path));
    state_.record(EditorEvent::PlainPictureOpened);
    state_.area = Rect{};
    // The kept area belonged to the previous picture: without this, a later
    // save would store that picture's pixels with the new one.
    state_.mosaicApplied = false;
    state_.locked = false;
    kept_.clear();
    lockedFile_ = LockedFile{};
}

void Document::takeStoredArea(DibImage picture, const Rect& area, DibImage kept, std::wstring path) noexcept {
    takeView(std::move(picture), std::move(path));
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
    state_.record(EditorEvent::StoredAreaOpened);
    state_.selection = Selection{};
    state_.area = Rect{file.trailer.area.x, file.trailer.area.y, file.trailer.area.width, file.trailer.area.height};
    state_.mosaicApplied = true;
    state_.locked = true;
    kept_.clear();
    lockedFile_ = std::move(file);
}

void Document::takeUnlockedArea(DibImage kept, format::SecretBytes password) noexcept {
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
