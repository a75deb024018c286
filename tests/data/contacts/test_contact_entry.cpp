/*
 * Checks how a contact read from a contacts file becomes a proposed phonebook row. DialStringOf
 * turns a written number into what the terminal dials, or names the problem. ProposeEntry picks
 * the name, the reading and where it came from, up to three numbers and the group, and collects
 * warnings in the order the tests list them. A row with nothing to add is passed over, and
 * CheckedByDefault tells which rows start checked.
 */
#include "support/ContactPrint.h"
#include "support/ShiftJis.h"

#include "data/contacts/ContactEntry.h"
#include "data/contacts/ContactImport.h"
#include "data/entry/ReadingGuess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = ContactWarning::Kind;
using Problem = DialString::Problem;

// Every proposal uses the shared ReadingGuess, so a name such as 山田 太郎 can be given a guessed
// reading.
ContactRow Propose(const Contact& contact) {
    return ProposeEntry(contact, ReadingGuess::Shared());
}

// The name "a" is short and plain, so only the numbers give warnings.
Contact WithPhones(std::vector<ContactPhone> phones) {
    Contact contact;
    contact.formattedName = "a";
    contact.phones = std::move(phones);
    return contact;
}

TEST(DialString, NumbersAsTheTerminalDialsThem) {
    struct Case {
        const char* written;
        const char* digits;
        bool foreign;
        const char* extension;
    };
    // Dots, brackets, hyphens, spaces, tel: and ;phone-context go; p and a comma both become P;
    // full-width digits and a long vowel mark count as their plain forms. A foreign number becomes
    // 010, then the country code, then the rest: "+1 650 555 1212" gives 010, 1 and 6505551212, 14
    // characters. 24 characters is the most accepted.
    const Case dialable[] = {
        {"03-1234-5678", "0312345678", false, ""},
        {"(03) 1234.5678", "0312345678", false, ""},
        {"+81-90-1234-5678", "09012345678", false, ""},
        {"+81 (0)3 1234 5678", "0312345678", false, ""}, // the trunk 0 written in brackets
        {"+813-1234-5678", "0312345678", false, ""},
        {"tel:+81-3-1234-5678", "0312345678", false, ""},
        {"tel:0312345678;phone-context=example.jp", "0312345678", false, ""},
        {"0120p123,45", "0120P123P45", false, ""},
        {"０９０－１２３４－５６７８", "09012345678", false, ""}, // full-width digits and hyphen
        {"090ー1234ー5678", "09012345678", false, ""},            // a long vowel mark typed for a hyphen
        {"*67#", "*67#", false, ""},
        {"012345678901234567890123", "012345678901234567890123", false, ""}, // 24: the longest
        // Another country's number as dialled from Japan: 010, the country code, the number.
        {"+1 650 555 1212", "01016505551212", true, ""},
        {"+44 (20) 7946-0958", "010442079460958", true, ""},
        {"tel:+49-30-1234567", "01049301234567", true, ""},
        {"+86 139 1234 5678 9012", "01086139123456789012", true, ""},
        // An extension is left out: the terminal cannot dial it after the call is answered.
        {"03-1234-5678 内線 234", "0312345678", false, "234"},
        {"03-1234-5678（内線234）", "0312345678", false, "234"},
        {"03-1234-5678 ext. 234", "0312345678", false, "234"},
        {"03-1234-5678 EXT 234", "0312345678", false, "234"},
        {"0312345678x12", "0312345678", false, "12"},
        {"0312345678;ext=234", "0312345678", false, "234"},
        {"TEL:0312345678;ext=99", "0312345678", false, "99"},
        {"+1 650 555 1212 x 3", "01016505551212", true, "3"},
    };
    for (const Case& c : dialable) {
        // Each dialable number must show no problem, the given digits, the foreign flag and the
        // extension cut off.
        const DialString dial = DialStringOf(c.written);
        EXPECT_EQ(dial.problem, Problem::None) << c.written;
        EXPECT_EQ(dial.digits, c.digits) << c.written;
        EXPECT_EQ(dial.foreign, c.foreign) << c.written;
        EXPECT_EQ(dial.extension, c.extension) << c.written;
    }
    // 0312345678w123 is refused, while p and a comma are pauses; +81 with nothing after it and +
    // before a 0 are refused. The last case has 22 digits, and 010 in front makes 25, one more
    // than the 24 allowed.
    const std::pair<const char*, Problem> refused[] = {
        {"", Problem::Empty},
        {" - ", Problem::Empty},
        {"03-1234-5678 (自宅)", Problem::OtherCharacters},
        {"0312345678w123", Problem::OtherCharacters},
        {"内線 12", Problem::OtherCharacters}, // no number before it
        {"03+1234", Problem::OtherCharacters},
        {"+81", Problem::OtherCharacters},
        {"+0123", Problem::OtherCharacters},
        {"0123456789012345678901234", Problem::TooLong},
        {"+86 1391 2345 6789 0123 4567", Problem::TooLong}, // 25 once dialled from Japan
    };
    for (const auto& [written, problem] : refused) {
        EXPECT_EQ(DialStringOf(written).problem, problem) << written;
    }
}

// The first of them that is not empty once made Shift-JIS: a display name of characters it cannot hold gives way
// to the name's parts, which give way to the organisation.
TEST(ContactEntry, TheNameComesFromTheDisplayNameThenTheNamePartsThenTheOrganisation) {
    struct Case {
        const char* formatted;
        const char* family;
        const char* given;
        const char* organization;
        const char* name;
    };
    // A display name of spaces and a family part of one space count as empty. Emoji cannot be
    // held, so the family and given parts are joined with a space. A family part in Hangul cannot
    // be held either, so the organisation is used.
    const Case cases[] = {
        {"山田さん", "山田", "太郎", "商事", "山田さん"},
        {"", "山田", "太郎", "商事", "山田 太郎"},
        {"", "山田葵", "", "", "山田葵"}, // Japanese phones put the whole name in the family part
        {"", "", "太郎", "", "太郎"},
        {"", "", "", "クイルモア商事", "クイルモア商事"},
        {"  ", " ", "", "商事", "商事"},
        {"😀🎉", "山田", "太郎", "商事", "山田 太郎"},
        {"😀", "한국", "", "商事", "商事"},
    };
    for (const Case& c : cases) {
        Contact contact;
        contact.formattedName = c.formatted;
        // The name holds the family part, then the given part.
        contact.name = {c.family, c.given};
        contact.organization = c.organization;
        contact.phones = {{"0312345678"}};
        EXPECT_EQ(Propose(contact).entry.name, ShiftJis(c.name)) << c.name;
    }
}

// Each character that Shift-JIS cannot hold is named with its code point, so the warning reads without a font
// that has it; a plain or usual form takes its place where there is one.
TEST(ContactEntry, WhatANameCannotHoldIsReplacedRemovedOrCutAndSaid) {
    struct Case {
        const char* written;
        const char* name;
        std::vector<ContactWarning> warnings;
    };
    // The name holds 16 bytes. 寿限無寿限無五劫 is 8 double-byte characters, exactly 16 bytes, but an a
    // before it makes 17, and 劫 cannot be split, so the name stops at 15. Sixteen half-width
    // katakana are 16 bytes and fit. Removing 😀 from "Café 😀 山田" leaves both spaces that stood
    // around it. A line feed is named by its code point alone. A name left empty warns NoName
    // before the removal.
    const Case cases[] = {
        {"José Müller", "Jose Muller", {{Kind::NameCharsReplaced, "é (U+00E9) → e, ü (U+00FC) → u"}}},
        {"𠮷田 ß", "吉田 ss", {{Kind::NameCharsReplaced, "𠮷 (U+20BB7) → 吉, ß (U+00DF) → ss"}}},
        {"Café 😀 山田",
         "Cafe  山田",
         {{Kind::NameCharsReplaced, "é (U+00E9) → e"}, {Kind::NameCharsRemoved, "😀 (U+1F600)"}}},
        {"山田\n太郎", "山田太郎", {{Kind::NameCharsRemoved, "U+000A"}}},
        {"寿限無寿限無五劫の擦り切れ", "寿限無寿限無五劫", {{Kind::NameCut, "寿限無寿限無五劫の擦り切れ"}}},
        {"a寿限無寿限無五劫", "a寿限無寿限無五", {{Kind::NameCut, "a寿限無寿限無五劫"}}}, // 15 bytes
        {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", {}},                                     // 16 half-width
        {"😀", "", {{Kind::NoName, ""}, {Kind::NameCharsRemoved, "😀 (U+1F600)"}}},
    };
    for (const Case& c : cases) {
        Contact contact;
        contact.formattedName = c.written;
        contact.phones = {{"0312345678"}};
        // A reading from the file is set so that no guessed reading and no reading warning enter
        // the comparison.
        contact.Phonetic(PhoneticSource::Phonetic).family = "ア"; // no guess in the way
        const ContactRow row = Propose(contact);
        EXPECT_EQ(row.entry.name, ShiftJis(c.name)) << c.written;
        EXPECT_EQ(row.warnings, c.warnings) << c.written;
    }
}

// A warning quotes at most 40 characters of a value: a name of megabytes is no warning of megabytes.
TEST(ContactEntry, AWarningQuotesTheStartOfALongValue) {
    Contact contact;
    // The name has three million characters, and the 100-digit number is too long, leaving no
    // number and hence NoNumber; the reading is cut to 16 as well.
    contact.formattedName = std::string(3000000, 'a');
    contact.phones = {{std::string(100, '1')}};
    const ContactRow row = Propose(contact);
    EXPECT_EQ(row.entry.name, std::string(16, 'a'));
    EXPECT_EQ(row.entry.reading, std::string(16, 'a'));
    // Each quote is the first 40 characters followed by an ellipsis, for the name and the number
    // alike.
    const std::string quoted = std::string(40, 'a') + "…";
    EXPECT_EQ(row.warnings,
              (std::vector<ContactWarning>{
                  {Kind::NoNumber, ""}, {Kind::NameCut, quoted}, {Kind::NumberTooLong, std::string(40, '1') + "…"}}));
}

// A reading of the file that is all ReadingChars already (as the export writes NTT or ﾔﾏﾀﾞ) is taken as it is;
// one in other kana is made half-width; one in other characters is passed for the next source.
TEST(ContactEntry, TheReadingComesFromTheFirstSourceThatIsAReading) {
    struct Case {
        const char* what;
        NameParts phonetic;
        NameParts sound;
        NameParts sort;
        const char* reading;
        ReadingOrigin origin;
        std::vector<ContactWarning> warnings;
    };
    // Hiragana and full-width katakana become half-width, and a full-width space becomes a
    // half-width one. Family and given parts are joined by a space, with no space when the given
    // part is empty. ASCII letters and digits are taken as written; full-width letters are not. A
    // source that is not a reading warns ReadingNotKana and is passed. The last case converts to
    // 17 bytes: ｼﾞｭｹﾞﾑ twice is 12 bytes and ｺﾞｳ makes 15. Cutting at 16 would part ｺ from its
    // mark, so the reading ends at 15 and the warning quotes it whole.
    const Case cases[] = {
        {"X-PHONETIC in hiragana", {"やまだ", "たろう"}, {"ﾀﾞﾐｰ", ""}, {}, "ﾔﾏﾀﾞ ﾀﾛｳ", ReadingOrigin::File, {}},
        {"SOUND when there is no X-PHONETIC",
         {},
         {"ﾔﾏﾀﾞ ﾀﾛｳ", ""},
         {"ダミー", ""},
         "ﾔﾏﾀﾞ ﾀﾛｳ",
         ReadingOrigin::File,
         {}},
        {"a full-width space inside", {}, {"ヤマダ　タロウ", ""}, {}, "ﾔﾏﾀﾞ ﾀﾛｳ", ReadingOrigin::File, {}},
        {"SORT-AS last", {}, {}, {"ヤマダ", "タロウ"}, "ﾔﾏﾀﾞ ﾀﾛｳ", ReadingOrigin::File, {}},
        {"ASCII is a reading as it is", {"NTT", ""}, {"ﾔﾏﾀﾞ", ""}, {}, "NTT", ReadingOrigin::File, {}},
        {"letters and digits", {"Yamada", "123"}, {}, {}, "Yamada 123", ReadingOrigin::File, {}},
        {"full-width letters are no reading: the next source",
         {"ＹＡＭＡＤＡ", ""},
         {"ﾔﾏﾀﾞ", ""},
         {},
         "ﾔﾏﾀﾞ",
         ReadingOrigin::File,
         {}},
        {"no reading anywhere: the guess",
         {"山田", ""},
         {"Yamada`", ""},
         {},
         "ﾔﾏﾀﾞ ﾀﾛｳ",
         ReadingOrigin::Guessed,
         {{Kind::ReadingNotKana, "山田"}, {Kind::ReadingNotKana, "Yamada`"}}},
        {"nothing: the guess", {}, {}, {}, "ﾔﾏﾀﾞ ﾀﾛｳ", ReadingOrigin::Guessed, {}},
        {"cut at 16 bytes without parting a sound mark",
         {"ジュゲムジュゲムゴウゴ", ""},
         {},
         {},
         "ｼﾞｭｹﾞﾑｼﾞｭｹﾞﾑｺﾞｳ",
         ReadingOrigin::File,
         {{Kind::ReadingCut, "ｼﾞｭｹﾞﾑｼﾞｭｹﾞﾑｺﾞｳｺﾞ"}}},
    };
    for (const Case& c : cases) {
        Contact contact;
        // The guess for 山田 太郎 is ﾔﾏﾀﾞ ﾀﾛｳ, as the guessed cases expect.
        contact.formattedName = "山田 太郎";
        contact.phones = {{"0312345678"}};
        contact.Phonetic(PhoneticSource::Phonetic) = c.phonetic;
        contact.Phonetic(PhoneticSource::Sound) = c.sound;
        contact.Phonetic(PhoneticSource::Sort) = c.sort;
        const ContactRow row = Propose(contact);
        EXPECT_EQ(row.entry.reading, ShiftJis(c.reading)) << c.what;
        EXPECT_EQ(row.readingOrigin, c.origin) << c.what;
        EXPECT_EQ(row.warnings, c.warnings) << c.what;
    }
}

TEST(ContactEntry, ANameWithoutAGuessIsSaid) {
    Contact contact;
    contact.formattedName = "髙橋";
    contact.phones = {{"0312345678"}};
    // 髙橋 gets no guess, so the origin is None and NoReading quotes the name.
    const ContactRow row = Propose(contact);
    EXPECT_EQ(row.readingOrigin, ReadingOrigin::None);
    EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::NoReading, "髙橋"}}));
}

TEST(ContactEntry, ThreeNumbersPreferredFirstThenByKind) {
    // Preference 1 comes first. The rest go by kind: mobiles in the order written, then home,
    // work, other, fax and pager, as the order of the dropped numbers shows. A preference of 0
    // ranks like none, so 4 is dropped as a plain home number.
    const ContactRow row = Propose(WithPhones({{"1", PhoneKind::Fax},
                                               {"2", PhoneKind::Other},
                                               {"3", PhoneKind::Work},
                                               {"4", PhoneKind::Home, 0},
                                               {"5", PhoneKind::Mobile},
                                               {"6", PhoneKind::Home, 1},
                                               {"7", PhoneKind::Pager},
                                               {"8", PhoneKind::Mobile}}));
    EXPECT_EQ(row.entry.phone1, "6");
    EXPECT_EQ(row.entry.phone2, "5");
    EXPECT_EQ(row.entry.phone3, "8");
    EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::NumberBeyondThree, "4"},
                                                         {Kind::NumberBeyondThree, "3"},
                                                         {Kind::NumberBeyondThree, "2"},
                                                         {Kind::NumberBeyondThree, "1"},
                                                         {Kind::NumberBeyondThree, "7"}}));
}

TEST(ContactEntry, PreferredNumbersKeepTheirOrderOfPreference) {
    const ContactRow row = Propose(WithPhones({{"03-1", PhoneKind::Other, 3},
                                               {"090-2", PhoneKind::Mobile, 0},
                                               {"03-3", PhoneKind::Home, 1},
                                               {"080-4", PhoneKind::Mobile, 2}}));
    // Preferences 1, 2 and 3 fill the places in that order, and 090-2, at 0, is dropped although
    // it is a mobile. Numbers are kept as dial strings, so 03-3 becomes 033.
    EXPECT_EQ(row.entry.phone1, "033");
    EXPECT_EQ(row.entry.phone2, "0804");
    EXPECT_EQ(row.entry.phone3, "031");
    EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::NumberBeyondThree, "090-2"}}));
}

// One number under two kinds is one number (as phones write a number that is both); under one kind it is
// kept twice, as an entry may hold it and the export writes it.
TEST(ContactEntry, ANumberUnderTwoKindsCountsOnceAndDroppedNumbersAreNamed) {
    // Phone1 and phone2 both hold the mobile, and the home and other numbers share phone3. A
    // number of spaces is dropped with no warning, while 内線 12 has no number before it and warns
    // NumberNotDialable.
    const ContactRow row = Propose(WithPhones({{"03-1234-5678", PhoneKind::Home},
                                               {"0312345678", PhoneKind::Other},
                                               {"090-1111-2222", PhoneKind::Mobile},
                                               {"09011112222", PhoneKind::Mobile},
                                               {"内線 12", PhoneKind::Work},
                                               {"  ", PhoneKind::Work}}));
    EXPECT_EQ(row.entry.phone1, "09011112222");
    EXPECT_EQ(row.entry.phone2, "09011112222");
    EXPECT_EQ(row.entry.phone3, "0312345678");
    EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::NumberNotDialable, "内線 12"}}));
}

// With more numbers than places, a number repeated under one kind (a phone's export writing TEL;CELL twice) is
// one number: it does not push another out.
TEST(ContactEntry, ARepeatedNumberMakesNoRoomForItselfWhenOthersWantThePlaces) {
    // The repeated mobile takes preference 1 from its second writing and comes first, so the home
    // and work numbers fill the other two places and nothing is dropped.
    const ContactRow row = Propose(WithPhones({{"090-1111-2222", PhoneKind::Mobile},
                                               {"09011112222", PhoneKind::Mobile, 1},
                                               {"03-1234-5678", PhoneKind::Home},
                                               {"045-111-2222", PhoneKind::Work}}));
    EXPECT_EQ(row.entry.phone1, "09011112222") << "as preferred as the most preferred of the two";
    EXPECT_EQ(row.entry.phone2, "0312345678");
    EXPECT_EQ(row.entry.phone3, "0451112222");
    EXPECT_TRUE(row.warnings.empty());
}

// Another country's number is kept as dialled from Japan, and an extension is said to be left out.
TEST(ContactEntry, ForeignNumbersAreConvertedAndExtensionsLeftOut) {
    // The +86 number is 25 characters once dialled and is dropped; the rest fill the places as
    // mobile, work and other. Foreign and extension warnings carry a second value: the dial
    // string, or the extension left out.
    const ContactRow row = Propose(WithPhones({{"+1 650 555 1212", PhoneKind::Mobile},
                                               {"03-1234-5678 内線 234", PhoneKind::Work},
                                               {"+44 20 7946 0958", PhoneKind::Other},
                                               {"+86 1391 2345 6789 0123 4567", PhoneKind::Other}}));
    EXPECT_EQ(row.entry.phone1, "01016505551212");
    EXPECT_EQ(row.entry.phone2, "0312345678");
    EXPECT_EQ(row.entry.phone3, "010442079460958");
    EXPECT_EQ(row.warnings,
              (std::vector<ContactWarning>{{Kind::NumberTooLong, "+86 1391 2345 6789 0123 4567"},
                                           {Kind::NumberForeign, "+1 650 555 1212", "01016505551212"},
                                           {Kind::NumberExtension, "03-1234-5678 内線 234", "234"},
                                           {Kind::NumberForeign, "+44 20 7946 0958", "010442079460958"}}));
}

TEST(ContactEntry, Groups) {
    // An empty group and 0 both give group 1 with no warning, and full-width digits and
    // surrounding spaces are accepted.
    const std::pair<const char*, int> cases[] = {{"", 1}, {"1", 1}, {"9", 9}, {"３", 3}, {" 4 ", 4}, {"0", 1}};
    for (const auto& [written, group] : cases) {
        Contact contact = WithPhones({{"1"}});
        contact.group = written;
        const ContactRow row = Propose(contact);
        EXPECT_EQ(row.entry.group, group) << written;
        EXPECT_TRUE(row.warnings.empty()) << written;
    }
    // 10, text, a negative number or a number followed by letters falls back to group 1, with
    // GroupOutOfRange quoting what was written.
    for (const char* written : {"10", "友人", "-1", "2a"}) {
        Contact contact = WithPhones({{"1"}});
        contact.group = written;
        const ContactRow row = Propose(contact);
        EXPECT_EQ(row.entry.group, 1) << written;
        EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::GroupOutOfRange, written}})) << written;
    }
}

// A contact without a name or without a number is flagged and proposed unchecked; one with neither (nor a
// reading of the file) has nothing to add.
TEST(ContactEntry, AContactWithoutANameOrANumberIsFlaggedAndOneWithNeitherPassedOver) {
    // With no name and only an undialable number, the row is passed over and unchecked. The file's
    // BadBytes note comes first among the warnings, and NoNameNoNumber comes last.
    Contact nothing;
    nothing.phones = {{"03-1234-5678 (自宅)"}};
    nothing.notes = {{ContactNote::Kind::BadBytes, "N"}};
    const ContactRow passed = Propose(nothing);
    EXPECT_TRUE(passed.passedOver);
    EXPECT_FALSE(CheckedByDefault(passed));
    EXPECT_EQ(passed.warnings, (std::vector<ContactWarning>{{Kind::BadBytes, "N"},
                                                            {Kind::NumberNotDialable, "03-1234-5678 (自宅)"},
                                                            {Kind::NoNameNoNumber, ""}}));

    Contact numberOnly = WithPhones({{"0312345678"}});
    // Clearing the name "a" leaves a number only.
    numberOnly.formattedName.clear();
    const ContactRow noName = Propose(numberOnly);
    EXPECT_FALSE(noName.passedOver) << "a number alone is an entry";
    EXPECT_FALSE(CheckedByDefault(noName));
    EXPECT_EQ(noName.warnings, (std::vector<ContactWarning>{{Kind::NoName, ""}}));

    Contact nameOnly;
    nameOnly.formattedName = "山田";
    // The only number is too long, so the contact has a name and no number.
    nameOnly.phones = {{"+86 1391 2345 6789 0123 4567"}};
    const ContactRow noNumber = Propose(nameOnly);
    EXPECT_FALSE(noNumber.passedOver);
    EXPECT_FALSE(CheckedByDefault(noNumber));
    EXPECT_EQ(noNumber.warnings, (std::vector<ContactWarning>{{Kind::NoNumber, ""},
                                                              {Kind::NumberTooLong, "+86 1391 2345 6789 0123 4567"}}));

    Contact readingOnly;
    // A reading from the file, with neither a name nor a number.
    readingOnly.Phonetic(PhoneticSource::Phonetic).family = "ｱ";
    const ContactRow reading = Propose(readingOnly);
    EXPECT_FALSE(reading.passedOver) << "the file's reading is something to add";
    EXPECT_EQ(reading.warnings, (std::vector<ContactWarning>{{Kind::NoName, ""}, {Kind::NoNumber, ""}}));

    // A name and a dialable number, with no warnings, start checked.
    EXPECT_TRUE(CheckedByDefault(Propose(WithPhones({{"0312345678"}}))));
}

} // namespace
