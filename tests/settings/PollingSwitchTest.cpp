// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency-polling switch read from its saved text, and what a click on
// "Freq. Read suspend" leaves in it.
#include "PollingSwitch.h"
#include "SettingsValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SwitchCase {
    std::string text;
    PollingSwitch reads;
    std::string afterClick;
};

class PollingSwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(PollingSwitchTable, ReadsTheSwitchByItsNumberAndAClickGivesZeroOrOne)
{
    const SwitchCase& c = GetParam();
    const auto read = SettingsValue<PollingSwitch>::FromText(c.text);
    EXPECT_EQ(*read, c.reads);
    EXPECT_EQ(SettingsValue<PollingSwitch>(ToggledPolling(*read)).text(), c.afterClick);
}

// Only 1 polls and only 0 suspends; a value in between or beyond does neither, and the
// empty text and words read as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, PollingSwitchTable,
    ::testing::Values(SwitchCase{"1", PollingSwitch::On, "0"}, SwitchCase{" 1", PollingSwitch::On, "0"},
                      SwitchCase{"1.0", PollingSwitch::On, "0"}, SwitchCase{"0", PollingSwitch::Suspended, "1"},
                      SwitchCase{"", PollingSwitch::Suspended, "1"}, SwitchCase{"abc", PollingSwitch::Suspended, "1"},
                      SwitchCase{"2", PollingSwitch::Neither, "0"}, SwitchCase{"-1", PollingSwitch::Neither, "0"},
                      SwitchCase{"0.5", PollingSwitch::Neither, "0"}),
    [](const auto& info) { return vq::test::Spelled(info.param.text); });

}  // namespace
