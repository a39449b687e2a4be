#pragma once
// The state of the one open document of the editor, shared by the picture
// view, the mosaic and restore commands and the file commands, and the two
// picture operations on it that need no platform: covering the selection with
// the mosaic and putting the untouched pixels back.
#include <string>
#include <string_view>

#include "pixora/command_states.h"
#include "pixora/geometry.h"
#include "pixora/selection.h"

namespace pixora {

struct EditorState {
    Selection selection;          // SelX, SelY, SelW, SelH, Dragging
    Rect area;                    // AreaX, AreaY, AreaW, AreaH: the kept area
    bool mosaicApplied = false;   // the view carries a covered area
    bool locked = false;          // a password-locked file is open; the kept
                                  // pixels are then only in the file
    bool unsavedChanges = false;  // a mosaic applied or restored since the
                                  // last open or save
    std::wstring currentPath;     // the picture file; empty when there is none
    std::wstring workFolder;      // the temporary folder, where each save
                                  // makes work files of its own
    CommandStates commands = CommandStates{}.after(EditorEvent::Start);

    void record(EditorEvent event) { commands = commands.after(event); }
};

// Holds the untouched pixels of the kept area (the hidden picture box of the
// editor). The Windows build keeps them in a DIB section so that the JPEG
// writer can read them through a device context.
class KeptAreaStore {
public:
    virtual ~KeptAreaStore() = default;
    // The pixels held now (possibly an empty view).
    virtual ImageView pixels() = 0;
    // Makes room for the next w x h area beside the pixels held now, which
    // stay until commitNext(). Throws std::bad_alloc when there is no room;
    // nothing has changed then.
    virtual ImageView prepareNext(int w, int h) = 0;
    // The prepared area becomes the one held; the previous pixels are
    // dropped. Cannot fail.
    virtual void commitNext() noexcept = 0;
};

enum class MosaicOutcome {
    BlockSizeRefused,  // the block-size text is outside 2 to 64: nothing changed
    NothingSelected,   // the selection is all zero: the caller beeps
    Covered,
};

// The Mosaic command: checks the block-size text, covers the selection of
// `view` and updates the state table. Restore and Save become available
// also when nothing was selected, as the command has always done.
MosaicOutcome runMosaicCommand(EditorState& state, const ImageView& view, KeptAreaStore& kept,
                               std::wstring_view blockSizeText);

// Covers the current selection with cells of `block` pixels. The previous
// covered area is put back first, so the picture never carries more than one
// and a repeated mosaic starts again from the untouched pixels. A selection
// reaching past the picture is cut at the picture's edge. When the room for
// the kept pixels cannot be had, std::bad_alloc leaves the state, the view
// and the kept pixels as they were.
MosaicOutcome applyMosaic(EditorState& state, const ImageView& view, KeptAreaStore& kept, int block);

// Puts the kept pixels back into `view` and updates the state table. The
// caller must have unlocked a locked file first.
void restoreArea(EditorState& state, const ImageView& view, KeptAreaStore& kept);

}  // namespace pixora
