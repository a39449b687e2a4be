/*
 * Tests how each editor event changes which commands are enabled. Five-character strings of 0 and
 * 1 stand for the command states in command index order. states builds such a set and bitsOf reads
 * it back, so every table row and expectation stays one short line.
 */
#include "pixora/command_states.h"

#include <gtest/gtest.h>

#include <string>

namespace pixora {
namespace {

// "R S M A P": Restore, Save, Mosaic, Save As, Save with password; 1 = on.
CommandStates states(const std::string& bits) {
    CommandStates s;
    // Reads one character per command index, so each string must be at least kCommandCount
    // characters long.
    for (std::size_t i = 0; i < kCommandCount; ++i) s.set(static_cast<Command>(i), bits[i] == '1');
    return s;
}

std::string bitsOf(const CommandStates& s) {
    std::string bits;
    for (std::size_t i = 0; i < kCommandCount; ++i) bits += s.isEnabled(static_cast<Command>(i)) ? '1' : '0';
    return bits;
}

struct Transition {
    EditorEvent event;
    std::string fromAllOff;
    std::string fromAllOn;
};

void PrintTo(const Transition& t, std::ostream* os) { *os << "event" << static_cast<int>(t.event); }

class StateTable : public ::testing::TestWithParam<Transition> {};

// Starting once from all commands off and once from all on shows which
// commands the event sets and which it leaves as they were.
TEST_P(StateTable, SetsTheListedCommandsAndKeepsTheOthers) {
    const Transition& t = GetParam();
    // A command whose result differs between the two starts is left as it was. For AreaRestored,
    // "01011" and "01111" mean Restore goes off, Save, Save As and Save with password go on, and
    // Mosaic is kept.
    EXPECT_EQ(bitsOf(states("00000").after(t.event)), t.fromAllOff);
    EXPECT_EQ(bitsOf(states("11111").after(t.event)), t.fromAllOn);
}

INSTANTIATE_TEST_SUITE_P(Table, StateTable,
                         ::testing::Values(Transition{EditorEvent::Start, "00000", "00000"},
                                           Transition{EditorEvent::PlainPictureOpened, "00011", "00011"},
                                           Transition{EditorEvent::StoredAreaOpened, "10000", "10000"},
                                           Transition{EditorEvent::SelectionFinished, "00100", "11111"},
                                           Transition{EditorEvent::MosaicApplied, "11000", "11111"},
                                           Transition{EditorEvent::AreaRestored, "01011", "01111"},
                                           Transition{EditorEvent::SaveTargetChosen, "01000", "11111"}));

// Events chain through after. The finished selection adds Mosaic to the two commands a plain
// picture enabled, and the mosaic then adds Restore and Save, giving all five.
TEST(StateTable, AUsersSessionWalksThroughTheExpectedStates) {
    CommandStates s = CommandStates{}.after(EditorEvent::Start);
    EXPECT_EQ(bitsOf(s), "00000");
    s = s.after(EditorEvent::PlainPictureOpened);
    EXPECT_EQ(bitsOf(s), "00011");
    s = s.after(EditorEvent::SelectionFinished);
    EXPECT_EQ(bitsOf(s), "00111");
    s = s.after(EditorEvent::MosaicApplied);
    EXPECT_EQ(bitsOf(s), "11111");
    s = s.after(EditorEvent::AreaRestored);
    EXPECT_EQ(bitsOf(s), "01111");
    s = s.after(EditorEvent::StoredAreaOpened);
    EXPECT_EQ(bitsOf(s), "10000");
}

}  // namespace
}  // namespace pixora
