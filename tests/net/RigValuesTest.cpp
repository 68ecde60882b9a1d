// SPDX-License-Identifier: GPL-3.0-or-later
// Hz against the receiver's frequency text and ten-digit field; fractions against the bars.
#include "RigValues.h"

#include "FrequencyText.h"
#include "ReceiverReply.h"
#include "ReceiverWords.h"
#include "wire/Commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

// Checks the pure conversions between the protocol's values and the receiver's: Hz to MHz text and
// a ten-digit field, level fractions to bar steps, and mode names or list positions to modes.
// Tables supply the limits and rounding cases, and wherever a way back exists the result is
// converted back and compared with the start. No session or backend takes part.
struct FrequencyCase {
    const char* name;
    long long hz;
    std::string text;
    std::string field;  // empty: does not fit
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of its type.
void PrintTo(const FrequencyCase& c, std::ostream* os) { *os << c.name; }

class FrequencyConversion : public ::testing::TestWithParam<FrequencyCase> {};

// The text exists for every value, but the field is optional: value_or turns "does not fit" into
// the empty string the table uses. The way back from text is checked only where the field fits.
TEST_P(FrequencyConversion, TextAndFieldAndBack)
{
    const auto& c = GetParam();
    EXPECT_EQ(MHzText(c.hz), c.text);
    const auto field = cmd::FrequencyFieldOf(c.hz);
    EXPECT_EQ(field.value_or(""), c.field);
    if (!c.field.empty()) {
        EXPECT_EQ(rx::HzFromFrequencyText(c.text), c.hz);
    }
}

// 9,999,999,999 is the largest ten-digit number; one Hz more needs eleven digits and gives no
// field. For -1 the text must keep its sign although the whole-MHz part is 0.
INSTANTIATE_TEST_SUITE_P(Hz, FrequencyConversion,
                         ::testing::Values(FrequencyCase{"Zero", 0, "0.000000", "0000000000"},
                                           FrequencyCase{"OneHz", 1, "0.000001", "0000000001"},
                                           FrequencyCase{"LowestTuned", 100'000, "0.100000", "0000100000"},
                                           FrequencyCase{"Uhf", 430'500'000, "430.500000", "0430500000"},
                                           FrequencyCase{"HighestTuned", 1'300'000'000, "1300.000000", "1300000000"},
                                           FrequencyCase{"LastThatFits", 9'999'999'999, "9999.999999", "9999999999"},
                                           FrequencyCase{"TenGigahertzDoesNotFit", 10'000'000'000, "10000.000000", ""},
                                           FrequencyCase{"NegativeDoesNotFit", -1, "-0.000001", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BarCase {
    const char* name;
    double fraction;
    int max;
    int bar;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarConversion : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarConversion, FractionToNearestStep)
{
    EXPECT_EQ(BarValue(GetParam().fraction, GetParam().max), GetParam().bar);
}

// The fraction is scaled by max and rounded: 1/3 of 30 gives 10, while 0.5 of 9 is 4.5, a tie that
// goes to the even 4. Input outside 0 to 1 is clamped, and NaN needs its own row because it
// compares false with every limit.
INSTANTIATE_TEST_SUITE_P(Bars, BarConversion,
                         ::testing::Values(BarCase{"VolumeZero", 0.0, rx::kVolumeMax, 0},
                                           BarCase{"VolumeHalf", 0.5, rx::kVolumeMax, 15},
                                           BarCase{"VolumeFull", 1.0, rx::kVolumeMax, 30},
                                           BarCase{"VolumeThird", 1.0 / 3, rx::kVolumeMax, 10},
                                           BarCase{"SquelchHalfRoundsToEven", 0.5, rx::kSquelchMax, 4},
                                           BarCase{"SquelchFull", 1.0, rx::kSquelchMax, 9},
                                           BarCase{"BelowZeroClamped", -0.2, rx::kSquelchMax, 0},
                                           BarCase{"AboveOneClamped", 7.0, rx::kVolumeMax, 30},
                                           BarCase{"NotANumberIsZero", std::nan(""), rx::kVolumeMax, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Setting a level to the value just read must not move the bar: step 10 of 30 reads as 0.333 and
// returns to 10.
TEST(BarFraction, EveryStepComesBackToItself)
{
    for (int max : {rx::kVolumeMax, rx::kSquelchMax})
        for (int v = 0; v <= max; ++v)
            EXPECT_EQ(BarValue(BarFraction(v, max), max), v) << v << " of " << max;
    // Steps beyond either end are clamped, so a fraction stays within 0 to 1.
    EXPECT_EQ(BarFraction(31, rx::kVolumeMax), 1.0);
    EXPECT_EQ(BarFraction(-3, rx::kVolumeMax), 0.0);
}

TEST(RigModeNames, AreTheReceiversWords)
{
    for (const char* word : {"FM", "WFM", "AM", "LSB", "USB", "CW"}) {
        // An optional result, asserted before it is dereferenced. Matching is case-sensitive, as
        // "fm" below shows.
        const auto mode = RigModeFromName(word);
        ASSERT_TRUE(mode) << word;
        EXPECT_STREQ(RigModeName(*mode), word);
    }
    EXPECT_FALSE(RigModeFromName("fm"));
    EXPECT_FALSE(RigModeFromName("PKTUSB"));
}

// Positions count from 0 within one side's own list: side 0 has six, so 5 is the last, and side 1
// has two. A position outside the list, negative ones included, gives no mode rather than a
// neighbouring one.
TEST(RigModeNames, ASidesModeListPositionIsItsMode)
{
    EXPECT_EQ(RigModeOfSide(0, 5), RigMode::CW);
    EXPECT_EQ(RigModeOfSide(1, 1), RigMode::AM);
    EXPECT_FALSE(RigModeOfSide(1, 2)) << "SUB takes FM and AM only";
    EXPECT_FALSE(RigModeOfSide(0, 6));
    EXPECT_FALSE(RigModeOfSide(0, -1));
    EXPECT_TRUE(SideTakesMode(1, RigMode::AM));
    EXPECT_FALSE(SideTakesMode(1, RigMode::WFM));
    EXPECT_TRUE(SideTakesMode(0, RigMode::LSB));
}

}  // namespace
