/*
 * Checks, through parameter tables, how settings text becomes numbers: the number at the start of
 * a text, rounding halves to the even neighbour, and the accepted ranges and rounded results of
 * block size and quality. Each table entry runs as its own gtest case.
 */
#include "pixora/settings_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace pixora {
namespace {

struct NumberCase {
    std::wstring text;
    double value;
};

// gtest uses this overload when it prints a failing case, so the case shows up as its input text.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumber, ReadsTheNumberAtTheStart) { EXPECT_DOUBLE_EQ(leadingNumber(GetParam().text), GetParam().value); }

// Leading blanks are skipped and reading stops where the number ends ("7 8" gives 7, "40px" gives
// 40). Text with no leading number gives 0, and 400 nines stop at the largest finite double rather
// than becoming infinity.
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumber,
                         ::testing::Values(NumberCase{L"16", 16}, NumberCase{L" 8", 8}, NumberCase{L"\t 24", 24},
                                           NumberCase{L"2.5", 2.5}, NumberCase{L"63.5", 63.5}, NumberCase{L"40px", 40},
                                           NumberCase{L"7 8", 7}, NumberCase{L"abc", 0}, NumberCase{L"", 0},
                                           NumberCase{L"   ", 0}, NumberCase{L"-5", -5}, NumberCase{L"+3", 3},
                                           NumberCase{L".5", 0.5}, NumberCase{L"07", 7}, NumberCase{L"x16", 0},
                                           NumberCase{L"-", 0}, NumberCase{L".", 0}, NumberCase{L"\u5341", 0},
                                           NumberCase{std::wstring(400, L'9'), 1.7976931348623157e308}));

struct RoundCase {
    double value;
    int rounded;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.value); }

class RoundHalfEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
    EXPECT_EQ(roundHalfEven(GetParam().value), GetParam().rounded);
}

// Exact halves go to the even integer for either sign (2.5 to 2, 3.5 to 4, -3.5 to -4). Other
// values go to the nearer integer, and values beyond int stop at INT_MAX or INT_MIN.
INSTANTIATE_TEST_SUITE_P(Table, RoundHalfEven,
                         ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{63.5, 64}, RoundCase{0.5, 0},
                                           RoundCase{1.5, 2}, RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                                           RoundCase{-2.5, -2}, RoundCase{-3.5, -4}, RoundCase{-0.4, 0},
                                           RoundCase{7, 7}, RoundCase{1e300, INT_MAX}, RoundCase{-1e300, INT_MIN}));

struct BlockCase {
    std::wstring text;
    bool accepted;
    int size;  // the rounded size the mosaic uses, when accepted
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class BlockSizeText : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockSizeText, IsAcceptedWithin2To64AndRounded) {
    const BlockCase& c = GetParam();
    EXPECT_EQ(isValidBlockSize(c.text), c.accepted);
    // blockSize is checked only for accepted text, so the size given for a refused case is never
    // compared.
    if (c.accepted) {
        EXPECT_EQ(blockSize(c.text), c.size);
    }
}

// The range test uses the number before rounding: 1.99 and 64.4 are refused even though they would
// round into 2..64. Accepted 2.5 rounds to 2 and 63.5 rounds to 64.
INSTANTIATE_TEST_SUITE_P(Table, BlockSizeText,
                         ::testing::Values(BlockCase{L"1", false, 0}, BlockCase{L"0", false, 0},
                                           BlockCase{L"65", false, 0}, BlockCase{L"abc", false, 0},
                                           BlockCase{L"1.99", false, 0}, BlockCase{L"64.4", false, 0},
                                           BlockCase{L"64", true, 64}, BlockCase{L"2", true, 2},
                                           BlockCase{L" 8", true, 8}, BlockCase{L"2.5", true, 2},
                                           BlockCase{L"63.5", true, 64}, BlockCase{L"40", true, 40},
                                           BlockCase{L"16 px", true, 16}));

struct QualityCase {
    std::wstring text;
    bool accepted;
    int jpeg;
};

void PrintTo(const QualityCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class QualityText : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityText, IsAcceptedWithin1To10AndScaledTo55To100) {
    const QualityCase& c = GetParam();
    EXPECT_EQ(isValidQuality(c.text), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(jpegQuality(c.text), c.jpeg);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, QualityText,
                         ::testing::Values(QualityCase{L"1", true, 55}, QualityCase{L"7", true, 85},
                                           QualityCase{L"10", true, 100}, QualityCase{L"7.5", true, 88},
                                           QualityCase{L"7.3", true, 86}, QualityCase{L"0", false, 0},
                                           QualityCase{L"11", false, 0}, QualityCase{L"", false, 0},
                                           QualityCase{L"10.5", false, 0}));

}  // namespace
}  // namespace pixora
