#include "support/ShiftJis.h"

#include "data/contacts/ContactExport.h"
#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/ReadingGuess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

std::vector<PhoneEntry> ReadBack(const std::string& bytes) {
    const ContactSource source = ContactSource::Read(bytes);
    const std::vector<ContactRow> rows = ProposeEntries(source.Contacts(), {}, ReadingGuess::Shared());
    std::vector<PhoneEntry> entries;
    for (const ContactRow& row : rows) {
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
    EXPECT_EQ(bytes, "BEGIN:VCARD\r\n"
                     "VERSION:3.0\r\n"
                     "N:山田 太郎;;;;\r\n"
                     "FN:山田 太郎\r\n"
                     "X-PHONETIC-LAST-NAME:ヤマダ タロウ\r\n"
                     "TEL;TYPE=VOICE,PREF:0312345678\r\n"
                     "TEL;TYPE=CELL,PREF:09011112222\r\n"
                     "X-GNO:1\r\n"
                     "END:VCARD\r\n");
    EXPECT_EQ(ExportContacts({Entry(1, "a;b,c\\d", "")}, ContactFormat::VCard30).find("FN:a\\;b\\,c\\\\d\r\n") !=
                  std::string::npos,
              true);
}

TEST(ContactExport, VCard21InShiftJisForJapanesePhones) {
    const std::string bytes =
        ExportContacts({Entry(7, "表;示", "ﾋｮｳｼﾞ", "08011112222", "", "", 4)}, ContactFormat::VCard21);
    EXPECT_EQ(bytes, "BEGIN:VCARD\r\n"
                     "VERSION:2.1\r\n"
                     "N;CHARSET=SHIFT_JIS:" +
                         ShiftJis("表\\;示") +
                         ";;;;\r\n"
                         "FN;CHARSET=SHIFT_JIS:" +
                         ShiftJis("表\\;示") +
                         "\r\n"
                         "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:" +
                         ShiftJis("ﾋｮｳｼﾞ") +
                         ";;;;\r\n"
                         "TEL;CELL;PREF:08011112222\r\n"
                         "X-GNO:4\r\n"
                         "END:VCARD\r\n");
}

TEST(ContactExport, SpreadsheetCsvWithItsHeader) {
    const std::string bytes =
        ExportContacts({Entry(12, "佐藤, 花子", "ｻﾄｳ ﾊﾅｺ", "0311112222", "", "", 2)}, ContactFormat::SpreadsheetCsv);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF"
                     "メモリ番号,名前,読み,電話番号1,電話番号2,電話番号3,グループ\r\n"
                     "0012,\"佐藤, 花子\",ｻﾄｳ ﾊﾅｺ,0311112222,,,2\r\n");
}

} // namespace
