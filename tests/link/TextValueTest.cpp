// SPDX-License-Identifier: GPL-3.0-or-later
// Number value of a text, rounding, fixed digits and the ten-digit frequency field
// as typed frequencies, presets and replies use them.
#include "TextValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// One row of the number table: a text and the value NumberValue must read from its start. The rows
// are fed through NumberValueTable, one test for each row.
struct NumberCase {
    std::string text;
    double value;
};

class NumberValueTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberValueTable, ReadsTheLeadingNumber)
{
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so a fraction built digit by digit
    // still passes.
    EXPECT_DOUBLE_EQ(NumberValue(GetParam().text), GetParam().value) << "text: \"" << GetParam().text << "\"";
}

// Reading stops at the first character that can't continue a plain decimal number: 1.2.3 gives
// 1.2, 1e3 gives 1 because exponents are not read, and 0x10 gives 0. A sign must touch its number,
// so "- 5" gives 0. Two literals are split on purpose: joined, the escape before the 4 or the 1
// would swallow that digit. The explicit length 3 keeps the NUL and the 4 behind it in the string.
INSTANTIATE_TEST_SUITE_P(
    Overview, NumberValueTable,
    ::testing::Values(NumberCase{"", 0}, NumberCase{"0", 0}, NumberCase{"1", 1}, NumberCase{"16", 16},
                      NumberCase{"145", 145}, NumberCase{"145.5", 145.5}, NumberCase{"145.", 145},
                      NumberCase{".5", 0.5}, NumberCase{"   7", 7}, NumberCase{"\t7", 7}, NumberCase{" \t 3.25", 3.25},
                      NumberCase{"7   ", 7}, NumberCase{"-3.5", -3.5}, NumberCase{"+2", 2}, NumberCase{"-.5", -0.5},
                      NumberCase{"- 5", 0}, NumberCase{"abc", 0}, NumberCase{"12abc", 12}, NumberCase{"1.2.3", 1.2},
                      NumberCase{"1e3", 1}, NumberCase{"0x10", 0}, NumberCase{"  ", 0}, NumberCase{".", 0},
                      NumberCase{"+", 0}, NumberCase{"007", 7}, NumberCase{"2.5", 2.5},
                      NumberCase{std::string("3\0"
                                             "4",
                                             3),
                                 3},
                      NumberCase{"\xEF\xBB\xBF"
                                 "1",
                                 0}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return vq::test::Spelled(info.param.text); });

TEST(NumberValue, VeryLongDigitRunsDoNotCrash)
{
    // Thirty nines are just under 1e30, which a double holds only approximately, hence a lower
    // bound instead of an exact value.
    EXPECT_GT(NumberValue(std::string(30, '9')), 9e29);
    // 400 digits exceed the largest double, about 1.8e308, so either infinity or a very large
    // finite value is accepted.
    const double huge = NumberValue(std::string(400, '9'));
    EXPECT_TRUE(std::isinf(huge) || huge > 1e300);
    // A long run of decimals must not overflow or lose the value: it still has to come out as one
    // third.
    EXPECT_NEAR(NumberValue("0." + std::string(400, '3')), 1.0 / 3, 1e-12);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    // Halves are exact in binary, so these are true ties: 2.5 goes down to 2, 3.5 up to 4, and
    // both 15.5 and 16.5 give 16. 2.4 and 2.6 are no ties and go to the nearest integer.
    const struct {
        double in;
        long long out;
    } cases[] = {
        {2.5, 2}, {3.5, 4},   {0.5, 0}, {1.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4, 2},
        {2.6, 3}, {-2.6, -3}, {0, 0},   {1, 1},   {16, 16},  {15.5, 16}, {16.5, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

// Converting a double outside the range of long long is undefined behaviour in C++, so the result
// is held at 9e18 either way, a little inside the type's limit of about 9.22e18. NaN has no
// nearest integer and gives 0.
TEST(RoundHalfEven, SaturatesInsteadOfOverflowing)
{
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEven(1e300), 9000000000000000000LL);
    EXPECT_EQ(RoundHalfEven(-1e300), -9000000000000000000LL);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), 9000000000000000000LL);
    EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()), -9000000000000000000LL);
}

// The number is padded with zeros on the left, then cut to its last characters: 123 at width 2
// gives 23. A minus sign counts as a character, so -5 fills width 2 by itself. A width of zero or
// less gives an empty text.
TEST(FixedDigits, KeepsTheLastCharactersWithLeadingZeros)
{
    EXPECT_EQ(FixedDigits(5, 2), "05");
    EXPECT_EQ(FixedDigits(30, 2), "30");
    EXPECT_EQ(FixedDigits(0, 2), "00");
    EXPECT_EQ(FixedDigits(39, 3), "039");
    EXPECT_EQ(FixedDigits(1, 3), "001");
    EXPECT_EQ(FixedDigits(103, 3), "103");
    EXPECT_EQ(FixedDigits(123, 2), "23");
    EXPECT_EQ(FixedDigits(1000, 3), "000");
    EXPECT_EQ(FixedDigits(-5, 2), "-5");
    EXPECT_EQ(FixedDigits(145, 4), "0145");
    EXPECT_EQ(FixedDigits(7, 0), "");
    EXPECT_EQ(FixedDigits(7, -1), "");
}

TEST(TrimSpaces, RemovesOnlyOuterSpaces)
{
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    // Tabs stay here, although NumberValue skips them before a number.
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimSpaces("x"), "x");
}

// Typed frequencies and preset texts, with the odd inputs users produce.
struct FieldCase {
    std::string text;
    // Four characters of whole MHz followed by six decimals, without the point: 145.5 becomes 0145
    // and 500000.
    std::string field;
};

class FrequencyFieldTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FrequencyFieldTable, Converts)
{
    EXPECT_EQ(FrequencyField(GetParam().text), GetParam().field) << "text: \"" << GetParam().text << "\"";
}

// The text splits at its first point. Surplus decimals are cut, not rounded: 145.1234567 ends in
// 123456. Characters other than digits survive among the decimals, so 145.5a gives 5a0000 there,
// while x145.5 loses its whole part but keeps its decimals.
INSTANTIATE_TEST_SUITE_P(
    TypedAndPresetTexts, FrequencyFieldTable,
    ::testing::Values(
        // typed into a frequency box
        FieldCase{"145.5", "0145500000"}, FieldCase{"145", "0145000000"}, FieldCase{"1234.56789", "1234567890"},
        FieldCase{".5", "0000500000"}, FieldCase{"12345.5", "2345500000"}, FieldCase{"145.1234567", "0145123456"},
        FieldCase{"", "0000000000"}, FieldCase{"145.5a", "01455a0000"},
        // stored in presets
        FieldCase{"145.0", "0145000000"}, FieldCase{"430", "0430000000"},
        // text not beginning with a digit: 0000 for the MHz part
        FieldCase{"abc", "0000000000"}, FieldCase{"abc.5", "0000500000"}, FieldCase{"x145.5", "0000500000"},
        FieldCase{"P1", "0000000000"},
        // blanks: leading ones before the number skipped, those around the decimals trimmed
        FieldCase{" 145.5", "0145500000"}, FieldCase{"145. 5 ", "0145500000"}, FieldCase{"145.5 0", "01455 0000"},
        // more whole digits than four are lost from the front
        FieldCase{"99999.999999", "9999999999"}, FieldCase{"100000", "0000000000"}, FieldCase{"1.", "0001000000"},
        FieldCase{"0.000001", "0000000001"}, FieldCase{"145.5.5", "01455.5000"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return vq::test::Spelled(info.param.text); });

TEST(FrequencyField, HugeOrOddInputDoesNotCrash)
{
    for (const std::string& t :
         {std::string(400, '9') + ".5", std::string(400, '9'), std::string("-5.5"), std::string(1 << 20, '.'),
          std::string("\xFF\xFE.\x80\x80\x80"), std::string(".\xE6\x97\xA5\xE6\x9C\xAC"), std::string(3, '\0')}) {
        const std::string f = FrequencyField(t);
        // Only a minimum length in bytes is asked of these inputs; exact results for some follow
        // below.
        EXPECT_GE(f.size(), 10u);
    }
    // The sign takes one of the four whole places: -5 is padded to 00-5, then 500000 follows.
    EXPECT_EQ(FrequencyField("-5.5"), "00-5500000");
    // Far more whole digits than a double holds: the last four are still exact.
    EXPECT_EQ(FrequencyField(std::string(400, '9') + "1234.5"), "1234500000");
    // These 24 digits also exceed long long. Passed through RoundHalfEven they would saturate and
    // end in 0000, not 1234.
    EXPECT_EQ(FrequencyField("123456789012345678901234.5"), "1234500000");
}

}  // namespace
