// SPDX-License-Identifier: GPL-3.0-or-later
// Typed frequencies the ten-digit field carries as typed, and the steps of their digits.
#include "FrequencyText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Checks the conversions between frequency text and whole hertz. FrequencyHz and
// TypedFrequencyProblem get the same typed text and must agree: a value goes with an empty reason,
// a refusal with a reason that has the expected word in it. DigitStepHz is checked by character
// position within a text, and MHzText for the way back from hertz to six decimals.
struct TypedCase {
    const char* text;
    std::optional<long long> hz;  // nothing: refused
    const char* why;              // a word the reason holds
};

class TypedFrequency : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedFrequency, IsTakenAsTypedOrRefusedWithAReason)
{
    const TypedCase& c = GetParam();
    EXPECT_EQ(FrequencyHz(c.text), c.hz);
    const std::string why = TypedFrequencyProblem(c.text);
    // Asks whether the row has a value at all, not whether the value is non-zero.
    if (c.hz) {
        EXPECT_EQ(why, "");
    } else {
        // Looks for a part of the message, so its wording may change around the key word. An empty
        // word would match any message, so each refused row has to name one.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedFrequency,
    ::testing::Values(
        TypedCase{"145.5", 145'500'000, ""}, TypedCase{"145", 145'000'000, ""}, TypedCase{" 145.5\t", 145'500'000, ""},
        TypedCase{"+145.5", 145'500'000, ""}, TypedCase{".5", 500'000, ""}, TypedCase{"145.", 145'000'000, ""},
        TypedCase{"0145.5", 145'500'000, ""}, TypedCase{"00001234.56789", 1'234'567'890, ""},
        TypedCase{"145.123456000", 145'123'456, ""},  // zeros below 1 Hz change nothing
        TypedCase{"3500", 3'500'000'000, ""},         // a frequency; the receiver judges its range
        TypedCase{"145,5", std::nullopt, "comma"}, TypedCase{"1,450.5", std::nullopt, "comma"},
        TypedCase{"abc", std::nullopt, "Not a frequency"}, TypedCase{"1.2.3", std::nullopt, "one point"},
        TypedCase{"", std::nullopt, "No frequency"}, TypedCase{"   ", std::nullopt, "No frequency"},
        TypedCase{".", std::nullopt, "Not a frequency"}, TypedCase{"+", std::nullopt, "Not a frequency"},
        TypedCase{"-145.5", std::nullopt, "Not a frequency"}, TypedCase{"145. 5", std::nullopt, "Not a frequency"},
        TypedCase{"145.5a", std::nullopt, "Not a frequency"},
        TypedCase{"145.\xef\xbc\x95", std::nullopt, "Not a frequency"},  // a full-width 5
        TypedCase{"12345.5", std::nullopt, "four digits"}, TypedCase{"145.1234567", std::nullopt, "six digits"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return vq::test::Spelled(info.param.text); });

struct StepCase {
    const char* text;
    // Counts characters from 0, with the point and any leading blank included.
    std::size_t index;
    std::optional<long long> step;
};

class DigitStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(DigitStep, IsTheValueOfOneUnitOfTheDigit)
{
    EXPECT_EQ(DigitStepHz(GetParam().text, GetParam().index), GetParam().step);
}

// No step comes back for the point, a blank, a position past the end or a seventh decimal, which
// would be less than 1 Hz. In 145.5a, index 4 is a proper digit, yet the text as a whole is no
// frequency, so it has no step either.
INSTANTIATE_TEST_SUITE_P(
    Cases, DigitStep,
    ::testing::Values(StepCase{"145.500000", 0, 100'000'000}, StepCase{"145.500000", 1, 10'000'000},
                      StepCase{"145.500000", 2, 1'000'000}, StepCase{"145.500000", 3, std::nullopt},
                      StepCase{"145.500000", 4, 100'000}, StepCase{"145.500000", 5, 10'000},
                      StepCase{"145.500000", 9, 1}, StepCase{"145.500000", 10, std::nullopt},
                      StepCase{"1200.500000", 0, 1'000'000'000}, StepCase{"145.5000000", 10, std::nullopt},
                      StepCase{"145", 2, 1'000'000}, StepCase{" 145.5", 0, std::nullopt},
                      StepCase{" 145.5", 1, 100'000'000}, StepCase{"145.5a", 4, std::nullopt}),
    [](const ::testing::TestParamInfo<StepCase>& info) {
        // Several rows share a text, so the index goes into the name to keep it unique.
        return vq::test::CaseName(vq::test::Spelled(info.param.text), "At", static_cast<int>(info.param.index));
    });

TEST(MHzText, HasSixDecimalsAsTheReceiverReports)
{
    EXPECT_EQ(MHzText(145'600'000), "145.600000");
    // Below 1 MHz a single zero stands before the point.
    EXPECT_EQ(MHzText(100'000), "0.100000");
    // Pins the constant as well as the format: the limit is 1300 MHz.
    EXPECT_EQ(MHzText(kHighestFrequencyHz), "1300.000000");
    EXPECT_EQ(MHzText(1'234'567'891), "1234.567891");
}

}  // namespace
