// SPDX-License-Identifier: GPL-3.0-or-later
// Each query's reply read as what it tells, by the one rule the tables window and the
// network clients share: words cut spaces only, numbers skip blanks.
#include "ReceiverReply.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<std::string, std::optional<long long>>>;

struct ReplyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* command;
    rx::Query query;
    // The digit that ends the command: 0 in "VA~FR0", 1 in "VA~FR1".
    int side;
    Lines lines;  // reply line and the value read from it
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class QueryReplies : public ::testing::TestWithParam<ReplyCase> {};

// Two outcomes are kept apart: a known query always gives a reply object, even for a line such as
// "NG", and only the value inside it is empty when nothing could be read.
TEST_P(QueryReplies, ReadTheValueOrNothing)
{
    const ReplyCase& c = GetParam();
    for (const auto& [line, value] : c.lines) {
        const auto reply = rx::ReadReply(c.command, line);
        // Fails only if the command is not known as a query; the reply is dereferenced from here
        // on.
        ASSERT_TRUE(reply) << c.command;
        EXPECT_EQ(reply->query, c.query);
        EXPECT_EQ(reply->side, c.side);
        EXPECT_EQ(reply->line, line) << "kept as it came";
        EXPECT_EQ(reply->value, value) << c.command << " <- \"" << line << "\"";
    }
}

using rx::Query;
// Short name for the table below, where it marks a line that is kept but yields no value.
constexpr std::nullopt_t none = std::nullopt;

// Frequencies come in MHz and are read as Hz, so "7.1" gives 7'100'000. Volume runs from 0 to 30
// and squelch from 0 to 9; halves round to the even number, 12.5 to 12 and 13.5 to 14. Words give
// their position in the list of their side, which is why 1 is WFM on side 0 but AM on side 1. A
// tab before a number is skipped, while one before a word spoils it.
INSTANTIATE_TEST_SUITE_P(
    Queries, QueryReplies,
    ::testing::Values(
        ReplyCase{"FrequencyInHz",
                  "VA~FR0",
                  Query::Frequency,
                  0,
                  {{"145.500000", 145'500'000},
                   {" 433.000000 ", 433'000'000},
                   {"\t145.5", 145'500'000},
                   {"7.1", 7'100'000},
                   {"1300", 1'300'000'000},
                   {"NG", none},
                   {"", none},
                   {"-1.5", none},
                   {"9999999", none}}},
        ReplyCase{"SubFrequency", "VA~FR1", Query::Frequency, 1, {{"0430.125", 430'125'000}}},
        // The range is checked before rounding; a line without a number reads as 0.
        ReplyCase{"VolumeInItsRange",
                  "VA~VOL0",
                  Query::Volume,
                  0,
                  {{"15", 15},
                   {"30", 30},
                   {"31", none},
                   {"-1", none},
                   {"12.5", 12},
                   {"13.5", 14},
                   {"30.4", none},
                   {"-0.4", none},
                   {"OK", 0},
                   {"", 0},
                   {"\t20", 20}}},
        ReplyCase{
            "SquelchInItsRange",
            "VA~SQL1",
            Query::Squelch,
            1,
            {{" 7", 7}, {"9", 9}, {"9.5", none}, {"10", none}, {"3abc", 3}, {"99999999999999999999999999", none}}},
        ReplyCase{"MainModeWords",
                  "VA~MOD0",
                  Query::Mode,
                  0,
                  {{"WFM", 1}, {" USB ", 4}, {"CW", 5}, {"wfm", none}, {"", none}, {"\tFM", none}, {"NG", none}}},
        ReplyCase{"SubModeWords", "VA~MOD1", Query::Mode, 1, {{"FM", 0}, {"AM", 1}, {"WFM", none}}},
        // Tones count from 1, 0 being no tone: position -1.
        ReplyCase{"TonePositions",
                  "VA~TSQ0",
                  Query::Tone,
                  0,
                  {{"001", 0},
                   {"039", 38},
                   {"0", -1},
                   {"040", none},
                   {"-1", none},
                   {" 12 ", 11},
                   {"+2", 1},
                   {"\t5\t", 4},
                   {"-9223372036854775808", none}}},
        ReplyCase{"DcsPositions",
                  "VA~DCS1",
                  Query::Dcs,
                  1,
                  {{"000", 0},
                   {"103", 103},
                   {"104", none},
                   {"-1", -1},
                   {"-2", none},
                   {"5.5", none},
                   {"abc", none},
                   {"12abc", none},
                   {"", none}}},
        ReplyCase{"TrainPositions",
                  "VA~TRN0",
                  Query::Train,
                  0,
                  {{"028", 28}, {"029", none}, {"99999999999999999999999", none}, {"-99999999999999999999999", none}}},
        ReplyCase{"SquelchTypeWords",
                  "VA~ST1",
                  Query::SquelchType,
                  1,
                  {{"TSQ", 0}, {"SQ", 1}, {"DCS", 2}, {"TRAIN", 3}, {" OFF ", 4}, {"sq", none}, {"NG", none}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the bare query, its name and a side of 0 or 1, is read. The same name with a value behind
// it is a setting, and "VA~FR2", small letters or a trailing space do not match either. The reply
// is a good frequency throughout, so the command alone decides.
TEST(ReceiverReply, OfSettingsKeysAndStrangersIsNotRead)
{
    for (const char* command : {"VA~FW00145500000", "VA~VOL005", "VA~MOD0WFM", "VA~KEY5", "VA~DIAL0LD", "VA~FR2",
                                "VA~FR", "", "va~fr0", "VA~FR0 "})
        EXPECT_FALSE(rx::ReadReply(command, "145.500000")) << command;
}

// Refusal is judged from the reply alone, without the command it answers.
TEST(ReceiverReply, RefusedWhenTheReplySaysNg)
{
    // The two letters count with other text before or after them, so the reply need not equal
    // "NG".
    for (const char* reply : {"NG", " NG", "VA~NG", "NGNG"})
        EXPECT_TRUE(rx::Refused(reply)) << reply;
    // Small letters or a space between the two letters make no refusal, and neither does an empty
    // reply.
    for (const char* reply : {"ng", "OK", "", "N G", "145.500000"})
        EXPECT_FALSE(rx::Refused(reply)) << reply;
}

}  // namespace
