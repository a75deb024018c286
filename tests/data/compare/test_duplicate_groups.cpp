/*
 * Checks FindDuplicateGroups, which sorts entries into groups of zero-based positions tagged with
 * the kind of match that joined them, and PersonIndex::FindSamePerson, which returns the position
 * of the first indexed entry that is the same person as a given one. Entries link through one
 * another, so a group can hold entries that are not alike in pairs.
 */
#include "support/ShiftJis.h"

#include "data/compare/DuplicateGroups.h"
#include "data/compare/PersonIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Name and reading are converted to Shift-JIS through ShiftJis, while the numbers stay as written.
PhoneEntry Entry(int number, const char* name, const char* reading, const char* phone1, const char* phone2 = "") {
    PhoneEntry entry;
    entry.memoryNumber = number;
    entry.name = ShiftJis(name);
    entry.reading = ShiftJis(reading);
    entry.phone1 = phone1;
    entry.phone2 = phone2;
    return entry;
}

TEST(DuplicateGroups, FindsEachKindInAPhonebook) {
    const std::vector<PhoneEntry> entries = {
        Entry(1, "佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678"),
        Entry(2, "鈴木一郎", "ｽｽﾞｷｲﾁﾛｳ", "0311112222"),
        Entry(3, "田中太郎", "ﾀﾅｶﾀﾛｳ", "0455556666"),
        Entry(4, "佐藤 花子", "ｻﾄｳ ﾊﾅｺ", "09012345678"),
        Entry(5, "鈴木　一郎", "", "0311112222", "09099998888"),
        Entry(6, "田中花子", "ﾀﾅｶﾊﾅｺ", "0455556666"),
        Entry(7, "斉藤健", "ｻｲﾄｳｹﾝ", "08011112222"),
        Entry(8, "斎藤健", "ｻｲﾄｳ ｹﾝ", "+818011112222"),
        Entry(9, "高橋", "ﾀｶﾊｼ", "0120111222"),
        Entry(10, "髙橋", "ﾀｶﾊｼ", "0120333444"), // the same reading, no shared number: two people
    };
    // Positions 0 and 3 differ only by a space, and 1 and 4 by a full-width space with an empty
    // reading; 2 and 5 share only a number; 6 and 7 have one reading once spaces go, and
    // 08011112222 matches +818011112222.
    const std::vector<DuplicateGroup> expected = {
        {DuplicateKind::SameName, {0, 3}},
        {DuplicateKind::SameName, {1, 4}},
        {DuplicateKind::SharedNumberOnly, {2, 5}},
        {DuplicateKind::SameReadingAndNumber, {6, 7}},
    };
    EXPECT_EQ(FindDuplicateGroups(entries), expected);
}

TEST(DuplicateGroups, OnePersonThroughOneAnotherIsOneGroup) {
    // 1 and 2 by name, 2 and 3 by reading and number: one group, not all by name.
    const std::vector<PhoneEntry> entries = {
        Entry(1, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", "0311112222"),
        Entry(2, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｰ", "09011112222"),
        Entry(3, "山田太朗", "ﾔﾏﾀﾞﾀﾛｰ", "09011112222"),
        Entry(4, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", ""),
    };
    // The link between positions 1 and 2 is by reading and number, so that kind names the whole
    // group.
    const std::vector<DuplicateGroup> expected = {{DuplicateKind::SameReadingAndNumber, {0, 1, 2, 3}}};
    EXPECT_EQ(FindDuplicateGroups(entries), expected);
}

TEST(DuplicateGroups, ASharedLineJoinsOnlyEntriesOfNoOtherGroup) {
    const std::vector<PhoneEntry> entries = {
        Entry(1, "佐藤花子", "ｻﾄｳﾊﾅｺ", "0312345678"),  Entry(2, "佐藤太郎", "ｻﾄｳﾀﾛｳ", "0312345678"),
        Entry(3, "佐藤花子", "ｻﾄｳﾊﾅｺ", "09011112222"), Entry(4, "受付", "ｳｹﾂｹ", "0300001111", "0300002222"),
        Entry(5, "総務", "ｿｳﾑ", "0300002222"),         Entry(6, "経理", "ｹｲﾘ", "03-0000-1111"),
    };
    // 佐藤太郎 shares the landline with 佐藤花子, who is in a group of her own already; the office's three
    // lines meet through one another.
    const std::vector<DuplicateGroup> expected = {
        {DuplicateKind::SameName, {0, 2}},
        {DuplicateKind::SharedNumberOnly, {3, 4, 5}},
    };
    // Position 1 shares a number only with position 0, which is already in a SameName group, so it
    // is in no group; 03-0000-1111 matches position 3's first number once the hyphens go.
    EXPECT_EQ(FindDuplicateGroups(entries), expected);
}

TEST(DuplicateGroups, NoGroupsWithoutDuplicates) {
    EXPECT_TRUE(FindDuplicateGroups({}).empty());
    const std::vector<PhoneEntry> entries = {
        Entry(1, "", "", "0311112222"),
        Entry(2, "", "", ""),
        Entry(3, "", "", ""),
        Entry(4, "高橋", "ﾀｶﾊｼ", "0120111222"),
    };
    // Positions 1 and 2 both have empty names and empty numbers, and still form no group.
    EXPECT_TRUE(FindDuplicateGroups(entries).empty()) << "entries without names or numbers match nothing";
}

TEST(PersonIndex, FindsTheFirstEntryThatIsTheSamePerson) {
    const PersonIndex index({
        Entry(1, "斉藤健", "ｻｲﾄｳｹﾝ", "08011112222"),
        Entry(2, "佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678"),
        Entry(3, "佐藤花子", "ｻﾄｳﾊﾅｺ", "0312345678"),
        Entry(4, "斎藤健", "ｻｲﾄｳｹﾝ", "08033334444"),
    });
    // The full-width space still matches, and position 1 comes before position 2, which has the
    // same name.
    EXPECT_EQ(index.FindSamePerson(Entry(0, "佐藤　花子", "", "")), 1u);
    EXPECT_EQ(index.FindSamePerson(Entry(0, "斎藤健", "ｻｲﾄｳ ｹﾝ", "+81 80 1111 2222")), 0u)
        << "by reading and number the first entry comes before the second by name";
    // Only position 3 has this name; position 0 shares the reading but no number.
    EXPECT_EQ(index.FindSamePerson(Entry(0, "斎藤 健", "ｻｲﾄｳｹﾝ", "08055556666")), 3u);
    EXPECT_EQ(index.FindSamePerson(Entry(0, "佐藤太郎", "ｻﾄｳﾀﾛｳ", "0312345678")), std::nullopt)
        << "a shared landline is not the same person";
    // A number with no name or reading is not the same person as the entry holding that number.
    EXPECT_EQ(index.FindSamePerson(Entry(0, "", "", "08011112222")), std::nullopt);
    // A default-constructed index holds nothing.
    EXPECT_EQ(PersonIndex().FindSamePerson(Entry(0, "佐藤花子", "", "")), std::nullopt);
}

} // namespace
