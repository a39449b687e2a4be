/*
 * Tests the mosaic command against the editor state: the picture, the kept pixels of the covered
 * area, the recorded area and the enabled commands. The fixture builds a picture and a reference
 * of it and sets the selection directly. It runs runMosaicCommand with a kept area whose room can
 * be limited, so a memory shortage can be simulated. Expected pictures are always computed by
 * fillMosaic from the untouched reference. That shows each mosaic starts from the original pixels
 * and that restoreArea puts them back.
 */
#include "pixora/editor_state.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "pixora/mosaic.h"
#include "test_image.h"
#include "rect_printer.h"

namespace pixora {
namespace {

using test::TestImage;

// The editor's kept area, with a limit on the areas it finds room for.
struct LimitedKeptArea : KeptArea {
    // The callback given to KeptArea receives a width and height and throws std::bad_alloc when
    // their product exceeds roomLimit. The product is taken in long long so that large areas
    // cannot overflow int.
    LimitedKeptArea()
        : KeptArea([this](int w, int h) {
              if (static_cast<long long>(w) * h > roomLimit) throw std::bad_alloc();
          }) {}
    // The pixels held, read back whole.
    std::vector<std::uint32_t> pixels() const {
        const KeptPixels* p = held();
        if (!p) return {};
        std::vector<std::uint32_t> out(static_cast<std::size_t>(p->width()) * p->height());
        // Reads every held row into a packed buffer whose row stride equals the width.
        p->readRows(0, p->height(), ImageView{out.data(), p->width(), p->height(), p->width()});
        return out;
    }
    int width() const { return held() ? held()->width() : 0; }

    // Areas of more pixels than this find no room, as when memory runs out.
    long long roomLimit = 1LL << 40;
};

class MosaicCommand : public ::testing::Test {
protected:
    // original is declared after picture, so it is initialised from an already built picture and
    // serves as the untouched reference.
    MosaicCommand() : picture(120, 90, 11), original(picture) {}

    // Writes the selection fields directly, without the mouse rules, so tests can use any
    // rectangle, including one reaching past the picture.
    void select(Rect r) {
        state.selection.selX = r.x;
        state.selection.selY = r.y;
        state.selection.selW = r.w;
        state.selection.selH = r.h;
    }
    MosaicOutcome mosaic(const wchar_t* blockText) { return runMosaicCommand(state, picture.view(), kept, blockText); }
    std::vector<std::uint32_t> expectedMosaic(Rect r, int block) {
        TestImage expected = original;
        fillMosaic(expected.view(), r, block);
        return expected.pixels();
    }

    EditorState state;
    LimitedKeptArea kept;
    TestImage picture;
    const TestImage original;
};

TEST_F(MosaicCommand, CoversTheSelectionAndKeepsItsUntouchedPixels) {
    state.record(EditorEvent::PlainPictureOpened);
    select({10, 20, 33, 17});
    EXPECT_EQ(mosaic(L"8"), MosaicOutcome::Covered);
    EXPECT_EQ(picture.pixels(), expectedMosaic({10, 20, 33, 17}, 8));
    EXPECT_TRUE(state.mosaicApplied);
    EXPECT_EQ(state.area, (Rect{10, 20, 33, 17}));
    const std::vector<std::uint32_t> k = kept.pixels();
    ASSERT_EQ(kept.width(), 33);
    ASSERT_EQ(k.size(), 33u * 17u);
    // The kept pixels are the 33 x 17 area of the original, row by row: the first is at 10,20 and
    // the last at 10 + 32, 20 + 16.
    EXPECT_EQ(k.front(), original.at(10, 20));
    EXPECT_EQ(k.back(), original.at(42, 36));
    EXPECT_TRUE(state.commands.isEnabled(Command::Restore));
    EXPECT_TRUE(state.commands.isEnabled(Command::Save));
}

// Running out of memory for the kept pixels must not cost the picture: the
// covered area, the kept pixels and the state stay those of before, so that
// Restore still gives back the first area.
TEST_F(MosaicCommand, NoRoomForTheKeptPixelsChangesNothing) {
    state.record(EditorEvent::PlainPictureOpened);
    select({10, 20, 33, 17});
    ASSERT_EQ(mosaic(L"8"), MosaicOutcome::Covered);
    const std::vector<std::uint32_t> firstMosaic = picture.pixels();
    const CommandStates commandsBefore = state.commands;

    // 33 * 17 = 561 pixels: the area already held still fits, but the new 50 x 40 area needs 2000
    // and finds no room.
    kept.roomLimit = 33 * 17;
    select({40, 30, 50, 40});
    EXPECT_THROW(mosaic(L"16"), std::bad_alloc);
    EXPECT_EQ(picture.pixels(), firstMosaic);
    EXPECT_EQ(state.area, (Rect{10, 20, 33, 17}));
    EXPECT_TRUE(state.mosaicApplied);
    EXPECT_EQ(state.commands, commandsBefore);
    ASSERT_EQ(kept.width(), 33);

    // Restoring afterwards still gives the original picture, so the first area's kept pixels
    // outlived the failed command.
    restoreArea(state, picture.view(), kept);
    EXPECT_EQ(picture.pixels(), original.pixels());
}

TEST_F(MosaicCommand, NoRoomForAFirstAreaLeavesThePictureUntouched) {
    state.record(EditorEvent::PlainPictureOpened);
    const CommandStates commandsBefore = state.commands;
    // With no room at all even the first area fails, and unsavedChanges stays false.
    kept.roomLimit = 0;
    select({10, 20, 33, 17});
    EXPECT_THROW(mosaic(L"8"), std::bad_alloc);
    EXPECT_EQ(picture.pixels(), original.pixels());
    EXPECT_FALSE(state.mosaicApplied);
    EXPECT_FALSE(state.unsavedChanges);
    EXPECT_EQ(state.commands, commandsBefore);
}

// No event is recorded first. Restoring turns Restore off while every save command stays on.
TEST_F(MosaicCommand, RestoreRightAfterMosaicGivesBackTheExactPixels) {
    select({5, 6, 50, 40});
    mosaic(L"16");
    restoreArea(state, picture.view(), kept);
    EXPECT_EQ(picture.pixels(), original.pixels());
    EXPECT_FALSE(state.mosaicApplied);
    EXPECT_EQ(state.area, (Rect{5, 6, 50, 40}));  // kept for a later mosaic
    EXPECT_FALSE(state.commands.isEnabled(Command::Restore));
    EXPECT_TRUE(state.commands.isEnabled(Command::Save));
    EXPECT_TRUE(state.commands.isEnabled(Command::SaveAs));
    EXPECT_TRUE(state.commands.isEnabled(Command::SaveWithPassword));
}

TEST_F(MosaicCommand, ASecondMosaicOfTheSameSelectionStartsFromTheUntouchedPixels) {
    select({7, 3, 61, 45});
    mosaic(L"4");
    // The result equals the 16-pixel mosaic of the original, not of the 4-pixel mosaic, so the
    // command starts from the kept pixels rather than the covered picture.
    mosaic(L"16");
    EXPECT_EQ(picture.pixels(), expectedMosaic({7, 3, 61, 45}, 16));
}

TEST_F(MosaicCommand, CoveringASecondRectanglePutsTheFirstBack) {
    select({0, 0, 30, 30});
    mosaic(L"8");
    select({60, 40, 40, 30});
    mosaic(L"8");
    EXPECT_EQ(picture.pixels(), expectedMosaic({60, 40, 40, 30}, 8));
    // One restore brings back the whole original, so the first rectangle was already put back when
    // the second was covered.
    restoreArea(state, picture.view(), kept);
    EXPECT_EQ(picture.pixels(), original.pixels());
}

TEST_F(MosaicCommand, MosaicAfterRestoreCopiesTheSamePixelsBackHarmlessly) {
    select({10, 10, 20, 20});
    mosaic(L"4");
    restoreArea(state, picture.view(), kept);
    select({50, 50, 10, 10});
    // Restore has already put the first area back, so the result is just the 2-pixel mosaic of the
    // original.
    mosaic(L"2");
    EXPECT_EQ(picture.pixels(), expectedMosaic({50, 50, 10, 10}, 2));
}

TEST_F(MosaicCommand, RefusedBlockSizesChangeNothing) {
    select({10, 10, 20, 20});
    const CommandStates before = state.commands;
    // "abc" and the empty text parse as 0, and "1", "0" and "65" lie outside the accepted range.
    // None of them touches the picture, the flag or the commands.
    for (const wchar_t* text : {L"1", L"0", L"65", L"abc", L""}) {
        EXPECT_EQ(mosaic(text), MosaicOutcome::BlockSizeRefused) << static_cast<const void*>(text);
        EXPECT_EQ(picture.pixels(), original.pixels());
        EXPECT_FALSE(state.mosaicApplied);
        EXPECT_EQ(state.commands, before);
    }
}

struct BlockText {
    const wchar_t* text;
    int cells;
};

void PrintTo(const BlockText& c, std::ostream* os) { *os << ::testing::PrintToString(std::wstring(c.text)); }

class AcceptedBlockSize : public MosaicCommand, public ::testing::WithParamInterface<BlockText> {};

// The range is checked on the parsed value, and the size is then rounded half to even: "2.5" gives
// 2 and "63.5" gives 64. The leading blank of " 8" is skipped, and 40 has no fixed-size painter in
// fillMosaic.
TEST_P(AcceptedBlockSize, UsesTheRoundedValue) {
    select({3, 4, 100, 70});
    EXPECT_EQ(mosaic(GetParam().text), MosaicOutcome::Covered);
    EXPECT_EQ(picture.pixels(), expectedMosaic({3, 4, 100, 70}, GetParam().cells));
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedBlockSize,
                         ::testing::Values(BlockText{L"2", 2}, BlockText{L"64", 64}, BlockText{L" 8", 8},
                                           BlockText{L"2.5", 2}, BlockText{L"63.5", 64}, BlockText{L"40", 40}));

// Without select the selection stays as the fixture built it. The command reports NothingSelected
// and paints nothing, yet Restore and Save become enabled.
TEST_F(MosaicCommand, AnAllZeroSelectionOnlyBeepsYetEnablesRestoreAndSave) {
    state.record(EditorEvent::PlainPictureOpened);
    EXPECT_EQ(mosaic(L"16"), MosaicOutcome::NothingSelected);
    EXPECT_EQ(picture.pixels(), original.pixels());
    EXPECT_FALSE(state.mosaicApplied);
    EXPECT_TRUE(state.commands.isEnabled(Command::Restore));
    EXPECT_TRUE(state.commands.isEnabled(Command::Save));
}

// A zero width away from the origin still counts as a selection: the area is recorded and the flag
// set, but no pixel changes.
TEST_F(MosaicCommand, AnEmptySelectionAwayFromTheOriginIsAcceptedAndDrawsNothing) {
    select({40, 30, 0, 12});
    EXPECT_EQ(mosaic(L"16"), MosaicOutcome::Covered);
    EXPECT_EQ(picture.pixels(), original.pixels());
    EXPECT_TRUE(state.mosaicApplied);
    EXPECT_EQ(state.area, (Rect{40, 30, 0, 12}));
}

// In the 120 x 90 picture the area from 100,80 is cut to 20 x 10, and that cut area is what gets
// recorded, covered and restored.
TEST_F(MosaicCommand, ASelectionReachingPastThePictureIsCutAtItsEdge) {
    select({100, 80, 300, 300});  // a drag still under way
    EXPECT_EQ(mosaic(L"4"), MosaicOutcome::Covered);
    EXPECT_EQ(state.area, (Rect{100, 80, 20, 10}));
    EXPECT_EQ(picture.pixels(), expectedMosaic({100, 80, 20, 10}, 4));
    restoreArea(state, picture.view(), kept);
    EXPECT_EQ(picture.pixels(), original.pixels());
}

}  // namespace
}  // namespace pixora
