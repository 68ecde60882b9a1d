// SPDX-License-Identifier: GPL-3.0-or-later
// The line settings text every serial control reads.
#include "LineSettings.h"

#include <gtest/gtest.h>

namespace {

using Parity = LineSettings::Parity;
using StopBits = LineSettings::StopBits;

// Reads a text of four comma-separated fields (speed, parity letter, data bits, stop bits) and
// compares each parsed field with its row. Blanks around a field are dropped, including tabs, line
// ends and the UTF-8 wide and no-break spaces. The parity letter may be lower case, and numbers
// may carry one plus sign or leading zeros.
TEST(LineSettingsTest, ReadsSpeedParityDataAndStopBits)
{
    // The wide-space row splits its literal because a hex escape takes in every hex digit that
    // follows, so \x80 would swallow the 57600.
    const struct {
        const char* text;
        int baud;
        Parity parity;
        int bits;
        StopBits stop;
    } cases[] = {
        {"57600,N,8,1", 57600, Parity::None, 8, StopBits::One},
        {" 9600 , e , 7 , 2 ", 9600, Parity::Even, 7, StopBits::Two},
        {"1200,O,5,1.5", 1200, Parity::Odd, 5, StopBits::OneAndHalf},
        {"1200,M,6,1", 1200, Parity::Mark, 6, StopBits::One},
        {"1200,s,8,1", 1200, Parity::Space, 8, StopBits::One},
        {"+4800,N,+8,1", 4800, Parity::None, 8, StopBits::One},
        {"057600,N,08,1", 57600, Parity::None, 8, StopBits::One},
        {"\t57600,N,8,1\r\n", 57600, Parity::None, 8, StopBits::One},
        // wide and no-break spaces, as typed on a Japanese system
        {"\xE3\x80\x80"
         "57600,\xC2\xA0N,8,1\xE3\x80\x80",
         57600, Parity::None, 8, StopBits::One},
    };
    for (const auto& c : cases) {
        const auto s = ParseLineSettings(c.text);
        // Fatal, since the lines below dereference the result.
        ASSERT_TRUE(s) << '"' << c.text << '"';
        EXPECT_EQ(s->baudRate, c.baud) << c.text;
        EXPECT_EQ(s->parity, c.parity) << c.text;
        EXPECT_EQ(s->dataBits, c.bits) << c.text;
        EXPECT_EQ(s->stopBits, c.stop) << c.text;
    }
}

// Each text must give no result at all; there is no fallback to default settings for a bad field.
TEST(LineSettingsTest, RefusesWhatItCannotRead)
{
    // 2147483648 is one more than a 32-bit int holds. Full-width digits are refused although wide
    // spaces are dropped, and the two-byte ending is a cut-off wide space, not a blank. In the
    // last row, dropping the wide space leaves the parity field empty.
    for (const char* text : {"",
                             "57600",
                             "57600,N,8",
                             "57600,N,8,1,1",
                             "fast,N,8,1",
                             "0,N,8,1",
                             "-9600,N,8,1",
                             "-0,N,8,1",
                             "57600,X,8,1",
                             "57600,,8,1",
                             "57600,NN,8,1",
                             "57600,N,9,1",
                             "57600,N,4,1",
                             "57600,N,8,3",
                             "57600,N,8,1.2",
                             "57600;N;8;1",
                             "57 600,N,8,1",
                             "0x2580,N,8,1",
                             "9600.,N,8,1",
                             "1e3,N,8,1",
                             "++9600,N,8,1",
                             "+-9600,N,8,1",
                             "2147483648,N,8,1",
                             "99999999999999999999,N,8,1",
                             "\xEF\xBC\x95\xEF\xBC\x97\xEF\xBC\x96,N,8,1",
                             "57600,N,8,\xEF\xBC\x91",
                             "57600,N,8,1\xE3\x80",
                             "57600,\xE3\x80\x80,8,1"})
        EXPECT_FALSE(ParseLineSettings(text)) << '"' << text << '"';
}

}  // namespace
