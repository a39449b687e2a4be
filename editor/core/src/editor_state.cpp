#include "pixora/editor_state.h"

#include "pixora/mosaic.h"
#include "pixora/settings_values.h"

namespace pixora {

MosaicOutcome runMosaicCommand(EditorState& state, const ImageView& view, KeptAreaStore& kept,
                               std::wstring_view blockSizeText) {
    if (!isValidBlockSize(blockSizeText)) return MosaicOutcome::BlockSizeRefused;
    const MosaicOutcome outcome = applyMosaic(state, view, kept, blockSize(blockSizeText));
    state.record(EditorEvent::MosaicApplied);
    return outcome;
}

MosaicOutcome applyMosaic(EditorState& state, const ImageView& view, KeptAreaStore& kept, int block) {
    if (state.selection.isAllZero()) return MosaicOutcome::NothingSelected;

    // A drag still under way may reach past the picture; only pixels of the
    // picture can be kept and covered. The room for them is had first: the
    // one step that can fail comes before anything changes.
    const Rect target = clipToImage(state.selection.rect(), view.width, view.height);
    const ImageView keep = kept.prepareNext(target.w, target.h);
    state.mosaicApplied = true;

    // Put the previously covered area back before anything else is read.
    const Rect previous = state.area;
    copyBlock(kept.pixels(), 0, 0, view, previous.x, previous.y, previous.w, previous.h);
    copyBlock(view, target.x, target.y, keep, 0, 0, target.w, target.h);
    kept.commitNext();

    fillMosaic(view, target, block);
    state.area = target;
    state.unsavedChanges = true;
    return MosaicOutcome::Covered;
}

void restoreArea(EditorState& state, const ImageView& view, KeptAreaStore& kept) {
    state.mosaicApplied = false;
    const Rect a = state.area;
    copyBlock(kept.pixels(), 0, 0, view, a.x, a.y, a.w, a.h);
    state.unsavedChanges = true;
    state.record(EditorEvent::AreaRestored);
}

}  // namespace pixora
