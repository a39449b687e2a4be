#pragma once
// Which picture commands are available: the editor's state table. Open,
// options, help, home page, about and exit are always available and are not
// listed here.
#include <array>
#include <cstddef>

namespace pixora {

enum class Command : std::size_t { Restore, Save, Mosaic, SaveAs, SaveWithPassword };
inline constexpr std::size_t kCommandCount = 5;

enum class EditorEvent {
    Start,
    PlainPictureOpened,
    StoredAreaOpened,   // a stored-area file of either kind
    SelectionFinished,  // mouse released after a selection drag
    MosaicApplied,
    AreaRestored,
    SaveTargetChosen,  // a target chosen in Save As or Save with password
};

class CommandStates {
public:
    bool isEnabled(Command c) const { return enabled_[static_cast<std::size_t>(c)]; }
    void set(Command c, bool on) { enabled_[static_cast<std::size_t>(c)] = on; }

    // The states after `event`: the table switches some commands on or off
    // and leaves the others as they were.
    CommandStates after(EditorEvent event) const;

    friend bool operator==(const CommandStates& a, const CommandStates& b) { return a.enabled_ == b.enabled_; }
    friend bool operator!=(const CommandStates& a, const CommandStates& b) { return !(a == b); }

private:
    std::array<bool, kCommandCount> enabled_{};
};

}  // namespace pixora
