#pragma once
// The one open document: the editor state (selection, kept area, flags,
// paths, command states), the view's persistent image (Picture1) and the
// untouched pixels of the covered area (the hidden picture box Picture2).
// The picture view, the mosaic and restore commands and the file commands all
// work on this object.
#include <functional>
#include <string_view>

#include "dib_image.h"
#include "pixora/editor_state.h"

namespace pixora::win {

// Makes the room for w x h kept pixels filled with a colour; throws
// std::bad_alloc when there is none.
using KeptAreaAllocator = std::function<DibImage(int w, int h, COLORREF fill)>;

// Picture2: kept pixels in a DIB section, so that the JPEG writer can read
// them through a DC like the view.
class KeptArea : public KeptAreaStore {
public:
    explicit KeptArea(KeptAreaAllocator allocate = {}) : allocate_(std::move(allocate)) {}
    ImageView pixels() override { return image_.pixels(); }
    ImageView prepareNext(int w, int h) override;
    void commitNext() noexcept override { image_ = std::move(next_); }
    // Replaces the kept pixels, for example with an area loaded from a file.
    void replace(DibImage image) { image_ = std::move(image); }
    const DibImage& image() const { return image_; }

private:
    KeptAreaAllocator allocate_;
    DibImage image_;
    DibImage next_;
};

class Document {
public:
    // Before any picture is opened the view is a white area of this size.
    Document(int viewWidth, int viewHeight, KeptAreaAllocator keptAreaAllocator = {});

    EditorState& state() { return state_; }
    const EditorState& state() const { return state_; }

    // Picture1's persistent image: what is shown and what gets saved.
    const DibImage& view() const { return view_; }
    // Assigns a freshly loaded picture to the view, with no trace of earlier
    // drawing.
    void replaceView(DibImage picture) { view_ = std::move(picture); }

    KeptArea& keptArea() { return kept_; }

    MosaicOutcome runMosaicCommand(std::wstring_view blockSizeText);
    // Restore of an unlocked area (a locked one must be unlocked first).
    void restoreArea();

private:
    EditorState state_;
    DibImage view_;
    KeptArea kept_;
};

}  // namespace pixora::win
