// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes a preset's title or frequency cannot hold, named as the memory dialog and the
// CSV import both tell them.
#include "PresetText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PresetText, NamesEverySeparatorItHolds)
{
    const struct {
        std::string text;
        std::string named;
    } cases[] = {
        {"Home", ""},
        {"", ""},
        {"145.0", ""},
        {"a,b \"c\"", ""},
        {"Caf\xC3\xA9", ""},
        {"A|B", "\"|\""},
        {"A=B", "\"=\""},
        {"A\nB", "a line break"},
        {"A\rB", "a line break"},
        {"|=", "\"|\" or \"=\""},
        {"=\r\n|", "\"|\", \"=\" or a line break"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetTextSeparators(c.text), c.named) << c.text;
}

}  // namespace
