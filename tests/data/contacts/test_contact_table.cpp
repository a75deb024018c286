/*
 * Tests how contact tables are read and how their columns are mapped. GuessColumnRole gives a
 * column's role from its header text. ContactTable::Read splits raw bytes into cells, recording
 * encoding, separator, quoting, bad bytes and limits. ContactSource::Read tells vCard, header CSV
 * and phonebook CSV apart and builds contacts from the table through a column mapping, which
 * SetMapping can replace and which rebuilds the contacts. Each test passes its own literal bytes
 * to Read and checks the cells, notes or contacts that come back, so no state passes between
 * tests.
 */
#include "support/ShiftJis.h"

#include "data/contacts/ContactColumns.h"
#include "data/contacts/ContactSource.h"
#include "data/contacts/ContactTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Role = ColumnRole;

// Each header gives one role. Japanese and English names, full-width letters, brackets of either
// width, spaces and case all reach the same role, and a number after a name ("電話番号1", "Home Phone
// 2") does not change it. Labelled pairs split by their suffix: "- Value" is the number, "- Type"
// or "- Label" is its label. Headers for fields no entry holds, such as an e-mail value or group
// membership, and the empty header give Role::None.
TEST(ContactColumns, RolesByTheHeadersName) {
    const std::pair<const char*, Role> cases[] = {
        {"氏名", Role::Name},
        {"名前", Role::Name},
        {"Name", Role::Name},
        {" display name ", Role::Name},
        {"姓", Role::FamilyName},
        {"Family Name", Role::FamilyName},
        {"Last Name", Role::FamilyName},
        {"名", Role::GivenName},
        {"Given Name", Role::GivenName},
        {"フリガナ", Role::Reading},
        {"ふりがな", Role::Reading},
        {"ﾌﾘｶﾞﾅ", Role::Reading},
        {"よみ", Role::Reading},
        {"ヨミ", Role::Reading},
        {"読み", Role::Reading},
        {"Phonetic", Role::Reading},
        {"姓（フリガナ）", Role::ReadingFamily},
        {"Phonetic Last Name", Role::ReadingFamily},
        {"Family Name Yomi", Role::ReadingFamily},
        {"名(ふりがな)", Role::ReadingGiven},
        {"Phonetic First Name", Role::ReadingGiven},
        {"電話", Role::PhoneOther},
        {"電話番号", Role::PhoneOther},
        {"電話番号1", Role::PhoneOther},
        {"ＴＥＬ", Role::PhoneOther},
        {"Phone", Role::PhoneOther},
        {"携帯", Role::PhoneMobile},
        {"携帯電話", Role::PhoneMobile},
        {"Mobile Phone", Role::PhoneMobile},
        {"自宅", Role::PhoneHome},
        {"Home Phone 2", Role::PhoneHome},
        {"勤務先", Role::PhoneWork},
        {"Business Phone", Role::PhoneWork},
        {"Business Fax", Role::PhoneFax},
        {"FAX", Role::PhoneFax},
        {"Pager", Role::PhonePager},
        {"Phone 1 - Value", Role::PhoneLabelled},
        {"Phone 12 - Type", Role::PhoneLabel},
        {"Phone 2 - Label", Role::PhoneLabel},
        {"グループ", Role::Group},
        {"Group", Role::Group},
        {"Organization Name", Role::Organization},
        {"Organization 1 - Name", Role::Organization},
        {"会社名", Role::Organization},
        {"Company", Role::Organization},
        // widths, brackets, spaces and case folded
        {"電話番号（携帯）", Role::PhoneMobile},
        {"電話番号【携帯】", Role::PhoneMobile},
        {"携帯TEL", Role::PhoneMobile},
        {"TEL（携帯）", Role::PhoneMobile},
        {"ケータイ", Role::PhoneMobile},
        {"スマホ", Role::PhoneMobile},
        {"Phone (Mobile)", Role::PhoneMobile},
        {"代表電話", Role::PhoneWork},
        {"会社代表電話", Role::PhoneWork},
        {"勤務先ファックス", Role::PhoneFax},
        {"自宅FAX番号", Role::PhoneFax},
        {"ポケットベル", Role::PhonePager},
        {"Primary Phone", Role::PhonePreferred},
        {"メモリ番号", Role::None},
        {"E-mail 1 - Value", Role::None},
        {"Group Membership", Role::None},
        {"", Role::None},
    };
    // The header is printed with a failure, so a failing case is found by its text.
    for (const auto& [header, role] : cases) {
        EXPECT_EQ(GuessColumnRole(header), role) << header;
    }
}

TEST(ContactTable, RecordsQuotesSeparatorsAndBlankRows) {
    // The input mixes CRLF and LF line ends. It has a quoted cell holding a TAB and a line break,
    // doubled quotes, a row of nothing but separators, and a last row with no line end.
    const ContactTable table = ContactTable::Read("名前\t電話\tメモ\r\n"
                                                  "\"山田\t太郎\"\t 03-1111 \t\"一行目\r\n二行目\"\r\n"
                                                  "\t\t\r\n"
                                                  "佐藤\t\"\"\"0\"\"\"\tx\ty\n"
                                                  "鈴木");
    EXPECT_EQ(table.Separator(), '\t') << "more TABs than commas in the header";
    ASSERT_EQ(table.Columns(), 4u) << "a row with a cell more has a column without a name";
    EXPECT_EQ(table.Header(3), "");
    ASSERT_EQ(table.Rows(), 3u) << "the row of empty cells is passed over";
    EXPECT_EQ(table.Cell(0, 0), "山田\t太郎");
    // Unquoted cells are trimmed: the blanks around 03-1111 are gone.
    EXPECT_EQ(table.Cell(0, 1), "03-1111");
    // A line break inside quotes comes back as a bare LF, though the file wrote CRLF.
    EXPECT_EQ(table.Cell(0, 2), "一行目\n二行目");
    // Inside a quoted cell each doubled quote stands for one quote, so """0""" gives the three
    // characters "0" with its quotes.
    EXPECT_EQ(table.Cell(1, 1), "\"0\"");
    EXPECT_EQ(table.Cell(1, 3), "y");
    EXPECT_EQ(table.Cell(2, 0), "鈴木");
    EXPECT_EQ(table.Cell(2, 3), "") << "beyond the row's last cell";
    EXPECT_EQ(table.Line(0), 2);
    EXPECT_EQ(table.Line(1), 5);
    EXPECT_EQ(table.Line(2), 6);
}

TEST(ContactTable, EncodingsAndBytesTheyDoNotDefine) {
    // The header and first row come from the ShiftJis helper. A raw byte pair appended after them
    // starts the last row, and the test expects the table to flag it.
    const ContactTable sjis = ContactTable::Read(ShiftJis("名前,電話\r\n表示,1\r\n") + "\x85\x40,2\r\n");
    EXPECT_EQ(sjis.Encoding().encoding, TextEncoding::ShiftJis);
    EXPECT_EQ(sjis.Header(0), "名前");
    EXPECT_EQ(sjis.Cell(0, 0), "表示") << "a second byte 0x5C is no separator or quote";
    // BadColumn names the column of a row whose bytes could not be decoded, and -1 when there is
    // none. Here row 1's first cell holds the appended pair.
    EXPECT_EQ(sjis.BadColumn(0), -1);
    EXPECT_EQ(sjis.BadColumn(1), 0);

    // A UTF-8 byte-order mark decides the encoding and is not left at the front of the first
    // header.
    const ContactTable bom = ContactTable::Read("\xEF\xBB\xBF名前,電話\n山田,1\n");
    EXPECT_EQ(bom.Encoding().encoding, TextEncoding::Utf8);
    EXPECT_EQ(bom.Header(0), "名前");
}

// A spreadsheet's CSV in UTF-8 without a byte-order mark whose only letters beyond ASCII are accented is UTF-8,
// and said to be a guess on each row it concerns.
TEST(ContactTable, AccentedLettersAreUtf8AndHalfWidthKatakanaShiftJis) {
    // Read through ContactSource, so the charset guess reaches the contacts as a note. Only the
    // row with accented letters carries that note.
    const ContactSource latin = ContactSource::Read("Name,Phone\r\nJosé Müller,0312345678\r\nAnn,0312345679\r\n");
    ASSERT_NE(latin.Table(), nullptr);
    EXPECT_EQ(latin.Table()->Charset(), ContactCharset::Utf8);
    ASSERT_EQ(latin.Contacts().size(), 2u);
    EXPECT_EQ(latin.Contacts()[0].formattedName, "José Müller");
    EXPECT_EQ(latin.Contacts()[0].notes, (std::vector<ContactNote>{{ContactNote::Kind::CharsetGuessed, "UTF-8"}}));
    EXPECT_TRUE(latin.Contacts()[1].notes.empty()) << "nothing beyond ASCII, nothing to misread";

    // Half-width katakana alone are read as Shift-JIS, still flagged as a guess, and the cell
    // comes back in UTF-8.
    const ContactTable kana = ContactTable::Read("Yomi,Phone\r\n" + ShiftJis("ﾅｶ") + ",1\r\n");
    EXPECT_EQ(kana.Charset(), ContactCharset::ShiftJis);
    EXPECT_TRUE(kana.CharsetGuessed());
    EXPECT_EQ(kana.Cell(0, 0), "ﾅｶ");
}

// A spreadsheet writes text that would look like a number or a formula after an apostrophe, which is taken
// off; a cell longer than any field is cut, visibly.
TEST(ContactTable, TextMarksAreTakenOffAndLongCellsCut) {
    // An apostrophe comes before digits, before a formula, before plain letters, before a second
    // apostrophe, and stands alone. The last row is one cell of 5000 bytes.
    const ContactTable table =
        ContactTable::Read("a,b,c,d,e\r\n'0312345678,'=1+2,'abc,''0,'\r\n" + std::string(5000, 'x') + "\r\n");
    EXPECT_EQ(table.Cell(0, 0), "0312345678");
    EXPECT_TRUE(table.TextMarked(0, 0));
    EXPECT_EQ(table.Cell(0, 1), "=1+2");
    EXPECT_EQ(table.Cell(0, 2), "'abc") << "no number, no formula: the apostrophe is the text's own";
    EXPECT_FALSE(table.TextMarked(0, 2));
    // A doubled apostrophe and a lone apostrophe are left as written.
    EXPECT_EQ(table.Cell(0, 3), "'0");
    EXPECT_EQ(table.Cell(0, 4), "'");
    // The cut keeps kMaxValueBytes bytes and appends an ellipsis, so the cut shows.
    EXPECT_EQ(table.Cell(1, 0), std::string(kMaxValueBytes, 'x') + "…");
}

TEST(ContactTable, AUtf16UnitThatIsNoCharacterIsNamedByItsCell) {
    // UTF-16LE built by hand: the FF FE mark, then each unit low byte first. The unit 0xDC00 is a
    // lone low surrogate inside 佐藤.
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : std::u16string(u"名前,電話\r\n山田,1\r\n佐\xDC00藤,2\r\n")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    const ContactTable table = ContactTable::Read(utf16);
    ASSERT_EQ(table.Rows(), 2u);
    EXPECT_EQ(table.BadColumn(0), -1);
    EXPECT_EQ(table.BadColumn(1), 0);
    // The bad unit is dropped and the rest of the cell is kept, while BadColumn still names column
    // 0 of that row.
    EXPECT_EQ(table.Cell(1, 0), "佐藤");
}

TEST(ContactTable, OnlySoManyColumnsAreRead) {
    std::string header = "名前";
    std::string row = "a";
    // The header ends with kMaxColumns + 10 columns. The row fills only the odd-numbered ones
    // after the first, leaving the even ones empty.
    for (std::size_t i = 1; i < ContactTable::kMaxColumns + 10; ++i) {
        header += ",c";
        row += i % 2 ? ",x" : ",";
    }
    const ContactTable table = ContactTable::Read(header + "\n" + row + "\n");
    EXPECT_EQ(table.Columns(), ContactTable::kMaxColumns);
    // The 15 matches the ten header cells past the limit plus the five of the row's ten extra
    // cells that are not empty.
    EXPECT_EQ(table.ExtraCells(), 10u + 5u);
}

TEST(ContactSource, TellsTheKindsOfFileApart) {
    // Blank lines and lower case before BEGIN:VCARD still make a vCard, and a first line of known
    // headers makes a header CSV. Everything else falls back to the phonebook CSV: a first cell
    // that is a number, a header of unknown names, and an empty file.
    const std::pair<std::string, ContactSource::Format> cases[] = {
        {"BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\n", ContactSource::Format::VCard},
        {"\r\n begin:vcard\nfn:a\nend:vcard\n", ContactSource::Format::VCard},
        {"氏名,フリガナ,電話番号,携帯電話\r\n山田,ヤマダ,03,090\r\n", ContactSource::Format::HeaderCsv},
        {"Name\tPhone\nA\t1\n", ContactSource::Format::HeaderCsv},
        {"0001,山田,ﾔﾏﾀﾞ,0312345678,,,1\r\n", ContactSource::Format::PhonebookCsv},
        {",山田,ﾔﾏﾀﾞ,0312345678,,,1\r\n", ContactSource::Format::PhonebookCsv},
        {"1,名前,電話\r\n", ContactSource::Format::PhonebookCsv}, // a memory number first: a phonebook line
        {"メモ,住所\r\nx,y\r\n", ContactSource::Format::PhonebookCsv},
        {"", ContactSource::Format::PhonebookCsv},
    };
    for (const auto& [bytes, format] : cases) {
        EXPECT_EQ(ContactSource::Read(bytes).GetFormat(), format) << bytes;
    }
}

// A column whose name is not known but whose cells are numbers is taken for numbers of the kind its name says,
// marked inferred; every other column that holds something and is not used is named.
TEST(ContactSource, ColumnsOfNumbersAreInferredAndUnusedOnesNamed) {
    // 私用携帯 and 緊急連絡先 are not known headers, but their cells look like numbers. So they become
    // phones, the first a mobile by its name and the second other. メモ holds text and is unused,
    // and 空 holds nothing, so it is not named as unused.
    ContactSource source = ContactSource::Read("氏名,私用携帯,緊急連絡先,メモ,空\r\n"
                                               "鈴木花子,090-1111-2222,03-1111-2222,友人,\r\n"
                                               "佐藤,080-3333-4444,,,\r\n"
                                               "田中,,+1 650 555 1212,x,\r\n");
    EXPECT_EQ(source.GetFormat(), ContactSource::Format::HeaderCsv);
    EXPECT_EQ(source.Mapping(),
              (ColumnMapping{Role::Name, Role::PhoneMobile, Role::PhoneOther, Role::None, Role::None}));
    EXPECT_FALSE(source.Inferred(0));
    EXPECT_TRUE(source.Inferred(1));
    EXPECT_TRUE(source.Inferred(2));
    EXPECT_EQ(source.UnusedColumns(), (std::vector<std::size_t>{3}));
    // Row 0 has both numbers, and the first keeps the mobile kind of column 1.
    ASSERT_EQ(source.Contacts()[0].phones.size(), 2u);
    EXPECT_EQ(source.Contacts()[0].phones[0].kind, PhoneKind::Mobile);
    // SetMapping replaces the roles. The inferred flag stays only where a column's role is
    // unchanged.
    source.SetMapping({Role::Name, Role::PhoneMobile, Role::None, Role::None, Role::None});
    EXPECT_TRUE(source.Inferred(1)) << "left as it was";
    EXPECT_FALSE(source.Inferred(2)) << "the user's choice now";
    // Column 2 still holds numbers, but under Role::None it joins メモ among the unused columns.
    EXPECT_EQ(source.UnusedColumns(), (std::vector<std::size_t>{2, 3}));

    // Without a header of contacts nothing is inferred: a list of numbers is no contacts file.
    EXPECT_EQ(ContactSource::Read("a,b\r\nx,0312345678\r\n").GetFormat(), ContactSource::Format::PhonebookCsv);
}

// Outlook's Primary Phone and Google's Main are the preferred number; a spreadsheet's number that lost its
// leading zero gets it back, said, unless the cell was text.
TEST(ContactSource, PreferredNumbersAndLostLeadingZeros) {
    // Row a gives four phones in column order. Row b's Mobile Phone cell carries the spreadsheet's
    // text apostrophe, and its Primary Phone and Home Phone are digits without a leading zero.
    const ContactSource source =
        ContactSource::Read("Name,Mobile Phone,Primary Phone,Phone 1 - Label,Phone 1 - Value,Home Phone\r\n"
                            "a,090-1111-2222,03-1111-2222,Main,06-1111-2222,9012345678\r\n"
                            "b,'312345678,312345678,,,123456789012\r\n");
    ASSERT_EQ(source.Contacts().size(), 2u);
    const std::vector<ContactPhone>& a = source.Contacts()[0].phones;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[1].preference, 1) << "Primary Phone";
    EXPECT_EQ(a[2].preference, 1) << "Google's Main";
    // The ten digits of Home Phone start with 9, so a 0 is put back, and the note records the
    // number before and after.
    EXPECT_EQ(a[3].number, "09012345678");
    EXPECT_EQ(source.Contacts()[0].notes,
              (std::vector<ContactNote>{{ContactNote::Kind::LeadingZero, "9012345678", "09012345678"}}));
    const std::vector<ContactPhone>& b = source.Contacts()[1].phones;
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].number, "312345678") << "text in the spreadsheet: never a number that lost its 0";
    // The nine digits of Primary Phone, written as a plain number, get their 0 back.
    EXPECT_EQ(b[1].number, "0312345678");
    EXPECT_EQ(b[2].number, "123456789012") << "twelve digits: no Japanese number without its 0";
}

TEST(ContactSource, AChangedMappingMakesTheContactsAgain) {
    // メモ is unused at first, so the only phone is the mobile. Mapping that column as PhoneHome
    // rebuilds the contacts from the same cells and keeps the text after the number.
    ContactSource source = ContactSource::Read("名前,メモ,携帯\r\n山田,03-1111-2222 内線,090-1111-2222\r\n");
    ASSERT_EQ(source.Mapping(), (ColumnMapping{Role::Name, Role::None, Role::PhoneMobile}));
    ASSERT_EQ(source.Contacts().size(), 1u);
    EXPECT_EQ(source.Contacts()[0].phones.size(), 1u);
    source.SetMapping({Role::Name, Role::PhoneHome, Role::None});
    ASSERT_EQ(source.Contacts()[0].phones.size(), 1u);
    EXPECT_EQ(source.Contacts()[0].phones[0].number, "03-1111-2222 内線");
    EXPECT_EQ(source.Contacts()[0].phones[0].kind, PhoneKind::Home);
    // A mapping shorter than the table still leaves Mapping three entries wide. Its one role makes
    // column 0 the reading, read back as the family part of the phonetic name.
    source.SetMapping({Role::Reading}); // shorter: the other columns are not used
    EXPECT_EQ(source.Mapping().size(), 3u);
    EXPECT_EQ(source.Contacts()[0].Phonetic(PhoneticSource::Phonetic).family, "山田");
}

} // namespace
