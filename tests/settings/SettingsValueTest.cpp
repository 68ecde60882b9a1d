// SPDX-License-Identifier: GPL-3.0-or-later
// The settings' scalars: how a saved text reads, and what the program writes once it sets
// a value.
#include "SettingsValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct PortCase {
    std::string text;
    int port;     // opened at load
    bool chosen;  // ticks run
};

class ComPortReading : public ::testing::TestWithParam<PortCase> {};

// The number the text begins with: at 1 or more a port is chosen, and load opens it rounded
// with halves to even; a fraction below 1 can round up to a port that is not chosen.
TEST_P(ComPortReading, ReadsByTheLeadingNumber)
{
    const PortCase& c = GetParam();
    const auto value = SettingsValue<PortChoice>::FromText(c.text);
    EXPECT_EQ(value->port, c.port);
    EXPECT_EQ(value->chosen, c.chosen);
    EXPECT_EQ(value.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, ComPortReading,
                         ::testing::Values(PortCase{"", 0, false}, PortCase{"0", 0, false}, PortCase{"abc", 0, false},
                                           PortCase{"3", 3, true}, PortCase{" 3", 3, true}, PortCase{"\t3", 3, true},
                                           PortCase{"+4", 4, true}, PortCase{"1abc", 1, true}, PortCase{"1.0", 1, true},
                                           PortCase{"1.4", 1, true}, PortCase{"2.5", 2, true}, PortCase{"3.5", 4, true},
                                           PortCase{"0.5", 0, false}, PortCase{"0.7", 1, false},
                                           PortCase{"-2", -2, false}, PortCase{"-0.5", 0, false},
                                           PortCase{"1e5", 1, true}, PortCase{"99999999999", INT_MAX, true},
                                           PortCase{std::string(400, '9'), INT_MAX, true}),
                         [](const auto& info) { return vq::test::Spelled(info.param.text.substr(0, 16)); });

// A value the program sets is written in its own form, even where it reads as the text it
// replaces: " 3" opened again is saved as "3", as the link has always saved it.
TEST(SettingsValueText, ASetValueTakesTheProgramsFormAndAReadOneKeepsItsText)
{
    auto port = SettingsValue<PortChoice>::FromText(" 3");
    EXPECT_EQ(*port, PortChoice::Port(3));
    port = PortChoice::Port(3);
    EXPECT_EQ(port.text(), "3");
    port = PortChoice::None();
    EXPECT_EQ(port.text(), "");
    EXPECT_EQ(PortChoice::Port(0), PortChoice::None());
    EXPECT_EQ(SettingsValue<PortChoice>(PortChoice::Port(16)).text(), "16");

    auto polling = SettingsValue<PollingSwitch>::FromText("1.0");
    EXPECT_EQ(polling.text(), "1.0");
    polling = PollingSwitch::On;
    EXPECT_EQ(polling.text(), "1");
    polling = PollingSwitch::Suspended;
    EXPECT_EQ(polling.text(), "0");

    auto window = SettingsValue<WindowKind>::FromText("1.0");
    EXPECT_EQ(*window, WindowKind::FrontPanel);
    EXPECT_EQ(window.text(), "1.0");
    window = WindowKind::FrontPanel;
    EXPECT_EQ(window.text(), "1");
    window = WindowKind::Tables;
    EXPECT_EQ(window.text(), "4");
    EXPECT_EQ(*SettingsValue<WindowKind>::FromText(window.text()), WindowKind::Tables);
}

}  // namespace
