// The contact files of phones, mail programs and spreadsheets, written for these tests after the formats in
// the wild (tests/data/fixtures/contacts), with the entries the import proposes for them.
#include "support/ContactPrint.h"
#include "support/ShiftJis.h"

#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/ReadingGuess.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = ContactWarning::Kind;
using Origin = ReadingOrigin;

// Reads a fixture whole from the contacts folder under PB_FIXTURE_DIR; a failed read fails the
// test with the error text, and the bytes are returned either way.
std::string Fixture(const std::string& name) {
    std::string bytes;
    std::string error;
    EXPECT_EQ(platform::ReadWholeFile(std::string(PB_FIXTURE_DIR) + "/contacts/" + name, bytes, error),
              platform::ReadStatus::Ok)
        << error;
    return bytes;
}

// One proposed row as the test expects it: the file line where its contact starts, the entry in
// UTF-8, where the reading came from, the warnings in their order, and whether the row is passed
// over.
struct Expected {
    int line;
    const char* name; // UTF-8
    // UTF-8 like the name; both are converted with ShiftJis before the comparison, while the
    // phones are compared as given.
    const char* reading;
    const char* phone1;
    const char* phone2;
    const char* phone3;
    int group;
    Origin origin;
    std::vector<ContactWarning> warnings;
    bool passedOver = false;
};

struct FileCase {
    const char* file;
    ContactSource::Format format;
    std::vector<Expected> rows;
};

// Reads the fixture, checks the detected format, then compares the proposals row by row against an
// empty phonebook, so every expected entry has memory number 0 and the indexes count from 1.
void ExpectRows(const FileCase& c) {
    const ContactSource source = ContactSource::Read(Fixture(c.file));
    EXPECT_EQ(source.GetFormat(), c.format) << c.file;
    const std::vector<ContactRow> rows = ProposeEntries(source.Contacts(), {}, ReadingGuess::Shared());
    // Stops the test on a count mismatch so the loop below never reads past either vector.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.file;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Expected& e = c.rows[i];
        const ContactRow& row = rows[i];
        const std::string where = std::string(c.file) + " contact " + std::to_string(i + 1);
        EXPECT_EQ(row.line, e.line) << where;
        EXPECT_EQ(row.index, static_cast<int>(i) + 1) << where;
        EXPECT_EQ(row.entry,
                  (PhoneEntry{0, ShiftJis(e.name), ShiftJis(e.reading), e.phone1, e.phone2, e.phone3, e.group}))
            << where;
        EXPECT_EQ(row.readingOrigin, e.origin) << where;
        EXPECT_EQ(row.warnings, e.warnings) << where;
        EXPECT_EQ(row.passedOver, e.passedOver) << where;
    }
}

// Numbers past the third are each warned with their text as written, and +1 becomes 010 and the
// country code, with both forms in the warning. The cut name keeps a reading ending in ﾏﾄﾞ, which
// reads the part of the name that was cut away.
TEST(ContactFiles, AniPhoneCard) {
    ExpectRows({"iphone-3.0.vcf", // 3.0, CR CR LF, hiragana readings, labels in groups, a photo
                ContactSource::Format::VCard,
                {{1,
                  "佐藤 花子",
                  "ｻﾄｳ ﾊﾅｺ",
                  "09012345678", // preferred
                  "0453334444",  // item1: _$!<Mobile>!$_, +81
                  "0311112222",  // home
                  1,
                  Origin::File,
                  {{Kind::NumberBeyondThree, "06-5555-6666"}, {Kind::NumberBeyondThree, "03-9999-0000"}}},
                 {20,
                  "John Smith",
                  "John Smith",
                  "01014155550100", // mobile, dialled from Japan
                  "0312345678",
                  "",
                  1,
                  Origin::Guessed,
                  {{Kind::NumberForeign, "+1 (415) 555-0100", "01014155550100"}}},
                 {27,
                  "ﾔﾏﾄ運輸 サポート",
                  "ﾔﾏﾄｳﾝﾕ ｻﾎﾟｰﾄﾏﾄﾞ",
                  "0120019625",
                  "",
                  "",
                  1,
                  Origin::Guessed,
                  {{Kind::NameCut, "ﾔﾏﾄ運輸 サポート窓口 フリーダイヤル"}}}}});
}

// The first three of five numbers are kept and the other two warned. P marks a pause, and the
// contact with no phonetic property gets a guessed reading.
TEST(ContactFiles, AnAndroidQuotedPrintableCard) {
    ExpectRows({"android-2.1-qp.vcf", // a soft line break inside 田, X-PHONETIC, five numbers
                ContactSource::Format::VCard,
                {{1,
                  "山田 太郎",
                  "ﾔﾏﾀﾞ ﾀﾛｳ",
                  "08011112222",
                  "07077778888",
                  "0333334444",
                  1,
                  Origin::File,
                  {{Kind::NumberBeyondThree, "03-5555-6666"}, {Kind::NumberBeyondThree, "03-5555-6667"}}},
                 {18, "クイルモア歯科", "ｸｲﾙﾓｱｼｶ", "0120P123P45", "0344445555", "", 1, Origin::Guessed, {}}}});
}

// The N fields split correctly after the Shift-JIS characters named above. The escaped semicolon
// stays inside the second name, which is cut along with its reading, and the out-of-range group 12
// is warned and replaced by 1.
TEST(ContactFiles, AFeaturePhonesShiftJisCards) {
    ExpectRows({"featurephone-2.1-sjis.vcf", // raw Shift-JIS with 能 and ソ before ;, SOUND, X-GNO
                ContactSource::Format::VCard,
                {{1, "安能 ソラ", "ｱﾝﾉｳ ｿﾗ", "09012345678", "0311112222", "", 2, Origin::File, {}},
                 {11,
                  "ＡＢＣ商事;大阪",
                  "ｴｰﾋﾞｰｼｰｼｮｳｼﾞ ｵｵｻ",
                  "0612345678",
                  "",
                  "",
                  1,
                  Origin::File,
                  {{Kind::NameCut, "ＡＢＣ商事;大阪支店"}, {Kind::ReadingCut, "ｴｰﾋﾞｰｼｰｼｮｳｼﾞ ｵｵｻｶｼﾃﾝ"}}},
                 {18, // an empty SOUND: the reading is guessed
                  "鈴木一郎",
                  "ｽｽﾞｷｲﾁﾛｳ",
                  "08098765432",
                  "",
                  "",
                  1,
                  Origin::Guessed,
                  {{Kind::GroupOutOfRange, "12"}}}}});
}

// A reading comes from SORT-AS, and tel: URIs lose the +81 for a leading 0. An extension is
// dropped from the number and given in the warning, and the Latin name yields no reading.
TEST(ContactFiles, AVersion4CardWithSortAsAndTelUris) {
    ExpectRows({"v4-sort-as.vcf",
                ContactSource::Format::VCard,
                {{1,
                  "鈴木 一郎",
                  "ｽｽﾞｷ ｲﾁﾛｳ",
                  "09011112222",
                  "0350001000",
                  "0332109876",
                  1,
                  Origin::File,
                  {{Kind::NumberExtension, "tel:+81-3-5000-1000;ext=123", "123"}}},
                 {10,
                  "Thunderbird, Tea",
                  "",
                  "01049301234567",
                  "",
                  "",
                  1,
                  Origin::None,
                  {{Kind::NameCut, "Thunderbird, Team"},
                   {Kind::NoReading, "Thunderbird,"},
                   {Kind::NumberForeign, "tel:+49-30-1234567", "01049301234567"}}}}});
}

TEST(ContactFiles, AGoogleContactsCsv) {
    ExpectRows({"google.csv", // labels beside the values, a primary mark, ::: between numbers, a note of two lines
                ContactSource::Format::HeaderCsv,
                {{2, "佐藤 花子", "ｻﾄｳ ﾊﾅｺ", "09012345678", "0311112222", "", 1, Origin::File, {}},
                 {4, "田中 次郎", "ﾀﾅｶ ｼﾞﾛｳ", "08022223333", "08044445555", "0366667777", 1, Origin::File, {}},
                 {5,
                  "株式会社クイルモ",
                  "ｶﾌﾞｼｷｶﾞｲｼｬｸｲﾙﾓｱ",
                  "0312340000",
                  "",
                  "",
                  1,
                  Origin::Guessed,
                  {{Kind::NameCut, "株式会社クイルモア"}}},
                 {6, "", "", "", "", "", 1, Origin::None, {{Kind::NoNameNoNumber, ""}}, true}}});
}

// One number beyond the first three is warned, and both readings are guessed.
TEST(ContactFiles, AnOutlookCsvInShiftJis) {
    ExpectRows({"outlook.csv",
                ContactSource::Format::HeaderCsv,
                {{2,
                  "高橋 一郎",
                  "ﾀｶﾊｼ ｲﾁﾛｳ",
                  "09030002000",
                  "0330001000",
                  "0330001001",
                  1,
                  Origin::Guessed,
                  {{Kind::NumberBeyondThree, "03-3000-1999"}}},
                 {3, "伊藤 美咲", "ｲﾄｳ ﾐｻｷ", "0452223333", "", "", 1, Origin::Guessed, {}}}});
}

TEST(ContactFiles, SpreadsheetsInShiftJisAndInUtf8WithAByteOrderMark) {
    ExpectRows({"spreadsheet-sjis.csv", // 氏名,フリガナ,電話番号,携帯電話; full-width digits; +81; a blank row
                ContactSource::Format::HeaderCsv,
                {{2, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "09011112222", "0312345678", "", 1, Origin::File, {}},
                 {3, "表 ソ能", "ﾋｮｳ ｿﾉｳ", "0612345678", "", "", 1, Origin::File, {}},
                 {4, "渡辺 美咲", "ﾜﾀﾅﾍﾞ ﾐｻｷ", "08033334444", "0451112222", "", 1, Origin::Guessed, {}},
                 {6, "中村", "ﾅｶﾑﾗ", "0312345678", "", "", 1, Origin::File, {}}}});
    // A group that is not a number is warned and replaced by 1, and an emoji that Shift-JIS can't
    // hold is removed from the name and reported with its code point.
    ExpectRows({"spreadsheet-utf8bom.csv", // 名前,よみ,自宅,携帯,グループ
                ContactSource::Format::HeaderCsv,
                {{2, "小林 さくら", "ｺﾊﾞﾔｼ ｻｸﾗ", "09066667777", "0344445555", "", 3, Origin::File, {}},
                 {3, "加藤 健", "ｶﾄｳ ｹﾝ", "08088889999", "", "", 1, Origin::File, {{Kind::GroupOutOfRange, "友人"}}},
                 {4,
                  "スマイル食堂",
                  "ｽﾏｲﾙｼｮｸﾄﾞｳ",
                  "0677778888",
                  "",
                  "",
                  1,
                  Origin::Guessed,
                  {{Kind::NameCharsRemoved, "😀 (U+1F600)"}}}}});
}

TEST(ContactFiles, AnEntryAlreadyInThePhonebookIsProposedUnchecked) {
    const ContactSource source = ContactSource::Read(Fixture("spreadsheet-sjis.csv"));
    // The phonebook's 山田太郎 has no space yet still matches contact 1, which has the same two
    // numbers, while 中村 shares only the name with contact 4.
    const ListedEntries listed({{1, ShiftJis("山田太郎"), "", "09011112222", "0312345678", "", 1},
                                {2, ShiftJis("中村"), "", "0399999999", "", "", 1}});
    const std::vector<ContactRow> rows = ProposeEntries(source.Contacts(), listed, ReadingGuess::Shared());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].listedAs.memoryNumber, 1);
    // The match is named by its memory number and name, and a Listed row is proposed unchecked.
    EXPECT_EQ(rows[0].warnings, (std::vector<ContactWarning>{{Kind::Listed, "0001 山田太郎"}}));
    EXPECT_FALSE(CheckedByDefault(rows[0]));
    EXPECT_TRUE(AddsNumbers(rows[3])) << "the same name with another number: the number goes to the entry";
    EXPECT_TRUE(CheckedByDefault(rows[3]));
}

} // namespace
