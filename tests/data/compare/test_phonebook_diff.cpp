/*
 * Checks PhonebookDiff, which pairs the entries of an old and a new phonebook that SamePerson
 * calls one person. It reports the old positions removed, the new positions added, the changed
 * pairs with the fields that differ, and a count of pairs alike. FieldText gives a field as the
 * text compared.
 */
#include "support/ShiftJis.h"

#include "data/compare/EntryKeys.h"
#include "data/compare/PhonebookDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Field = PhonebookDiff::Field;
using Change = PhonebookDiff::Change;
using Positions = std::vector<std::size_t>;

// Group defaults to 1 and memory number to 0; the diff does not compare memory numbers.
PhoneEntry Entry(const char* name, const char* reading, const char* phone1, const char* phone2 = "", int group = 1,
                 int number = 0) {
    PhoneEntry entry;
    entry.memoryNumber = number;
    entry.name = ShiftJis(name);
    entry.reading = ShiftJis(reading);
    entry.phone1 = phone1;
    entry.phone2 = phone2;
    entry.group = group;
    return entry;
}

TEST(PhonebookDiff, TellsAddedRemovedChangedAndUnchangedEntries) {
    // Positions in removed and added are zero-based indexes into before and after; a change holds
    // the old index, the new index and the differing fields, in the order Name, Reading, Phone1,
    // Phone2, Phone3, Group as the cases list them.
    struct Case {
        const char* what;
        std::vector<PhoneEntry> before;
        std::vector<PhoneEntry> after;
        Positions removed;
        Positions added;
        std::vector<Change> changed;
        std::size_t unchanged;
    };
    const PhoneEntry sato = Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678");
    const PhoneEntry suzuki = Entry("鈴木一郎", "ｽｽﾞｷｲﾁﾛｳ", "0311112222");
    const PhoneEntry tanaka = Entry("田中太郎", "ﾀﾅｶﾀﾛｳ", "0455556666");
    // In "one of each", 鈴木一郎 gains a second number and group 3 at old 1, new 0, while 佐藤花子 is
    // removed and 高橋 added. In "a person written twice", the old copy alike to the new entry is
    // the one paired. In "each old entry answers for one new entry", the old entry takes the first
    // new entry and the second is left added. In the last case the new 斎藤健 shares reading and
    // number with old 0 but the name of old 1, and pairs with old 1.
    const Case cases[] = {
        {"both empty", {}, {}, {}, {}, {}, 0},
        {"memory numbers and order do not count",
         {Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678", "", 1, 1), Entry("鈴木一郎", "ｽｽﾞｷｲﾁﾛｳ", "0311112222", "", 1, 2)},
         {Entry("鈴木一郎", "ｽｽﾞｷｲﾁﾛｳ", "0311112222", "", 1, 7), Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678", "", 1, 9)},
         {},
         {},
         {},
         2},
        {"everything new", {}, {sato, suzuki}, {}, {0, 1}, {}, 0},
        {"everything gone", {sato, suzuki}, {}, {0, 1}, {}, {}, 0},
        {"one of each",
         {sato, suzuki, tanaka},
         {Entry("鈴木一郎", "ｽｽﾞｷｲﾁﾛｳ", "0311112222", "09099998888", 3), tanaka, Entry("高橋", "ﾀｶﾊｼ", "0120111222")},
         {0},
         {2},
         {{1, 0, {Field::Phone2, Field::Group}}},
         1},
        {"the same name written otherwise is the same person, changed",
         {sato},
         {Entry("佐藤 花子", "ｻﾄｳ ﾊﾅｺ", "09012345678")},
         {},
         {},
         {{0, 0, {Field::Name, Field::Reading}}},
         0},
        {"another name with the same reading and a shared number is the same person",
         {Entry("斉藤健", "ｻｲﾄｳｹﾝ", "08011112222")},
         {Entry("斎藤健", "ｻｲﾄｳｹﾝ", "0312345678", "+818011112222")},
         {},
         {},
         {{0, 0, {Field::Name, Field::Phone1, Field::Phone2}}},
         0},
        {"numbers count in order",
         {Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678", "0311112222")},
         {Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "0311112222", "09012345678")},
         {},
         {},
         {{0, 0, {Field::Phone1, Field::Phone2}}},
         0},
        {"the same reading without a shared number is someone else",
         {Entry("高橋", "ﾀｶﾊｼ", "0120111222")},
         {Entry("髙橋", "ﾀｶﾊｼ", "0120333444")},
         {0},
         {0},
         {},
         0},
        {"entries without a name are never the same person by name",
         {Entry("", "ｱ", "111")},
         {Entry("", "ｲ", "222")},
         {0},
         {0},
         {},
         0},
        {"a person written twice: the copy written alike is unchanged, the other removed",
         {Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "0311112222"), sato},
         {sato},
         {0},
         {},
         {},
         1},
        {"each old entry answers for one new entry",
         {sato},
         {Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "0311112222"), Entry("佐藤　花子", "ｻﾄｳﾊﾅｺ", "0322223333")},
         {},
         {1},
         {{0, 0, {Field::Phone1}}},
         0},
        {"the same name comes before the same reading and number",
         {Entry("斉藤健", "ｻｲﾄｳｹﾝ", "08011112222"), Entry("斎藤健", "ｻｲﾄｳｹﾝ", "0312345678")},
         {Entry("斎藤健", "ｻｲﾄｳｹﾝ", "08011112222")},
         {0},
         {},
         {{1, 0, {Field::Phone1}}},
         0},
    };
    for (const Case& c : cases) {
        const PhonebookDiff diff(c.before, c.after);
        EXPECT_EQ(diff.Removed(), c.removed) << c.what;
        EXPECT_EQ(diff.Added(), c.added) << c.what;
        EXPECT_EQ(diff.Changed(), c.changed) << c.what;
        EXPECT_EQ(diff.Unchanged(), c.unchanged) << c.what;
        // Same is true only when nothing was removed, added or changed.
        EXPECT_EQ(diff.Same(), c.removed.empty() && c.added.empty() && c.changed.empty()) << c.what;
        // Every entry is counted once on each side, and every pair is one person to the matcher.
        EXPECT_EQ(diff.Removed().size() + diff.Changed().size() + diff.Unchanged(), c.before.size()) << c.what;
        EXPECT_EQ(diff.Added().size() + diff.Changed().size() + diff.Unchanged(), c.after.size()) << c.what;
        for (const Change& change : diff.Changed()) {
            // Each changed pair must be one that SamePerson accepts.
            EXPECT_TRUE(SamePerson(diff.OldEntries()[change.oldIndex], diff.NewEntries()[change.newIndex])) << c.what;
        }
    }
}

TEST(PhonebookDiff, FieldTextsAreTheFieldsAsWritten) {
    const PhoneEntry entry = Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "090", "03", 7);
    // The group is written as decimal text, and the empty third number as an empty string.
    const std::pair<Field, std::string> cases[] = {
        {Field::Name, ShiftJis("佐藤花子")},
        {Field::Reading, ShiftJis("ｻﾄｳﾊﾅｺ")},
        {Field::Phone1, "090"},
        {Field::Phone2, "03"},
        {Field::Phone3, ""},
        {Field::Group, "7"},
    };
    for (const auto& [field, text] : cases) {
        EXPECT_EQ(PhonebookDiff::FieldText(entry, field), text) << static_cast<int>(field);
    }
}

// A full phonebook against itself with every entry moved and a tenth of them edited: the pairing holds at the
// size of the terminal's phonebook.
TEST(PhonebookDiff, PairsAFullPhonebook) {
    std::vector<PhoneEntry> before;
    std::vector<PhoneEntry> after;
    // Names N1000 to N1999 are all distinct, so each old entry has one new entry of the same name.
    for (int n = 0; n < 1000; ++n) {
        const std::string digits = std::to_string(1000 + n);
        PhoneEntry entry;
        entry.name = "N" + digits;
        entry.reading = "\xB1" + digits; // ｱ
        entry.phone1 = "090" + digits;
        before.push_back(entry);
        // Every tenth entry gains a second number in the new phonebook, giving 100 changed entries
        // and 900 unchanged.
        if (n % 10 == 0) {
            entry.phone2 = "03" + digits;
        }
        // Inserting at the front reverses the order, so entries do not keep their positions.
        after.insert(after.begin(), entry);
    }
    const PhonebookDiff diff(before, after);
    EXPECT_TRUE(diff.Removed().empty());
    EXPECT_TRUE(diff.Added().empty());
    EXPECT_EQ(diff.Changed().size(), 100u);
    EXPECT_EQ(diff.Unchanged(), 900u);
}

} // namespace
