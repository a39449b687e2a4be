#pragma once
// The untouched pixels of a covered area, held compactly: a whole photo can
// be covered, and a second full bitmap of it would take as much memory as
// the picture itself. They stay in memory only, never in a file: they are
// the pixels the user hides.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pixora/geometry.h"

namespace pixora {

// One kept area's pixels, given back band by band.
class KeptPixels {
public:
    virtual ~KeptPixels() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Writes rows [first, first + count) into `target`, which is at least
    // width() x count. Reading the rows top to bottom in consecutive bands is
    // the fast way. Throws std::bad_alloc without memory, and
    // std::runtime_error when the kept bytes cannot be read back.
    virtual void readRows(int first, int count, const ImageView& target) const = 0;
    // Whether reading consecutive bands top to bottom costs one pass over
    // the pixels; otherwise each band costs a pass of its own, and readers
    // should take large ones.
    virtual bool readsForward() const { return true; }
};

// The picture the view shows when nothing is covered, when it can make the
// pixels of any rectangle of itself again (a JPEG file's bytes).
class UntouchedPicture {
public:
    virtual ~UntouchedPicture() = default;
    virtual std::unique_ptr<KeptPixels> keep(const Rect& area) const = 0;
};

// The w x h block at (x, y) of `view` as a view of its own.
ImageView subView(const ImageView& view, int x, int y, int w, int h);

// The pixels of `area` of `view` compressed without loss (zlib at a fast
// level, each byte stored as its difference to the pixel on its left).
// Where `overlay` is given, its pixels stand in for the view's inside
// `overlayArea`: the area that is still covered in the view is read from
// the pixels kept for it. `area` must lie inside the view.
std::unique_ptr<KeptPixels> CompressPixels(const ImageView& view, const Rect& area, const KeptPixels* overlay = nullptr,
                                           const Rect& overlayArea = Rect{});

// The kept area of the editor (the hidden picture box): the pixels held now
// and, while a mosaic is being made, those of the next area beside them.
class KeptArea {
public:
    // Called with the size of every area before it is kept; throws
    // std::bad_alloc to refuse it (tests make memory run out with it).
    using RoomCheck = std::function<void(int w, int h)>;
    explicit KeptArea(RoomCheck check = {}) : check_(std::move(check)) {}

    // While set, new areas are kept as rectangles of this picture instead of
    // as pixels: the caller promises that the view shows it untouched
    // wherever nothing is covered.
    void setUntouchedPicture(std::shared_ptr<const UntouchedPicture> picture) { untouched_ = std::move(picture); }
    bool hasUntouchedPicture() const { return untouched_ != nullptr; }

    // Keeps `area` of `view` as the next area. `covered` is the area of the
    // view still covered (empty when none): its pixels come from the ones
    // held now. Throws std::bad_alloc; nothing has changed then.
    void keepNext(const ImageView& view, const Rect& area, const Rect& covered);
    void commitNext() noexcept { held_ = std::move(next_); }
    void dropNext() noexcept { next_.reset(); }
    // Replaces the pixels held, for example with an area read from a file.
    void replace(std::unique_ptr<KeptPixels> pixels) noexcept { held_ = std::move(pixels); }

    // Writes the pixels held into `view` at (x, y). Throws before any pixel
    // is written when memory runs out.
    void putBack(const ImageView& view, int x, int y) const;
    const KeptPixels* held() const { return held_.get(); }

private:
    RoomCheck check_;
    std::shared_ptr<const UntouchedPicture> untouched_;
    std::unique_ptr<KeptPixels> held_;
    std::unique_ptr<KeptPixels> next_;
};

}  // namespace pixora
