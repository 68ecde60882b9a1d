// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialInput.h"

#include <gtest/gtest.h>

// A turn of the dial puts the side there, and the next frequency query reads it; a line
// that is no turn changes nothing.
TEST(DialInput, ATurnOfTheDialIsReadByTheNextQuery)
{
    ReceiverModel model;
    const DialResult main = ApplyDialLine(model, "MAIN 1240000000");
    EXPECT_TRUE(main.taken);
    EXPECT_EQ(main.words, "MAIN 1240.000000");
    EXPECT_EQ(model.answer("VA~FR0"), "1240.000000");
    EXPECT_TRUE(ApplyDialLine(model, "SUB 433000000\r").taken);
    EXPECT_EQ(model.answer("VA~FR1"), "433.000000");
}

TEST(DialInput, ALineThatIsNoTurnChangesNothing)
{
    for (const char* line : {"", "MAIN", "MAIN ", "MAIN 12x", "main 145000000", "SUB -5", "MAIN 99999",
                             "SUB 1300000001", "MAIN 99999999999999999999"}) {
        ReceiverModel model;
        const std::string before = model.answer("VA~FR0") + model.answer("VA~FR1");
        EXPECT_FALSE(ApplyDialLine(model, line).taken) << line;
        EXPECT_EQ(model.answer("VA~FR0") + model.answer("VA~FR1"), before) << line;
    }
}
