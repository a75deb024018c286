/*
 * Checks the keys that entries are compared by, and SamePerson and SharesNumber, which are built
 * on them and must give the same answer whichever entry comes first. NameKey drops spaces and
 * evens out width and case. ReadingKey drops spaces only. NumberKey keeps what is dialled. Names
 * and readings are given as Shift-JIS bytes.
 */
#include "support/ShiftJis.h"

#include "data/compare/EntryKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An entry spelt in UTF-8, as a test reads it.
PhoneEntry Entry(const char* name, const char* reading, const char* phone1, const char* phone2 = "") {
    PhoneEntry entry;
    entry.name = ShiftJis(name);
    entry.reading = ShiftJis(reading);
    entry.phone1 = phone1;
    entry.phone2 = phone2;
    return entry;
}

TEST(EntryKeys, NamesCompareWithoutSpacesWidthsAndCase) {
    const std::pair<const char*, const char*> same[] = {
        {"佐藤花子", "佐藤 花子"},
        {"佐藤花子", "佐藤　花子"},     // the full-width space
        {"佐藤 花子 ", " 佐藤　 花子"}, // spaces anywhere, several
        {"ＡＢＣ商事", "abc商事"},
        {"Ａｂｃ商事", "ABC商事"},
        {"１号館", "1号館"},
        {"ﾔﾏﾀﾞ ﾀﾛｳ", "ヤマダタロウ"}, // half-width katakana full-width, sound marks joined
        {"ｶﾞｯｺｳ ﾊﾟﾊﾟ", "ガッコウパパ"},
        {"ｳﾞｨｰﾅｽ", "ヴィーナス"},
        {"ｱﾞ", "ア゛"}, // a mark that makes no character of its own stays a mark
    };
    // Each pair in the table must give one key.
    for (const auto& [a, b] : same) {
        EXPECT_EQ(NameKey(ShiftJis(a)), NameKey(ShiftJis(b))) << a << " = " << b;
    }
    const std::pair<const char*, const char*> different[] = {
        {"佐藤花子", "佐藤花"}, {"斉藤健", "斎藤健"}, {"ＡＢＣ商事", "ＡＢＤ商事"},
        {"ｶﾞｯｺｳ", "カッコウ"},  {"A-1", "A1"}, // only spaces go
    };
    for (const auto& [a, b] : different) {
        EXPECT_NE(NameKey(ShiftJis(a)), NameKey(ShiftJis(b))) << a << " != " << b;
    }
    // A name made only of half- and full-width spaces gives an empty key.
    EXPECT_EQ(NameKey(ShiftJis(" 　")), "") << "a name of spaces is no name";
    EXPECT_EQ(NameKey("\x82"), "\x82") << "a lead byte at the end stays";
}

TEST(EntryKeys, ReadingsCompareWithoutSpaces) {
    EXPECT_EQ(ReadingKey(ShiftJis("ｻﾄｳ ﾊﾅｺ")), ShiftJis("ｻﾄｳﾊﾅｺ"));
    EXPECT_EQ(ReadingKey(ShiftJis(" ｻﾄｳ  ﾊﾅｺ ")), ShiftJis("ｻﾄｳﾊﾅｺ"));
    // Three spaces give an empty reading key.
    EXPECT_EQ(ReadingKey("   "), "");
    // The sound mark stays part of the reading, so ｻﾄｳ and ｻﾄﾞｳ differ.
    EXPECT_NE(ReadingKey(ShiftJis("ｻﾄｳ")), ReadingKey(ShiftJis("ｻﾄﾞｳ")));
}

TEST(EntryKeys, NumbersCompareByWhatIsDialled) {
    // Spaces, hyphens and brackets go. A leading +81 becomes the trunk 0 unless a 0 follows it,
    // bare or in brackets, so "+81 (0)3 1234 5678" and "+810312345678" both give 0312345678. Other
    // country codes keep their +, a lowercase p becomes P, and +81 or + alone leaves an empty key.
    // "03 (0)" gives 030: the brackets go but the 0 inside them stays.
    const std::pair<const char*, const char*> cases[] = {
        {"09012345678", "09012345678"},
        {"090-1234-5678", "09012345678"},
        {"03 (1234) 5678", "0312345678"},
        {"+81 90-1234-5678", "09012345678"},
        {"+81312345678", "0312345678"},
        {" +81 3 1234 5678", "0312345678"},
        {"+81 (0)3 1234 5678", "0312345678"}, // the trunk 0 written in brackets
        {"+81-(0)90-1234-5678", "09012345678"},
        {"+81 090-1234-5678", "09012345678"}, // the trunk 0 kept without brackets
        {"+810312345678", "0312345678"},
        {"03 (0)", "030"},
        {"+1 650 555 1212", "+16505551212"}, // another country keeps its +
        {"p123*#", "P123*#"},
        {"0312345678P100", "0312345678P100"},
        {"+81", ""},
        {"+", ""},
        {"-", ""},
        {"", ""},
    };
    // Each written number must give its key exactly.
    for (const auto& [number, key] : cases) {
        EXPECT_EQ(NumberKey(number), key) << number;
    }
    // None of these bytes gives a dial character, so the key is empty; the trailing A, not being
    // P, adds nothing either.
    EXPECT_EQ(NumberKey(ShiftJis("０３ＰA")), "") << "the second bytes of full-width characters are not read";
}

// Pairs of entries: whether they are one person, and whether they share a number.
TEST(EntryKeys, SamePersonAndSharedNumbers) {
    // Each case pairs two entries with the answer expected from each predicate and the reason
    // printed on failure. In the 斉藤健 case the shared number is one entry's first and the other's
    // second, so any of the three places counts. Smith and Jones differ only by the + kept on one
    // of them.
    const struct {
        PhoneEntry a;
        PhoneEntry b;
        bool samePerson;
        bool sharesNumber;
        const char* why;
    } cases[] = {
        {Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678"), Entry("佐藤 花子", "ｻﾄｳ ﾊﾅｺ", "09012345678"), true, true,
         "typed and imported from the phone"},
        {Entry("佐藤花子", "", "09012345678"), Entry("佐藤　花子", "", "0311112222"), true, false,
         "the same name is enough"},
        {Entry("ＡＢＣ商事", "", ""), Entry("abc商事", "", ""), true, false, "full-width letters and case"},
        {Entry("ﾔﾏﾀﾞ ﾀﾛｳ", "", "0311112222"), Entry("ヤマダタロウ", "", "0322223333"), true, false,
         "half-width katakana"},
        {Entry("斉藤健", "ｻｲﾄｳ ｹﾝ", "08011112222"), Entry("斎藤健", "ｻｲﾄｳｹﾝ", "", "080-1111-2222"), true, true,
         "the same reading and the same mobile"},
        {Entry("鈴木一郎", "ｽｽﾞｷｲﾁﾛｳ", "+81 90 9999 8888"), Entry("スズキ", "ｽｽﾞｷ ｲﾁﾛｳ", "09099998888"), true, true,
         "+81 is 0"},
        {Entry("斉藤健", "ｻｲﾄｳｹﾝ", "08011112222"), Entry("斎藤健", "ｻｲﾄｳｹﾝ", "08033334444"), false, false,
         "the same reading and no shared number: two people"},
        {Entry("佐藤太郎", "ｻﾄｳﾀﾛｳ", "0312345678"), Entry("佐藤花子", "ｻﾄｳﾊﾅｺ", "09011112222", "03-1234-5678"), false,
         true, "a family's landline"},
        {Entry("受付", "ｳｹﾂｹ", "0312345678"), Entry("総務", "ｿｳﾑ", "0312345678"), false, true, "an office's line"},
        {Entry("", "", "0312345678"), Entry("", "", "0312345678"), false, true, "no name is no name to match"},
        {Entry("田中", "", "0312345678"), Entry("高橋", "", "0312345678"), false, true,
         "an empty reading matches nothing"},
        {Entry("Smith", "", "+1 650 555 1212"), Entry("Jones", "", "16505551212"), false, false,
         "another country's + is not dropped"},
        {Entry("A", "", "p123"), Entry("B", "", "P123"), false, true, "a pause is P"},
        {Entry("佐藤花子", "", ""), Entry("佐藤花", "", ""), false, false, "one character less"},
    };
    // Both orders are checked, so each predicate must be symmetric.
    for (const auto& c : cases) {
        EXPECT_EQ(SamePerson(c.a, c.b), c.samePerson) << c.why;
        EXPECT_EQ(SamePerson(c.b, c.a), c.samePerson) << c.why << " (the other way round)";
        EXPECT_EQ(SharesNumber(c.a, c.b), c.sharesNumber) << c.why;
        EXPECT_EQ(SharesNumber(c.b, c.a), c.sharesNumber) << c.why << " (the other way round)";
    }
}

} // namespace
