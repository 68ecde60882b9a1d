// SPDX-License-Identifier: GPL-3.0-or-later
// gqrx's bookmarks file, in and out.
#include "GqrxBookmarks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// As gqrx writes it, with a line it would skip and one of too few fields.
const std::string kBookmarks = "# Tag name          ;  color\n"
                               "Air                 ; #00ff00\n"
                               "Marine              ; #0000ff\n"
                               "\n"
                               "# Frequency ; Name                     ; Modulation          ;  Bandwidth; Tags\n"
                               "   118100000; Tower                    ; AM                  ;      10000; Air\n"
                               "   156800000; Channel 16               ; Narrow FM           ;      10000; Marine,Air\n"
                               "    14230000; SSTV                     ; USB                 ;       2800; Untagged\n"
                               "   145500000; broken\n";

TEST(GqrxBookmarks, TagsAndRowsAreRead)
{
    const GqrxBookmarks file = ReadGqrxBookmarks(kBookmarks);
    ASSERT_TRUE(file.ok);
    ASSERT_EQ(file.tags.size(), 2u);
    EXPECT_EQ(file.tags[1].name, "Marine");
    EXPECT_EQ(file.tags[1].color, "#0000ff");
    ASSERT_EQ(file.rows.size(), 3u);
    const GqrxBookmark& marine = file.rows[1];
    EXPECT_EQ(marine.line, 7);
    EXPECT_EQ(marine.frequency, "156800000");
    EXPECT_EQ(marine.name, "Channel 16");
    EXPECT_EQ(marine.modulation, "Narrow FM");
    EXPECT_EQ(marine.bandwidth, "10000");
    EXPECT_EQ(marine.tags, (std::vector<std::string>{"Marine", "Air"}));
    ASSERT_EQ(file.unread.size(), 1u);
    EXPECT_EQ(file.unread[0], "line 9: only 2 of the 5 fields of a bookmark");
}

// Writes an edited copy of the rows and reads the text back, so writer and reader must agree. The
// tag list is built from the rows: Air and New from the first, Marine from the second, Untagged
// from the third.
TEST(GqrxBookmarks, WrittenFileReadsBackWithItsTagColors)
{
    const GqrxBookmarks file = ReadGqrxBookmarks(kBookmarks);
    std::vector<GqrxBookmark> rows = file.rows;
    // A name cannot hold the field separator, so it comes back with a comma in its place.
    rows[0].name = "Tower; north";  // a ";" would split gqrx's line
    rows[0].tags.push_back("New");
    const std::string text = WriteGqrxBookmarks(file.tags, rows);
    const GqrxBookmarks back = ReadGqrxBookmarks(text);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.unread.empty());
    ASSERT_EQ(back.rows.size(), 3u);
    EXPECT_EQ(back.rows[0].name, "Tower, north");
    EXPECT_EQ(back.rows[0].tags, (std::vector<std::string>{"Air", "New"}));
    EXPECT_EQ(back.rows[2].frequency, "14230000");
    ASSERT_EQ(back.tags.size(), 4u);  // those used, in order of first use
    EXPECT_EQ(back.tags[0].color, "#00ff00");
    EXPECT_EQ(back.tags[1].name, "New");
    // New is not among file.tags, so it gets this default color, while Air keeps the one it was
    // read with.
    EXPECT_EQ(back.tags[1].color, "#d3d3d3");
    EXPECT_EQ(back.tags[3].name, "Untagged");
}

TEST(GqrxBookmarks, CrLfBomAndRemarks)
{
    // The byte order mark must not hide the first remark. The row ends in a blank tags field,
    // which gives no tags rather than one empty tag.
    const GqrxBookmarks file = ReadGqrxBookmarks("\xEF\xBB\xBF# tags\r\n\r\n# rows\r\n1000000; A; AM; 10000; \r\n");
    ASSERT_TRUE(file.ok);
    EXPECT_TRUE(file.tags.empty());
    ASSERT_EQ(file.rows.size(), 1u);
    EXPECT_EQ(file.rows[0].name, "A");
    EXPECT_TRUE(file.rows[0].tags.empty());
    // The length is given because a plain literal would end at the NUL, and it is the NUL that
    // must make the read fail.
    EXPECT_FALSE(ReadGqrxBookmarks(std::string("1\0", 2)).ok);
}

}  // namespace
