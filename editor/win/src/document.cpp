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

Document::Document(int viewWidth, int viewHeight, KeptAreaAllocator keptAreaAllocator)
    : view_(viewWidth, viewHeight, RGB(255, 255, 255)), kept_(std::move(keptAreaAllocator)) {}

MosaicOutcome Document::runMosaicCommand(std::wstring_view blockSizeText) {
    return pixora::runMosaicCommand(state_, view_.pixels(), kept_, blockSizeText);
}

void Document::restoreArea() { pixora::restoreArea(state_, view_.pixels(), kept_); }

}  // namespace pixora::win
