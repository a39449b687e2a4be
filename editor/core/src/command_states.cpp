#include "pixora/command_states.h"

namespace pixora {

namespace {

enum Change : char { Keep, Off, On };

struct Row {
    EditorEvent event;
    // In the order of Command: Restore, Save, Mosaic, SaveAs, SaveWithPassword.
    std::array<Change, kCommandCount> changes;
};

// One row per event. A failed Open, a stored-area file refused for its
// version and Save itself are not events: they leave every command as it was.
constexpr Row kTable[] = {
        {EditorEvent::Start, {Off, Off, Off, Off, Off}},
        {EditorEvent::PlainPictureOpened, {Off, Off, Off, On, On}},
        {EditorEvent::StoredAreaOpened, {On, Off, Off, Off, Off}},
        {EditorEvent::SelectionFinished, {Keep, Keep, On, Keep, Keep}},
        {EditorEvent::MosaicApplied, {On, On, Keep, Keep, Keep}},
        {EditorEvent::AreaRestored, {Off, On, Keep, On, On}},
        {EditorEvent::SaveTargetChosen, {Keep, On, Keep, Keep, Keep}},
};

}  // namespace

CommandStates CommandStates::after(EditorEvent event) const {
    CommandStates next = *this;
    for (const Row& row : kTable) {
        if (row.event != event) continue;
        for (std::size_t i = 0; i < kCommandCount; ++i) {
            if (row.changes[i] != Keep) next.enabled_[i] = row.changes[i] == On;
        }
    }
    return next;
}

}  // namespace pixora
