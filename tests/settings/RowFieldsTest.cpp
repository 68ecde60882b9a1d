// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Each change made to the fields and to a vector of strings alike: the two must agree.
struct Change {
    const char* name;
    std::function<void(RowFields&)> fields;
    std::function<void(std::vector<std::string>&)> strings;
};

// The changes all start from the four fields 12, 5W, an empty one, and "North, east". They cover a
// field growing, shrinking and emptying, at either end and inside, because such a change must not
// disturb the neighbouring fields.
const std::vector<Change> kChanges = {
    {"set longer", [](RowFields& f) { f[1] = "five watts"; }, [](auto& s) { s[1] = "five watts"; }},
    {"set shorter", [](RowFields& f) { f[0] = "7"; }, [](auto& s) { s[0] = "7"; }},
    {"set empty", [](RowFields& f) { f.set(2, ""); }, [](auto& s) { s[2] = ""; }},
    {"set the last", [](RowFields& f) { f.set(3, "x,\"y\"\n"); }, [](auto& s) { s[3] = "x,\"y\"\n"; }},
    {"insert first", [](RowFields& f) { f.insert(0, "a"); }, [](auto& s) { s.insert(s.begin(), "a"); }},
    {"insert inside", [](RowFields& f) { f.insert(2, {}); }, [](auto& s) { s.insert(s.begin() + 2, ""); }},
    {"push back", [](RowFields& f) { f.push_back("z"); }, [](auto& s) { s.push_back("z"); }},
    {"grow", [](RowFields& f) { f.resize(6); }, [](auto& s) { s.resize(6); }},
    {"shrink", [](RowFields& f) { f.resize(1); }, [](auto& s) { s.resize(1); }},
    {"clear", [](RowFields& f) { f.resize(0); }, [](auto& s) { s.clear(); }},
    {"one field from another", [](RowFields& f) { f[0] = f[1]; }, [](auto& s) { s[0] = s[1]; }},
    {"from views of its own",
     [](RowFields& f) {
         // The views cover the second and third fields and point into the very object that assign
         // then rebuilds, so assign must not overwrite text it has yet to read.
         const std::vector<std::string_view> views(std::as_const(f).begin() + 1, std::as_const(f).end() - 1);
         f.assign(views.size(), [&](std::size_t i) { return views[i]; });
     },
     [](auto& s) {
         // The braces copy both strings before the vector is assigned, so reading from s here is
         // sound.
         s = {s[1], s[2]};
     }},
};

TEST(RowFields, ChangesKeepEveryFieldAsAVectorOfStringsWould)
{
    for (const Change& change : kChanges) {
        // Both sides are built anew for each change, so no change depends on the one before it.
        RowFields fields{"12", "5W", "", "North, east"};
        std::vector<std::string> strings{"12", "5W", "", "North, east"};
        change.fields(fields);
        change.strings(strings);
        EXPECT_EQ(fields, strings) << change.name;
        EXPECT_EQ(fields.size(), strings.size()) << change.name;
        EXPECT_EQ(fields.empty(), strings.empty()) << change.name;
        const RowFields copy = fields;
        EXPECT_EQ(copy, fields) << change.name;
        // Walks the copy by its iterators, a second way to the fields beside the comparisons
        // above.
        EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end()), strings) << change.name;
    }
}

// Three empty fields hold no text, yet they must differ from no fields at all: size is 3 and
// empty() is false.
TEST(RowFields, EmptyFieldsAreFieldsAndACopyIsItsOwn)
{
    RowFields fields{"", "", ""};
    EXPECT_EQ(fields.size(), 3u);
    EXPECT_FALSE(fields.empty());
    EXPECT_NE(fields, RowFields{});
    RowFields copy = fields;
    // Writing to the copy must leave the original alone, which the next check on fields shows.
    copy[1] = "changed";
    EXPECT_EQ(fields, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(copy.back(), "");
    EXPECT_EQ(std::as_const(copy)[1], "changed");
    EXPECT_TRUE(RowFields{}.empty());
    EXPECT_EQ(RowFields{}, std::vector<std::string>{});
}

}  // namespace
