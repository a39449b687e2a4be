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

// Kept pixels in plain memory, as the hidden picture box holds them.
class MemoryKeptArea : public KeptAreaStore {
public:
    ImageView pixels() override { return ImageView{pixels_.data(), w_, h_, w_}; }
    ImageView prepareNext(int w, int h) override {
        if (static_cast<long long>(w) * h > roomLimit) throw std::bad_alloc();
        nextW_ = w;
        nextH_ = h;
        next_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xDEADBEEFu);
        return ImageView{next_.data(), w, h, w};
    }
    void commitNext() noexcept override {
        pixels_.swap(next_);
        next_.clear();
        w_ = nextW_;
        h_ = nextH_;
    }

    // Areas of more pixels than this find no room, as when memory runs out.
    long long roomLimit = 1LL << 40;

private:
    int w_ = 0, h_ = 0, nextW_ = 0, nextH_ = 0;
    std::vector<std::uint32_t> pixels_, next_;
};

class MosaicCommand : public ::testing::Test {
protected:
    MosaicCommand() : picture(120, 90, 11), original(picture) {}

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
    MemoryKeptArea kept;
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
    const ImageView k = kept.pixels();
    ASSERT_EQ(k.width, 33);
    ASSERT_EQ(k.height, 17);
    EXPECT_EQ(k.at(0, 0), original.at(10, 20));
    EXPECT_EQ(k.at(32, 16), original.at(42, 36));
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

    kept.roomLimit = 33 * 17;
    select({40, 30, 50, 40});
    EXPECT_THROW(mosaic(L"16"), std::bad_alloc);
    EXPECT_EQ(picture.pixels(), firstMosaic);
    EXPECT_EQ(state.area, (Rect{10, 20, 33, 17}));
    EXPECT_TRUE(state.mosaicApplied);
    EXPECT_EQ(state.commands, commandsBefore);
    ASSERT_EQ(kept.pixels().width, 33);

    restoreArea(state, picture.view(), kept);
    EXPECT_EQ(picture.pixels(), original.pixels());
}

TEST_F(MosaicCommand, NoRoomForAFirstAreaLeavesThePictureUntouched) {
    state.record(EditorEvent::PlainPictureOpened);
    const CommandStates commandsBefore = state.commands;
    kept.roomLimit = 0;
    select({10, 20, 33, 17});
    EXPECT_THROW(mosaic(L"8"), std::bad_alloc);
    EXPECT_EQ(picture.pixels(), original.pixels());
    EXPECT_FALSE(state.mosaicApplied);
    EXPECT_FALSE(state.unsavedChanges);
    EXPECT_EQ(state.commands, commandsBefore);
}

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
    mosaic(L"16");
    EXPECT_EQ(picture.pixels(), expectedMosaic({7, 3, 61, 45}, 16));
}

TEST_F(MosaicCommand, CoveringASecondRectanglePutsTheFirstBack) {
    select({0, 0, 30, 30});
    mosaic(L"8");
    select({60, 40, 40, 30});
    mosaic(L"8");
    EXPECT_EQ(picture.pixels(), expectedMosaic({60, 40, 40, 30}, 8));
    restoreArea(state, picture.view(), kept);
    EXPECT_EQ(picture.pixels(), original.pixels());
}

TEST_F(MosaicCommand, MosaicAfterRestoreCopiesTheSamePixelsBackHarmlessly) {
    select({10, 10, 20, 20});
    mosaic(L"4");
    restoreArea(state, picture.view(), kept);
    select({50, 50, 10, 10});
    mosaic(L"2");
    EXPECT_EQ(picture.pixels(), expectedMosaic({50, 50, 10, 10}, 2));
}

TEST_F(MosaicCommand, RefusedBlockSizesChangeNothing) {
    select({10, 10, 20, 20});
    const CommandStates before = state.commands;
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

TEST_P(AcceptedBlockSize, UsesTheRoundedValue) {
    select({3, 4, 100, 70});
    EXPECT_EQ(mosaic(GetParam().text), MosaicOutcome::Covered);
    EXPECT_EQ(picture.pixels(), expectedMosaic({3, 4, 100, 70}, GetParam().cells));
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedBlockSize,
                         ::testing::Values(BlockText{L"2", 2}, BlockText{L"64", 64}, BlockText{L" 8", 8},
                                           BlockText{L"2.5", 2}, BlockText{L"63.5", 64}, BlockText{L"40", 40}));

TEST_F(MosaicCommand, AnAllZeroSelectionOnlyBeepsYetEnablesRestoreAndSave) {
    state.record(EditorEvent::PlainPictureOpened);
    EXPECT_EQ(mosaic(L"16"), MosaicOutcome::NothingSelected);
    EXPECT_EQ(picture.pixels(), original.pixels());
    EXPECT_FALSE(state.mosaicApplied);
    EXPECT_TRUE(state.commands.isEnabled(Command::Restore));
    EXPECT_TRUE(state.commands.isEnabled(Command::Save));
}

TEST_F(MosaicCommand, AnEmptySelectionAwayFromTheOriginIsAcceptedAndDrawsNothing) {
    select({40, 30, 0, 12});
    EXPECT_EQ(mosaic(L"16"), MosaicOutcome::Covered);
    EXPECT_EQ(picture.pixels(), original.pixels());
    EXPECT_TRUE(state.mosaicApplied);
    EXPECT_EQ(state.area, (Rect{40, 30, 0, 12}));
}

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
