#include "pixora/editor_state.h"

#include "pixora/mosaic.h"
#include "pixora/settings_values.h"

namespace pixora {

MosaicOutcome runMosaicCommand(EditorState& state, const ImageView& view, KeptArea& kept,
                               std::wstring_view blockSizeText) {
    if (!isValidBlockSize(blockSizeText)) return MosaicOutcome::BlockSizeRefused;
    const MosaicOutcome outcome = applyMosaic(state, view, kept, blockSize(blockSizeText));
    state.record(EditorEvent::MosaicApplied);
    return outcome;
}

MosaicOutcome applyMosaic(EditorState& state, const ImageView& view, KeptArea& kept, int block) {
    if (state.selection.isAllZero()) return MosaicOutcome::NothingSelected;

    // A drag still under way may reach past the picture; only pixels of the
    // picture can be kept and covered. The new area is kept first: the one
    // step that can run out of memory comes before anything changes.
    const Rect target = clipToImage(state.selection.rect(), view.width, view.height);
    const Rect previous = state.area;
    const Rect covered = state.mosaicApplied ? previous : Rect{};
    kept.keepNext(view, target, covered);
    try {
        // Put the previously covered area back before the new one is covered.
        if (!covered.isEmpty()) kept.putBack(view, covered.x, covered.y);
    } catch (...) {
        kept.dropNext();
        throw;
    }
    kept.commitNext();
    state.mosaicApplied = true;

    fillMosaic(view, target, block);
    state.area = target;
    state.unsavedChanges = true;
    return MosaicOutcome::Covered;
}

void restoreArea(EditorState& state, const ImageView& view, KeptArea& kept) {
    const Rect a = state.area;
    kept.putBack(view, a.x, a.y);
    state.mosaicApplied = false;
    state.unsavedChanges = true;
    state.record(EditorEvent::AreaRestored);
}

}  // namespace pixora
