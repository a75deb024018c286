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

ContactRow Propose(const Contact& contact) {
    return ProposeEntry(contact, ReadingGuess::Shared());
}

Contact WithPhones(std::vector<ContactPhone> phones) {
    Contact contact;
    contact.formattedName = "a";
    contact.phones = std::move(phones);
    return contact;
}

TEST(DialString, NumbersAsTheTerminalDialsThem) {
    const std::pair<const char*, const char*> dialable[] = {
        {"03-1234-5678", "0312345678"},
        {"(03) 1234.5678", "0312345678"},
        {"+81-90-1234-5678", "09012345678"},
        {"+81 (0)3 1234 5678", "0312345678"}, // the trunk 0 written in brackets
        {"+813-1234-5678", "0312345678"},
        {"tel:+81-3-1234-5678", "0312345678"},
        {"TEL:0312345678;ext=99", "0312345678P99"},
        {"tel:0312345678;phone-context=example.jp", "0312345678"},
        {"0120p123,45", "0120P123P45"},
        {"０９０－１２３４－５６７８", "09012345678"}, // full-width digits and hyphen
        {"090ー1234ー5678", "09012345678"},            // a long vowel mark typed for a hyphen
        {"*67#", "*67#"},
        {"012345678901234567890123", "012345678901234567890123"}, // 24: the longest
    };
    for (const auto& [written, digits] : dialable) {
        const DialString dial = DialStringOf(written);
        EXPECT_EQ(dial.problem, Problem::None) << written;
        EXPECT_EQ(dial.digits, digits) << written;
    }
    const std::pair<const char*, Problem> refused[] = {
        {"", Problem::Empty},
        {" - ", Problem::Empty},
        {"+1 415 555 0100", Problem::OtherCountry},
        {"tel:+49-30-1234567", Problem::OtherCountry},
        {"03-1234-5678 (自宅)", Problem::OtherCharacters},
        {"0312345678w123", Problem::OtherCharacters},
        {"0312345678 x12", Problem::OtherCharacters},
        {"03+1234", Problem::OtherCharacters},
        {"+81", Problem::OtherCharacters},
        {"0123456789012345678901234", Problem::TooLong},
    };
    for (const auto& [written, problem] : refused) {
        EXPECT_EQ(DialStringOf(written).problem, problem) << written;
    }
}

TEST(ContactEntry, TheNameComesFromTheDisplayNameThenTheNamePartsThenTheOrganisation) {
    struct Case {
        const char* formatted;
        const char* family;
        const char* given;
        const char* organization;
        const char* name;
    };
    const Case cases[] = {
        {"山田さん", "山田", "太郎", "商事", "山田さん"},
        {"", "山田", "太郎", "商事", "山田 太郎"},
        {"", "山田葵", "", "", "山田葵"}, // Japanese phones put the whole name in the family part
        {"", "", "太郎", "", "太郎"},
        {"", "", "", "クイルモア商事", "クイルモア商事"},
        {"  ", " ", "", "商事", "商事"},
    };
    for (const Case& c : cases) {
        Contact contact;
        contact.formattedName = c.formatted;
        contact.name = {c.family, c.given};
        contact.organization = c.organization;
        contact.phones = {{"0312345678"}};
        EXPECT_EQ(Propose(contact).entry.name, ShiftJis(c.name)) << c.name;
    }
}

TEST(ContactEntry, WhatANameCannotHoldIsRemovedOrCutAndSaid) {
    struct Case {
        const char* written;
        const char* name;
        std::vector<ContactWarning> warnings;
    };
    const Case cases[] = {
        {"Café 😀 山田", "Caf  山田", {{Kind::NameCharsRemoved, "é😀"}}},
        {"山田\n太郎", "山田太郎", {{Kind::NameCharsRemoved, "\\n"}}},
        {"寿限無寿限無五劫の擦り切れ", "寿限無寿限無五劫", {{Kind::NameCut, "寿限無寿限無五劫の擦り切れ"}}},
        {"a寿限無寿限無五劫", "a寿限無寿限無五", {{Kind::NameCut, "a寿限無寿限無五劫"}}}, // 15 bytes
        {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", {}},                                     // 16 half-width
        {"😀", "", {{Kind::NameCharsRemoved, "😀"}}},
    };
    for (const Case& c : cases) {
        Contact contact;
        contact.formattedName = c.written;
        contact.phones = {{"0312345678"}};
        contact.Phonetic(PhoneticSource::Phonetic).family = "ア"; // no guess in the way
        const ContactRow row = Propose(contact);
        EXPECT_EQ(row.entry.name, ShiftJis(c.name)) << c.written;
        EXPECT_EQ(row.warnings, c.warnings) << c.written;
    }
}

TEST(ContactEntry, TheReadingComesFromTheFirstSourceWithKana) {
    struct Case {
        const char* what;
        NameParts phonetic;
        NameParts sound;
        NameParts sort;
        const char* reading;
        ReadingOrigin origin;
        std::vector<ContactWarning> warnings;
    };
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
        {"romaji is no kana: the next source", {"Yamada", ""}, {"ﾔﾏﾀﾞ", ""}, {}, "ﾔﾏﾀﾞ", ReadingOrigin::File, {}},
        {"no kana anywhere: the guess",
         {"Yamada", "Taro"},
         {},
         {"山田", ""},
         "ﾔﾏﾀﾞ ﾀﾛｳ",
         ReadingOrigin::Guessed,
         {{Kind::ReadingNotKana, "Yamada Taro"}, {Kind::ReadingNotKana, "山田"}}},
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
    const ContactRow row = Propose(contact);
    EXPECT_EQ(row.readingOrigin, ReadingOrigin::None);
    EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::NoReading, "髙橋"}}));
}

TEST(ContactEntry, ThreeNumbersPreferredFirstThenByKind) {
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
    EXPECT_EQ(row.entry.phone1, "033");
    EXPECT_EQ(row.entry.phone2, "0804");
    EXPECT_EQ(row.entry.phone3, "031");
    EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::NumberBeyondThree, "090-2"}}));
}

TEST(ContactEntry, ANumberGivenTwiceCountsOnceAndDroppedNumbersAreNamed) {
    const ContactRow row = Propose(WithPhones({{"03-1234-5678", PhoneKind::Home},
                                               {"0312345678", PhoneKind::Other},
                                               {"+1 212 555 0100", PhoneKind::Mobile},
                                               {"内線 12", PhoneKind::Work},
                                               {"  ", PhoneKind::Work}}));
    EXPECT_EQ(row.entry.phone1, "0312345678");
    EXPECT_EQ(row.entry.phone2, "");
    EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::NumberForeign, "+1 212 555 0100"},
                                                         {Kind::NumberNotDialable, "内線 12"}}));
}

TEST(ContactEntry, Groups) {
    const std::pair<const char*, int> cases[] = {{"", 1}, {"1", 1}, {"9", 9}, {"３", 3}, {" 4 ", 4}, {"0", 1}};
    for (const auto& [written, group] : cases) {
        Contact contact = WithPhones({{"1"}});
        contact.group = written;
        const ContactRow row = Propose(contact);
        EXPECT_EQ(row.entry.group, group) << written;
        EXPECT_TRUE(row.warnings.empty()) << written;
    }
    for (const char* written : {"10", "友人", "-1", "2a"}) {
        Contact contact = WithPhones({{"1"}});
        contact.group = written;
        const ContactRow row = Propose(contact);
        EXPECT_EQ(row.entry.group, 1) << written;
        EXPECT_EQ(row.warnings, (std::vector<ContactWarning>{{Kind::GroupOutOfRange, written}})) << written;
    }
}

TEST(ContactEntry, AContactWithNeitherANameNorANumberIsPassedOver) {
    Contact contact;
    contact.phones = {{"+1 212 555 0100"}};
    contact.notes = {{ContactNote::Kind::BadBytes, "N"}};
    const ContactRow row = Propose(contact);
    EXPECT_TRUE(row.passedOver);
    EXPECT_FALSE(CheckedByDefault(row));
    EXPECT_EQ(row.warnings,
              (std::vector<ContactWarning>{
                  {Kind::BadBytes, "N"}, {Kind::NumberForeign, "+1 212 555 0100"}, {Kind::NoNameNoNumber, ""}}));
    Contact numberOnly = WithPhones({{"0312345678"}});
    numberOnly.formattedName.clear();
    EXPECT_FALSE(Propose(numberOnly).passedOver) << "a number alone is an entry";
}

} // namespace
