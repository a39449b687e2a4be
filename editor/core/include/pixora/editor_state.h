#pragma once
// The state of the one open document of the editor, shared by the picture
// view, the mosaic and restore commands and the file commands, and the two
// picture operations on it that need no platform: covering the selection with
// the mosaic and putting the untouched pixels back.
#include <string>
#include <string_view>

#include "pixora/command_states.h"
#include "pixora/geometry.h"
#include "pixora/kept_pixels.h"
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

enum class MosaicOutcome {
    BlockSizeRefused,  // the block-size text is outside 2 to 64: nothing changed
    NothingSelected,   // the selection is all zero: the caller beeps
    Covered,
};

// The Mosaic command: checks the block-size text, covers the selection of
// `view` and updates the state table. Restore and Save become available
// also when nothing was selected, as the command has always done.
MosaicOutcome runMosaicCommand(EditorState& state, const ImageView& view, KeptArea& kept,
                               std::wstring_view blockSizeText);

// Covers the current selection with cells of `block` pixels. The previous
// covered area is put back first, so the picture never carries more than one
// and a repeated mosaic starts again from the untouched pixels. A selection
// reaching past the picture is cut at the picture's edge. The new area is
// kept before the previous one is put back (reading the still covered part
// from the pixels kept for it), so when memory runs out std::bad_alloc
// leaves the state, the view and the kept pixels as they were.
MosaicOutcome applyMosaic(EditorState& state, const ImageView& view, KeptArea& kept, int block);

// Puts the kept pixels back into `view` and updates the state table. The
// caller must have unlocked a locked file first. std::bad_alloc, before any
// pixel is written, leaves everything as it was.
void restoreArea(EditorState& state, const ImageView& view, KeptArea& kept);

}  // namespace pixora
