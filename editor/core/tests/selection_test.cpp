/*
 * Tests the mouse selection functions over a whole press, move and release, checking the selection
 * and the band each step reports. A 200 x 100 view gives the edges used at release. Further tests
 * check that a press keeps the old size, and that a locked view or a missing press leaves
 * everything alone.
 */
#include "pixora/selection.h"
#include "rect_printer.h"

#include <gtest/gtest.h>

namespace pixora {
namespace {

constexpr int kViewW = 200;
constexpr int kViewH = 100;

// One drag: the press, move and release positions, with the rectangle expected after the move and
// after the release.
struct DragCase {
    const char* name;
    double downX, downY, moveX, moveY, upX, upY;
    Rect whileMoving;
    Rect afterRelease;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, GivesTheSelectionOfTheRules) {
    const DragCase& c = GetParam();
    Selection s;
    const SelectionChange down = pressMouse(s, c.downX, c.downY, false);
    ASSERT_TRUE(down.handled);
    EXPECT_TRUE(s.dragging);
    // A press reports a 1 x 1 band at the rounded point, whatever size the selection had.
    EXPECT_EQ(down.band, (Rect{s.selX, s.selY, 1, 1}));

    const SelectionChange move = moveMouse(s, c.moveX, c.moveY, false);
    ASSERT_TRUE(move.handled);
    EXPECT_EQ(s.rect(), c.whileMoving);
    EXPECT_EQ(move.band, c.whileMoving);

    const SelectionChange up = releaseMouse(s, c.upX, c.upY, kViewW, kViewH, false);
    ASSERT_TRUE(up.handled);
    EXPECT_TRUE(up.finished);
    EXPECT_FALSE(s.dragging);
    EXPECT_EQ(s.rect(), c.afterRelease);
    EXPECT_EQ(up.band, c.afterRelease);
}

// Sizes are pointer minus origin, rounded half to even and at least 0. In halves_round_to_even,
// 2.5 and 3.5 round to 2 and 4, so the width 12.5 - 2 = 10.5 gives 10 and the height 13.5 - 4 =
// 9.5 gives 10. Only the release cuts at the edges, as 200 - 150 = 50 and 100 - 60 = 40.
INSTANTIATE_TEST_SUITE_P(
        Table, Drag,
        ::testing::Values(
                DragCase{"down_right", 10, 20, 50, 60, 70, 80, {10, 20, 40, 40}, {10, 20, 60, 60}},
                DragCase{"up_left_gives_zero", 50, 50, 10, 10, 20, 30, {50, 50, 0, 0}, {50, 50, 0, 0}},
                DragCase{"click_without_moving", 30, 40, 30, 40, 30, 40, {30, 40, 0, 0}, {30, 40, 0, 0}},
                // While dragging the band may reach past the edges; the release cuts
                // the selection so that it ends exactly at the edge.
                DragCase{"release_beyond_right_and_bottom",
                         150,
                         60,
                         400,
                         300,
                         400,
                         300,
                         {150, 60, 250, 240},
                         {150, 60, 50, 40}},
                DragCase{"release_exactly_at_the_edge",
                         150,
                         60,
                         200,
                         100,
                         200,
                         100,
                         {150, 60, 50, 40},
                         {150, 60, 50, 40}},
                DragCase{"release_beyond_left_and_top", 20, 20, -30, -40, -30, -40, {20, 20, 0, 0}, {20, 20, 0, 0}},
                DragCase{"halves_round_to_even", 2.5, 3.5, 12.5, 13.5, 12.5, 13.5, {2, 4, 10, 10}, {2, 4, 10, 10}},
                DragCase{"pressed_at_the_origin", 0, 0, 5, 5, 6, 7, {0, 0, 5, 5}, {0, 0, 6, 7}}),
        [](const ::testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

TEST(Selection, PressKeepsThePreviousSizeUntilTheFirstMove) {
    // The fields run x, y, width, height, dragging, as the expected rectangle shows.
    Selection s{5, 5, 30, 40, false};
    pressMouse(s, 60, 70, false);
    EXPECT_EQ(s.rect(), (Rect{60, 70, 30, 40}));
}

TEST(Selection, LockedViewIgnoresPressMoveAndRelease) {
    Selection s{5, 6, 7, 8, false};
    const Selection before = s;
    EXPECT_FALSE(pressMouse(s, 50, 50, true).handled);
    EXPECT_FALSE(s.dragging);
    // dragging is set by hand because a locked press never starts a drag.
    s.dragging = true;  // even with a drag under way
    EXPECT_FALSE(moveMouse(s, 90, 90, true).handled);
    EXPECT_FALSE(releaseMouse(s, 90, 90, kViewW, kViewH, true).handled);
    EXPECT_EQ(s.rect(), before.rect());
    EXPECT_TRUE(s.dragging);
}

// Without a press dragging is false, so both calls return an unhandled, unfinished change and keep
// the rectangle.
TEST(Selection, MoveAndReleaseWithoutAPressDoNothing) {
    Selection s{5, 6, 7, 8, false};
    EXPECT_FALSE(moveMouse(s, 90, 90, false).handled);
    const SelectionChange up = releaseMouse(s, 90, 90, kViewW, kViewH, false);
    EXPECT_FALSE(up.handled);
    EXPECT_FALSE(up.finished);
    EXPECT_EQ(s.rect(), (Rect{5, 6, 7, 8}));
}

}  // namespace
}  // namespace pixora
