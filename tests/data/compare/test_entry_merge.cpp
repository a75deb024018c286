/*
 * Checks how a group of duplicate entries is merged. DefaultKept picks the entry to keep.
 * MergeEntries gives that entry the numbers it lacks and lists those that found no place.
 * AddNumbers does the same for one entry into another.
 */
#include "support/ShiftJis.h"

#include "data/compare/EntryMerge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every entry has the same name; only the memory number, reading, three numbers and group vary,
// and the group is 1 unless given.
PhoneEntry Entry(int number, const char* reading, const char* phone1, const char* phone2 = "", const char* phone3 = "",
                 int group = 1) {
    return PhoneEntry{number, ShiftJis("佐藤花子"), ShiftJis(reading), phone1, phone2, phone3, group};
}

// In the third case entries 7 and 3 each have one number and entry 2 has none, so the lower memory
// number, 3, wins at position 2; when no entry has a number, 5 wins at position 0.
TEST(EntryMerge, TheEntryWithTheMostNumbersIsKeptThenTheLowestMemoryNumber) {
    const struct {
        std::vector<PhoneEntry> group;
        std::size_t kept;
    } cases[] = {
        {{Entry(1, "", "0311112222"), Entry(4, "", "0311112222", "09011112222")}, 1},
        {{Entry(4, "", "0311112222"), Entry(1, "", "09011112222")}, 1},
        {{Entry(7, "", "", "", "0311112222"), Entry(2, "", ""), Entry(3, "", "09011112222")}, 2},
        {{Entry(5, "", ""), Entry(6, "", "")}, 0},
        {{Entry(9, "", "")}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultKept(c.group), c.kept) << "entry " << c.group[c.kept].memoryNumber;
    }
}

// In the case "at most three", the kept entry holds two numbers and 09011112222 takes the third
// place. 08011112222 and 07011112222 are lost, and the second 08011112222 is not listed again. A
// number is new only if its NumberKey differs, so 03-1111-2222 and +81 90 1234 5678 add nothing.
TEST(EntryMerge, TheKeptEntryTakesTheNumbersItLacks) {
    const struct {
        std::vector<PhoneEntry> group;
        std::size_t kept;
        PhoneEntry merged;
        std::vector<std::string> lost;
        const char* why;
    } cases[] = {
        {{Entry(1, "ｻﾄｳﾊﾅｺ", "09012345678", "", "", 3), Entry(4, "ｻﾄｳ ﾊﾅｺ", "09012345678", "0311112222", "", 5)},
         0,
         Entry(1, "ｻﾄｳﾊﾅｺ", "09012345678", "0311112222", "", 3),
         {},
         "the kept entry's name, reading and group, its numbers first"},
        {{Entry(1, "", "0311112222"), Entry(2, "ｻﾄｳﾊﾅｺ", ""), Entry(3, "ｻﾄｳ", "")},
         0,
         Entry(1, "ｻﾄｳﾊﾅｺ", "0311112222"),
         {},
         "no reading of its own: the group's first"},
        {{Entry(1, "", "0311112222", "", "0333334444"), Entry(2, "", "09011112222")},
         0,
         Entry(1, "", "0311112222", "0333334444", "09011112222"),
         {},
         "the kept entry's numbers first, an empty place between them closed"},
        {{Entry(1, "", "", "", "0311112222"), Entry(2, "", "09011112222")},
         0,
         Entry(1, "", "0311112222", "09011112222"),
         {},
         "its third number alone: first, the other's after it"},
        {{Entry(1, "", "", "", "0311112222"), Entry(2, "", "03-1111-2222")},
         0,
         Entry(1, "", "", "", "0311112222"),
         {},
         "nothing new: the entry as it was"},
        {{Entry(1, "", "09012345678"), Entry(2, "", "+81 90 1234 5678", "P100")},
         0,
         Entry(1, "", "09012345678", "P100"),
         {},
         "+81 90 is the 090 the entry has"},
        {{Entry(1, "", "0311112222", "0322223333"), Entry(2, "", "09011112222", "08011112222"),
          Entry(3, "", "08011112222", "07011112222")},
         0,
         Entry(1, "", "0311112222", "0322223333", "09011112222"),
         {"08011112222", "07011112222"},
         "at most three: the rest is lost, each number once"},
        {{Entry(1, "", "0311112222"), Entry(2, "", "09011112222", "0311112222", "08011112222")},
         1,
         Entry(2, "", "09011112222", "0311112222", "08011112222"),
         {},
         "another entry kept"},
    };
    for (const auto& c : cases) {
        // The second argument is the position of the kept entry within the group.
        const MergedEntry merged = MergeEntries(c.group, c.kept);
        EXPECT_EQ(merged.entry, c.merged) << c.why;
        EXPECT_EQ(merged.lostNumbers, c.lost) << c.why;
    }
}

TEST(EntryMerge, AddNumbersNamesWhatFoundNoPlace) {
    // Two places are taken and one is free.
    PhoneEntry into = Entry(1, "", "0311112222", "0322223333");
    // 03-1111-2222 matches the first number, 09011112222 fills the third place and 08011112222 is
    // returned.
    EXPECT_EQ(AddNumbers(into, Entry(0, "", "03-1111-2222", "09011112222", "08011112222")),
              std::vector<std::string>{"08011112222"});
    EXPECT_EQ(into, Entry(1, "", "0311112222", "0322223333", "09011112222"));
    // An entry with no numbers leaves nothing lost.
    EXPECT_TRUE(AddNumbers(into, Entry(0, "", "", "", "")).empty());
}

} // namespace
