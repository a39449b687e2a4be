#pragma once
// The one open document: the editor state (selection, kept area, flags,
// paths, command states), the view's persistent image (Picture1) and the
// untouched pixels of the covered area (the hidden picture box Picture2),
// kept compactly: as the opened JPEG's bytes when the view shows that JPEG,
// deflated otherwise.
// The picture view, the mosaic and restore commands and the file commands all
// work on this object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dib_image.h"
#include "pixora/editor_state.h"
#include "pixora/kept_pixels.h"
#include "sealed_area.h"
#include "secret_bytes.h"
#include "stored_area_format.h"

namespace pixora::win {

// Called with the size of every area before its untouched pixels are kept;
// throws std::bad_alloc to refuse it (the tests make memory run out so).
using KeptAreaAllocator = KeptArea::RoomCheck;

// A password-locked file that is open, of the XOR kind or the sealed kind
// (trailer.kind): its bytes, trailer and, when sealed, the header that says
// how its key is made. Restore unlocks the area from these.
struct LockedFile {
    std::vector<std::uint8_t> bytes;
    format::Trailer trailer;
    format::SealHeader seal;
};

// The one owner of the open document. An open or an unlock is built
// completely first (pictures decoded, memory had) and then taken over here
// in one step that cannot fail, so a refused or failed open leaves the view,
// the kept area, the flags and the path as they were.
class Document {
public:
    // Before any picture is opened the view is a white area of this size.
    Document(int viewWidth, int viewHeight, KeptAreaAllocator keptAreaAllocator = {});

    EditorState& state() { return state_; }
    const EditorState& state() const { return state_; }

    // Picture1's persistent image: what is shown and what gets saved.
    const DibImage& view() const { return view_; }
    const KeptArea& keptArea() const { return kept_; }
    const LockedFile& lockedFile() const { return lockedFile_; }

    // A plain picture opened from `path`: no covered area. `untouched`, when
    // given, makes the picture's pixels again (the JPEG it was decoded from).
    void takePlainPicture(DibImage picture, std::wstring path,
                          std::shared_ptr<const UntouchedPicture> untouched = {}) noexcept;
    // A stored-area file of the open kind, with the untouched pixels of
    // `area` in `kept`.
    void takeStoredArea(DibImage picture, const Rect& area, std::unique_ptr<KeptPixels> kept,
                        std::wstring path) noexcept;
    // A stored-area file of the locked kind: the area stays in the file.
    void takeLockedArea(DibImage picture, LockedFile file, std::wstring path) noexcept;
    // The locked area, unlocked with `password`: Picture2 takes its pixels,
    // and the document remembers that its file is locked.
    void takeUnlockedArea(std::unique_ptr<KeptPixels> kept, format::SecretBytes password) noexcept;
    // The view was written to `path`, which Save writes from now on.
    void saved(std::wstring path) noexcept;

    // Whether the file the document came from or was last saved to is
    // password-locked (and unlocked here): Save then locks it again, with
    // the password held below for as long as the document stays open.
    bool fileLocked() const { return !lockPassword_.empty(); }
    // The password (UTF-8) of that file; empty when it is not locked.
    const format::SecretBytes& lockPassword() const { return lockPassword_; }
    // The file was written locked with `password`, or openly (empty).
    void lockedWith(format::SecretBytes password) noexcept { lockPassword_ = std::move(password); }

    MosaicOutcome runMosaicCommand(std::wstring_view blockSizeText);
    // Restore of an unlocked area (a locked one must be unlocked first).
    void restoreArea();

private:
    void takeView(DibImage picture, std::wstring path) noexcept;

    EditorState state_;
    DibImage view_;
    KeptArea kept_;
    LockedFile lockedFile_;
    format::SecretBytes lockPassword_;
};

}  // namespace pixora::win
