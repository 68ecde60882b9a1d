// SPDX-License-Identifier: GPL-3.0-or-later
// The key rectangles against the keypad's pixel ranges, written out here on their own so
// that a slip in the twips table shows up.
#include "KeyMap.h"
#include "wire/Commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PixelKey {
    const char* command;
    int firstColumn, lastColumn, firstRow, lastRow;
};

constexpr PixelKey kPixelKeys[] = {
    {"VA~KEY1", 64, 95, 309, 328},       {"VA~KEY2", 108, 135, 315, 331},    {"VA~KEY3", 152, 175, 318, 334},
    {"VA~KEY4", 65, 94, 345, 365},       {"VA~KEY5", 108, 133, 353, 368},    {"VA~KEY6", 151, 175, 355, 371},
    {"VA~KEY7", 65, 94, 384, 404},       {"VA~KEY8", 109, 134, 391, 407},    {"VA~KEY9", 150, 175, 393, 410},
    {"VA~KEYSCAN", 73, 115, 423, 444},   {"VA~KEY.", 194, 217, 316, 330},    {"VA~KEY0", 194, 216, 352, 370},
    {"VA~KEYENT", 193, 215, 392, 406},   {"VA~KEYMAIN", 236, 260, 312, 322}, {"VA~KEYSUB", 234, 260, 349, 363},
    {"VA~KEYSCOPE", 234, 260, 385, 400}, {"VA~KEYVPM", 213, 253, 425, 441},
};

// The command line of the key under (x, y) twips, or an empty text.
std::string KeyCommandAt(int x, int y)
{
    const auto key = KeyAt(x, y);
    return key ? cmd::Key(*key) : std::string();
}

std::string At(int column, int row) { return KeyCommandAt(15 * column, 15 * row); }

TEST(KeyMap, EveryKeyCoversExactlyItsPixelRange)
{
    for (const PixelKey& k : kPixelKeys) {
        SCOPED_TRACE(k.command);
        const int midColumn = (k.firstColumn + k.lastColumn) / 2;
        const int midRow = (k.firstRow + k.lastRow) / 2;
        // Corners and middle inside.
        EXPECT_EQ(At(k.firstColumn, k.firstRow), k.command);
        EXPECT_EQ(At(k.lastColumn, k.lastRow), k.command);
        EXPECT_EQ(At(k.firstColumn, k.lastRow), k.command);
        EXPECT_EQ(At(k.lastColumn, k.firstRow), k.command);
        EXPECT_EQ(At(midColumn, midRow), k.command);
        // One pixel beyond each side is no key at all: the keys are well apart.
        EXPECT_EQ(At(k.firstColumn - 1, midRow), "");
        EXPECT_EQ(At(k.lastColumn + 1, midRow), "");
        EXPECT_EQ(At(midColumn, k.firstRow - 1), "");
        EXPECT_EQ(At(midColumn, k.lastRow + 1), "");
    }
}

// Twips that fall between pixels: every bound is exclusive.
TEST(KeyMap, BoundsAreExclusiveInTwips)
{
    struct Case {
        int x, y;
        const char* command;
    };
    for (const Case& c :
         {Case{945, 4700, ""}, Case{946, 4700, "VA~KEY1"}, Case{1439, 4934, "VA~KEY1"}, Case{1440, 4700, ""},
          Case{1000, 4620, ""}, Case{1000, 4935, ""}, Case{2896, 4964, "VA~KEY."}, Case{2895, 4800, ""}}) {
        EXPECT_EQ(KeyCommandAt(c.x, c.y), c.command) << c.x << "," << c.y;
    }
}

TEST(KeyMap, OverlaysLieApartFromTheKeys)
{
    for (const OverlayPlace& o : kOverlays)
        for (const PanelKey& k : kPanelKeys) {
            const bool apart =
                o.left + o.width <= k.left || k.right <= o.left || o.top + o.height <= k.top || k.bottom <= o.top;
            EXPECT_TRUE(apart) << o.name << " / " << cmd::KeyName(k.key);
        }
}

}  // namespace
