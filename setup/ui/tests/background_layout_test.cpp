#include "ui/background_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

using namespace background;

namespace {

// The colour each row of a width-1 rendering gets when the fills are
// painted in order and clipped to `height` rows.
std::vector<Colour> Rows(const std::vector<Fill>& fills, int height) {
  std::vector<Colour> rows(static_cast<std::size_t>(height), 0xDEADBEEF);
  for (const Fill& fill : fills)
    for (int y = fill.y; y < fill.y + fill.height; ++y)
      if (y >= 0 && y < height) rows[static_cast<std::size_t>(y)] = fill.colour;
  return rows;
}

}  // namespace

TEST(BackgroundColour, BytesAreRedGreenBlueFromTheLowestUp) {
  EXPECT_EQ(Red(0x0000FF), 255);
  EXPECT_EQ(Blue(0xFF0000), 255);
  EXPECT_EQ(MakeColour(1, 2, 3), 0x030201u);
}

TEST(BackgroundFill, PlainBackgroundIsOneFillOfTheFromColour) {
  const auto fills = Background(640, 480, false, 0x0000FF, 0xFF0000);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].x, 0);
  EXPECT_EQ(fills[0].y, 0);
  EXPECT_EQ(fills[0].width, 640);
  EXPECT_EQ(fills[0].height, 480);
  EXPECT_EQ(fills[0].colour, 0x0000FFu);
}

// A 1000-row client area: rows 0-374 plain, then bands of 2 rows over the
// rest, following from - (from - to) * d^2 / 625^2.
TEST(BackgroundFill, ThousandRowsArePlainTo374ThenBandsOfTwo) {
  const Colour from = MakeColour(255, 0, 100);
  const Colour to = MakeColour(0, 255, 100);
  const auto rows = Rows(Background(10, 1000, true, from, to), 1000);
  for (int y = 0; y <= 374; ++y) ASSERT_EQ(rows[y], from) << "row " << y;
  for (int y = 375; y < 1000; y += 2) {
    const int d = y - 375;
    const int red = 255 - 255 * d * d / (625 * 625);
    const int green = 0 - (0 - 255) * d * d / (625 * 625);
    ASSERT_EQ(rows[y], MakeColour(red, green, 100)) << "row " << y;
    if (y + 1 < 1000) {
      ASSERT_EQ(rows[y + 1], rows[y]) << "band at row " << y;
    }
  }
  EXPECT_EQ(rows[375], from);
  // The square law: a quarter of the way down is a sixteenth of the change.
  EXPECT_EQ(Red(rows[375 + 156]), 255 - 255 * 156 * 156 / 390625);
  // The last band is close to, but not quite, the end colour.
  EXPECT_EQ(rows[999], MakeColour(1, 254, 100));
}

TEST(BackgroundFill, GradientStepsAreAtLeastOneRow) {
  const auto fills = Gradient(0, 0, 5, 60, 0x000000, 0xFFFFFF);
  // 50 gradient rows, one band each, after the plain top of 10 rows.
  ASSERT_EQ(fills.size(), 51u);
  EXPECT_EQ(fills[0].height, 10);
  for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_EQ(fills[i].height, 1);
}

TEST(BackgroundFill, DegenerateHeightsGiveNoBands) {
  for (int height : {0, 1}) {
    const auto fills = Gradient(0, 0, 5, height, 0x102030, 0xFFFFFF);
    ASSERT_EQ(fills.size(), 1u) << height;
    EXPECT_EQ(fills[0].colour, 0x102030u);
  }
}

// Where a 32-bit product would overflow (span above about 2900 rows) the
// colours still run monotonically from the start to near the end colour.
TEST(BackgroundFill, TallGradientsDoNotOverflow) {
  const Colour from = MakeColour(255, 255, 255);
  const Colour to = MakeColour(0, 0, 0);
  for (int height : {4000, 60000}) {
    const auto fills = Gradient(0, 0, 1, height, from, to);
    int previous = 256;
    for (std::size_t i = 1; i < fills.size(); ++i) {
      const int red = Red(fills[i].colour);
      ASSERT_LE(red, previous) << "height " << height << " band " << i;
      ASSERT_GE(red, 0);
      previous = red;
    }
    EXPECT_EQ(fills[1].colour, from);
    EXPECT_LE(previous, 2) << height;
  }
  const std::int64_t span = 60000LL * 5 / 6;
  EXPECT_EQ(Red(BandColour(from, to, span / 2, span)), 255 - 255 / 4);
}

struct PlaceCase {
  Line line;
  char alignment;
  Placement expected;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
  static const char* const lines[] = {"heading", "subheading", "footer"};
  *out << lines[static_cast<int>(c.line)] << " with alignment '" << (c.alignment ? c.alignment : '0') << "'";
}

class BackgroundPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(BackgroundPlace, LineStandsWhereItsAlignmentSays) {
  const PlaceCase& c = GetParam();
  const Placement p = Place(c.line, AlignmentOf(c.alignment), 801, 600, 37);
  EXPECT_EQ(p.x, c.expected.x);
  EXPECT_EQ(p.y, c.expected.y);
  EXPECT_EQ(p.align, c.expected.align);
  EXPECT_EQ(p.bottom, c.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundPlace,
                         testing::Values(PlaceCase{Line::Heading, '1', {400, 10, Align::Centre, false}},
                                         PlaceCase{Line::Heading, '2', {781, 10, Align::Right, false}},
                                         PlaceCase{Line::Heading, '0', {20, 10, Align::Left, false}},
                                         PlaceCase{Line::Heading, '\0', {20, 10, Align::Left, false}},
                                         PlaceCase{Line::Subheading, '1', {400, 57, Align::Centre, false}},
                                         PlaceCase{Line::Subheading, 'x', {20, 57, Align::Left, false}},
                                         PlaceCase{Line::Footer, '2', {781, 590, Align::Right, true}},
                                         PlaceCase{Line::Footer, '3', {20, 590, Align::Left, true}}));
