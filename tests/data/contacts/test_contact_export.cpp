/*
 * Checks that ExportContacts writes phone entries as vCard 3.0, vCard 2.1 or spreadsheet CSV in a
 * form the contacts import reads back unchanged. Entry builds a PhoneEntry from UTF-8 text.
 * TrickyEntries gives entries with characters that are easy to mangle, and ReadBack sends exported
 * bytes through ContactSource::Read and ProposeEntries. The other tests fix the exact bytes: line
 * endings, escaping, the types of the TEL lines, where a reading is split, and the CSV header and
 * quoting.
 */
#include "support/ContactPrint.h"
#include "support/ShiftJis.h"

#include "data/contacts/ContactExport.h"
#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/ReadingGuess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Name and reading are written in UTF-8 and stored as Shift-JIS bytes through ShiftJis, the phones
// are moved in unchanged, and a caller that names no group gets 1.
PhoneEntry Entry(int number, const char* name, const char* reading, std::string phone1 = "", std::string phone2 = "",
                 std::string phone3 = "", int group = 1) {
    return {number, ShiftJis(name), ShiftJis(reading), std::move(phone1), std::move(phone2), std::move(phone3), group};
}

// Entries that a careless writer or reader would change: separators and backslashes in names, Shift-JIS
// second bytes 0x5C, half-width kana, sound marks, pauses, a home number before a mobile one, every group.
std::vector<PhoneEntry> TrickyEntries() {
    return {Entry(1, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678", "09011112222", "", 1),
            Entry(2, "表ソ能;予\\定", "ﾋｮｳｿﾉｳ", "09022223333", "0311112222", "08044445555", 2),
            Entry(3, "A,B \"C\" 商事", "ｴｰﾋﾞｰｼｰｼｮｳｼﾞ", "0120P123", "", "", 9),
            Entry(4, "ｳﾞｧｲｵﾘﾝ教室", "ｳﾞｧｲｵﾘﾝｷｮｳｼﾂ", "*67#0311112222", "", "", 5),
            Entry(5, "ﾊﾟｰｸｻｲﾄﾞ", "ﾊﾟｰｸ ｻｲﾄﾞ(ｶﾌﾞ)", "0456667777", "0456667778", "0456667779", 3),
            Entry(6, "寿限無寿限無五劫", "ｼﾞｭｹﾞﾑｼﾞｭｹﾞﾑｺﾞｳ", "07012345678", "", "", 1)};
}

// Reads the bytes as an import would, against an empty phonebook, then renumbers the entries 1, 2,
// 3 in read order, so the comparison with TrickyEntries holds only because those carry memory
// numbers 1 to 6 in that order.
std::vector<PhoneEntry> ReadBack(const std::string& bytes) {
    const ContactSource source = ContactSource::Read(bytes);
    const std::vector<ContactRow> rows = ProposeEntries(source.Contacts(), {}, ReadingGuess::Shared());
    std::vector<PhoneEntry> entries;
    for (const ContactRow& row : rows) {
        // Any warning fails the round trip even where the entry itself compares equal.
        EXPECT_TRUE(row.warnings.empty()) << "contact " << row.index;
        entries.push_back(row.entry);
        entries.back().memoryNumber = static_cast<int>(entries.size());
    }
    return entries;
}

TEST(ContactExport, EachFormatReadBackGivesTheSameEntries) {
    for (ContactFormat format : {ContactFormat::VCard30, ContactFormat::VCard21, ContactFormat::SpreadsheetCsv}) {
        EXPECT_EQ(ReadBack(ExportContacts(TrickyEntries(), format)), TrickyEntries())
            << "format " << static_cast<int>(format);
    }
}

TEST(ContactExport, VCard30AsPhonesReadIt) {
    const std::string bytes =
        ExportContacts({Entry(7, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678", "09011112222")}, ContactFormat::VCard30);
    // Lines end in CR LF, the name is split at its space into the N family and given parts, the
    // half-width reading comes out as full-width katakana split the same way, and the group goes
    // to X-GNO.
    EXPECT_EQ(bytes, "BEGIN:VCARD\r\n"
                     "VERSION:3.0\r\n"
                     "N:山田;太郎;;;\r\n"
                     "FN:山田 太郎\r\n"
                     "X-PHONETIC-LAST-NAME:ヤマダ\r\n"
                     "X-PHONETIC-FIRST-NAME:タロウ\r\n"
                     "TEL;TYPE=VOICE,PREF:0312345678\r\n"
                     "TEL;TYPE=CELL:09011112222\r\n"
                     "X-GNO:1\r\n"
                     "END:VCARD\r\n");
    // Semicolons, commas and backslashes in the name are each escaped with a backslash.
    EXPECT_EQ(ExportContacts({Entry(1, "a;b,c\\d", "")}, ContactFormat::VCard30).find("FN:a\\;b\\,c\\\\d\r\n") !=
                  std::string::npos,
              true);
}

TEST(ContactExport, VCard21InShiftJisForJapanesePhones) {
    const std::string bytes = ExportContacts({Entry(7, "表;示 太郎", "ﾋｮｳｼﾞ ﾀﾛｳ", "08011112222", "0311112222", "", 4)},
                                             ContactFormat::VCard21);
    // Version 2.1 keeps the Shift-JIS bytes and the half-width reading under SOUND, escapes the
    // name's own semicolon with a backslash, and writes a mobile first number as CELL;PREF and the
    // landline as VOICE.
    EXPECT_EQ(bytes, "BEGIN:VCARD\r\n"
                     "VERSION:2.1\r\n"
                     "N;CHARSET=SHIFT_JIS:" +
                         ShiftJis("表\\;示;太郎") +
                         ";;;\r\n"
                         "FN;CHARSET=SHIFT_JIS:" +
                         ShiftJis("表\\;示 太郎") +
                         "\r\n"
                         "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:" +
                         ShiftJis("ﾋｮｳｼﾞ;ﾀﾛｳ") +
                         ";;;\r\n"
                         "TEL;CELL;PREF:08011112222\r\n"
                         "TEL;VOICE:0311112222\r\n"
                         "X-GNO:4\r\n"
                         "END:VCARD\r\n");
}

// The import puts the PREF number first and the others by kind, mobile before the rest: the types keep the
// entry's order, and where a mobile number follows another, every number is VOICE.
TEST(ContactExport, TheTypesOfTheNumbersKeepTheirOrder) {
    const auto types = [](std::string phone1, std::string phone2, std::string phone3) {
        std::string bytes = ExportContacts({Entry(1, "a", "", phone1, phone2, phone3)}, ContactFormat::VCard30);
        std::string lines;
        // Steps through each TEL line and keeps the text between "TEL;" and the colon, so only the
        // type parameters are compared.
        for (std::size_t at = bytes.find("TEL;"); at != std::string::npos; at = bytes.find("TEL;", at + 1)) {
            lines += bytes.substr(at + 4, bytes.find(':', at) - at - 4) + " ";
        }
        return lines;
    };
    EXPECT_EQ(types("0311112222", "09011112222", "0322223333"), "TYPE=VOICE,PREF TYPE=CELL TYPE=VOICE ");
    EXPECT_EQ(types("09011112222", "", "08011112222"), "TYPE=CELL,PREF TYPE=CELL ");
    // With the mobile numbers first and third, typing them CELL would let the import move the
    // third ahead of the landline.
    EXPECT_EQ(types("09011112222", "0311112222", "08011112222"), "TYPE=VOICE,PREF TYPE=VOICE TYPE=VOICE ");
}

// A reading is parted into its two properties only where the import joins them back into the same reading.
TEST(ContactExport, TheReadingIsPartedAtItsFirstSpaceWhereThatGivesItBack) {
    const auto phonetic = [](const char* reading) {
        const std::string bytes = ExportContacts({Entry(1, "a", reading)}, ContactFormat::VCard30);
        // Ends the slice at the first TEL line, or at X-GNO when the entry has no number, as in
        // every call here.
        const std::size_t start = bytes.find("X-PHONETIC");
        return bytes.substr(start, bytes.find("TEL") == std::string::npos ? bytes.find("X-GNO") - start
                                                                          : bytes.find("TEL") - start);
    };
    EXPECT_EQ(phonetic("ﾔﾏﾀﾞ ﾀﾛｳ ｼﾞｭﾆｱ"), "X-PHONETIC-LAST-NAME:ヤマダ\r\nX-PHONETIC-FIRST-NAME:タロウ ジュニア\r\n");
    // With two spaces in a row the whole reading stays in the last-name property.
    EXPECT_EQ(phonetic("ﾔﾏﾀﾞ  ﾀﾛｳ"), "X-PHONETIC-LAST-NAME:ヤマダ  タロウ\r\n");
    EXPECT_EQ(phonetic("NTT"), "X-PHONETIC-LAST-NAME:NTT\r\n");
}

TEST(ContactExport, SpreadsheetCsvWithItsHeader) {
    const std::string bytes =
        ExportContacts({Entry(12, "佐藤, 花子", "ｻﾄｳ ﾊﾅｺ", "0311112222", "", "", 2)}, ContactFormat::SpreadsheetCsv);
    // The output starts with the UTF-8 byte order mark and a header line; the name holding a comma
    // is quoted, and the memory number padded to four digits, the phone and the group each start
    // with an apostrophe.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF"
                     "メモリ番号,名前,読み,電話番号1,電話番号2,電話番号3,グループ\r\n"
                     "'0012,\"佐藤, 花子\",ｻﾄｳ ﾊﾅｺ,'0311112222,,,'2\r\n");
}

} // namespace
