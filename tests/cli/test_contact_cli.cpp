// phonebook-cli import and export: contacts files into a phonebook, with every warning on standard error, and
// a phonebook out as vCard or a spreadsheet's CSV; nothing is written when the command fails.
#include "CliRun.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/contacts/ContactSource.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A fresh TempDir per test holds the book and every input and output file, so no test sees
// another's files.
class ContactCliTest : public ::testing::Test {
protected:
    TempDir dir;
    // Two entries in Shift-JIS with CRLF line ends; later expectations compare whole output files
    // against these exact bytes.
    const std::string book = ShiftJis("0001,山田 太郎,ﾔﾏﾀﾞ ﾀﾛｳ,0312345678,,,1\r\n0002,鈴木,ｽｽﾞｷ,0311112222,,,3\r\n");
    // Runs before every test, so a test that reads or checks "book.csv" always finds these bytes
    // again.
    void SetUp() override { WriteFileBytes(dir.file("book.csv"), book); }
    // Reads a file back as raw bytes, so the Shift-JIS and CRLF expectations are compared byte for
    // byte.
    std::string File(const std::string& name) const { return ReadFileBytes(dir.file(name)); }
};

// Four cards: a plain one; one with a phonetic name and two numbers; one with a character
// Shift-JIS lacks and a number of another country; and one with neither a name nor a number.
const char kCards[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田 太郎\r\nTEL:03-1234-5678\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:佐藤 花子\r\nX-PHONETIC-LAST-NAME:さとう はなこ\r\n"
                      "TEL;TYPE=HOME:03-1111-2222\r\nTEL;TYPE=CELL:+81 90-1234-5678\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:すずき😀\r\nTEL:+1 415 555 0100\r\nTEL:045-111-2222\r\n"
                      "END:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nothing else\r\nEND:VCARD\r\n";

TEST_F(ContactCliTest, ImportWritesANewPhonebookAndNamesEveryWarningByCard) {
    WriteFileBytes(dir.file("contacts.vcf"), kCards);
    const Result result = RunCommand({"import", dir.file("contacts.vcf"), dir.file("out.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    // Card 2's CELL number comes first and its HOME number second. Card 3's "+1 415 555 0100"
    // becomes 010 + 1 + 4155550100 = 01014155550100, and its reading comes from the name left once
    // the 😀 is removed.
    EXPECT_EQ(File("out.csv"), ShiftJis("0001,山田 太郎,ﾔﾏﾀﾞ ﾀﾛｳ,0312345678,,,1\r\n"
                                        "0002,佐藤 花子,ｻﾄｳ ﾊﾅｺ,09012345678,0311112222,,1\r\n"
                                        "0003,すずき,ｽｽﾞｷ,01014155550100,0451112222,,1\r\n"));
    const std::string at = "phonebook-cli: " + dir.file("contacts.vcf") + ": ";
    // The notes warning names the whole file. Each of the other warnings names its card by its
    // place in the file, counting from 1.
    EXPECT_EQ(result.err, at + "left out, the terminal cannot hold them: 1 notes\n" + at +
                              "card 3: characters Shift-JIS cannot hold removed from the name: 😀 (U+1F600)\n" + at +
                              "card 3: number \"+1 415 555 0100\" of another country written as dialled from Japan: "
                              "01014155550100\n" +
                              at + "card 4: passed over: neither a name nor a number\n");
    // Cards 1 to 3 are added and card 4 is passed over, giving 3 entries in the new book.
    EXPECT_EQ(result.out, "3 added, 1 passed over, 2 with warnings; 3 entries\n");
}

// `--into` reads the book as a starting point and writes the result to OUT; the book's own file
// must stay byte for byte the same.
TEST_F(ContactCliTest, ImportIntoACopyOfABookLeavesTheBookAndItsEntriesAlone) {
    // A spreadsheet's table in Shift-JIS, TAB-separated: the line of each warning is the file's line.
    WriteFileBytes(dir.file("sheet.txt"), ShiftJis("氏名\tフリガナ\t電話番号\tグループ\r\n"
                                                   "山田 太郎\tﾔﾏﾀﾞ ﾀﾛｳ\t03-1234-5678\t1\r\n"
                                                   "田中\tたなか\t06-1111-2222\t12\r\n"));
    const Result result =
        RunCommand({"import", dir.file("sheet.txt"), dir.file("out.csv"), "--into", dir.file("book.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(File("book.csv"), book) << "the book itself is not changed";
    // 田中 takes memory number 0003, after the book's 0001 and 0002. Its reading たなか is written as
    // ﾀﾅｶ, and its group 12 becomes group 1.
    EXPECT_EQ(File("out.csv"), book + ShiftJis("0003,田中,ﾀﾅｶ,0611112222,,,1\r\n"));
    const std::string at = "phonebook-cli: " + dir.file("sheet.txt") + ": ";
    EXPECT_EQ(result.err, at + "line 2: not added: the same person as entry 0001 山田 太郎, which has its numbers\n" +
                              at + "line 3: group \"12\" is not 1 to 9: group 1\n");
    EXPECT_EQ(result.out, "1 added, 1 passed over, 2 with warnings; 3 entries\n");
}

TEST_F(ContactCliTest, ImportAddsTheNumbersOfAPersonToTheEntryOfTheSamePerson) {
    // 鈴木 of the book is the same person as 鈴木 of the phone; the phone's 佐藤 is someone else.
    WriteFileBytes(dir.file("phone.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:鈴木\r\nTEL:03-1111-2222\r\n"
                                          "TEL:090-5555-6666\r\nEND:VCARD\r\n"
                                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:佐藤\r\nTEL:03-1111-2222\r\nEND:VCARD\r\n");
    const Result result =
        RunCommand({"import", dir.file("phone.vcf"), dir.file("out.csv"), "--into", dir.file("book.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    // 鈴木 keeps 0311112222 and gains 09055556666 as its second number. 佐藤 shares that first number
    // but not the name, so it becomes the new entry 0003.
    EXPECT_EQ(File("out.csv"), ShiftJis("0001,山田 太郎,ﾔﾏﾀﾞ ﾀﾛｳ,0312345678,,,1\r\n"
                                        "0002,鈴木,ｽｽﾞｷ,0311112222,09055556666,,3\r\n"
                                        "0003,佐藤,ｻﾄｳ,0311112222,,,1\r\n"));
    EXPECT_EQ(result.err, "phonebook-cli: " + dir.file("phone.vcf") +
                              ": card 1: added to entry 0002 鈴木, the same person: 09055556666\n");
    EXPECT_EQ(result.out,
              "1 added, 1 adding numbers to 1 entry of the same person, 0 passed over, 1 with warnings; 3 entries\n");
}

TEST_F(ContactCliTest, ImportStopsAtTheLimitAndNamesTheContactsLeft) {
    std::string full;
    for (int n = 1; n <= 999; ++n) {
        // Entry n gets memory number (10000 + n) without its first digit: n = 1 gives "0001" and n
        // = 999 gives "0999". Each entry's number is n itself.
        full += std::to_string(10000 + n).substr(1) + ",x,," + std::to_string(n) + ",,,1\r\n";
    }
    WriteFileBytes(dir.file("full.csv"), full);
    // A header row and four contacts. Only "a" fits, as entry 1000; "c" has no number; "b" and "d"
    // meet the full phonebook.
    WriteFileBytes(dir.file("three.csv"),
                   "Name,Mobile Phone\r\na,090-1111-0001\r\nb,090-1111-0002\r\nc,\r\nd,090-1111-0003\r\n");
    const Result result =
        RunCommand({"import", dir.file("three.csv"), dir.file("out.csv"), "--into", dir.file("full.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(File("out.csv"), full + "1000,a,a,09011110001,,,1\r\n");
    const std::string at = "phonebook-cli: " + dir.file("three.csv") + ": ";
    EXPECT_EQ(result.err, at + "line 3: not added: the phonebook is full (1000 entries)\n" + at +
                              "line 4: not added: no number\n" + at +
                              "line 5: not added: the phonebook is full (1000 entries)\n");
    // 1 added and 3 passed over make up the four contacts, and the book ends at 1000 entries.
    EXPECT_EQ(result.out, "1 added, 3 passed over, 1 with warnings; 1000 entries\n");
}

// Every column of a CSV file that holds something and is not used is named, and a contact without a name or
// without a number is not added: both on standard error.
TEST_F(ContactCliTest, ImportNamesTheColumnsNotUsedAndLeavesOutContactsWithoutANameOrANumber) {
    WriteFileBytes(dir.file("sheet.csv"), "氏名,電話番号（携帯）,メモ,空,会社\r\n"
                                          "鈴木花子,090-1111-2222,友人,,\r\n"
                                          ",080-3333-4444,,,\r\n"
                                          "田中,,同僚,,\r\n");
    const Result result = RunCommand({"import", dir.file("sheet.csv"), dir.file("out.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    // The reading ｽｽﾞｷﾊﾅｺ is not in the file, so the import makes it from the name. The mobile
    // number has its dashes removed.
    EXPECT_EQ(File("out.csv"), ShiftJis("0001,鈴木花子,ｽｽﾞｷﾊﾅｺ,09011112222,,,1\r\n"));
    const std::string at = "phonebook-cli: " + dir.file("sheet.csv") + ": ";
    // Only "メモ" holds something unused; the empty columns "空" and "会社" are not named. Column
    // numbers count from 1.
    EXPECT_EQ(result.err, at + "column 3 \"メモ\": not used\n" + at + "line 3: not added: no name\n" + at +
                              "line 4: not added: no number\n");
    EXPECT_EQ(result.out, "1 added, 2 passed over, 2 with warnings; 1 entries\n");
}

TEST_F(ContactCliTest, AFailedImportWritesNothing) {
    WriteFileBytes(dir.file("contacts.vcf"), kCards);
    WriteFileBytes(dir.file("kept.csv"), "old");
    const std::string big = dir.file("big.vcf");
    WriteFileBytes(big, "BEGIN:VCARD\r\n");
    // One byte over the size limit, so the file is refused by its size alone.
    std::filesystem::resize_file(big, kMaxContactFileBytes + 1); // sparse: nothing is written
    // A directory named like an output file, so writing OUT there must fail.
    std::filesystem::create_directory(dir.file("folder.csv"));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err; // a part of standard error
    };
    // A phonebook given as the contacts file fails with a hint naming the merge command. The last
    // two cases lack OUT or the value of `--into`, and fail as usage errors.
    const Case cases[] = {
        {{"import", dir.file("missing.vcf"), dir.file("kept.csv")}, kCliFailed, "missing.vcf"},
        {{"import", dir.file("book.csv"), dir.file("kept.csv")}, kCliFailed, "phonebook-cli merge"},
        {{"import", big, dir.file("kept.csv")}, kCliFailed, "big.vcf"},
        {{"import", dir.file("contacts.vcf"), dir.file("kept.csv"), "--into", dir.file("missing.csv")},
         kCliFailed,
         "missing.csv"},
        {{"import", dir.file("contacts.vcf"), dir.file("folder.csv")}, kCliFailed, "folder.csv"},
        {{"import", dir.file("contacts.vcf")}, kCliUsage, "usage: phonebook-cli import CONTACTS OUT [--into BOOK]"},
        {{"import", dir.file("contacts.vcf"), dir.file("kept.csv"), "--into"}, kCliUsage, "usage:"},
    };
    for (const Case& c : cases) {
        const Result result = RunCommand(c.arguments);
        EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.arguments);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(File("kept.csv"), "old");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.csv")));
    // book.csv, contacts.vcf, kept.csv, big.vcf and folder.csv make 5 entries. A sixth would be
    // something a failed run left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5) << "no file left behind";
}

TEST_F(ContactCliTest, ExportWritesTheFormatOfTheNameAndTheImportReadsItBack) {
    struct Case {
        std::vector<std::string> options;
        const char* name;
        const char* start;
        const char* said;
    };
    // Without `--vcard`, a .vcf file is written as vCard 3.0. A .csv file starts with a UTF-8 byte
    // order mark and a header row, and its memory numbers are written with a leading quote.
    const Case cases[] = {
        {{}, "out.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\n", "2 entries written as vCard 3.0\n"},
        {{"--vcard", "3.0"}, "out.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\n", "2 entries written as vCard 3.0\n"},
        {{"--vcard", "2.1"},
         "out.vcf",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=SHIFT_JIS:",
         "2 entries written as vCard 2.1 Shift-JIS\n"},
        {{},
         "out.csv",
         "\xEF\xBB\xBFメモリ番号,名前,読み,電話番号1,電話番号2,電話番号3,グループ\r\n'0001,山田 太郎,",
         "2 entries written as CSV with a header row\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"export", dir.file("book.csv"), dir.file(c.name)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Result result = RunCommand(arguments);
        SCOPED_TRACE(testing::PrintToString(arguments));
        EXPECT_EQ(result.status, kCliOk) << result.err;
        EXPECT_EQ(result.out, c.said);
        EXPECT_EQ(result.err, "");
        // rfind at position 0 returning 0 means the file begins with the expected start.
        EXPECT_EQ(File(c.name).rfind(c.start, 0), 0u) << File(c.name);

        // Reading the exported file back as contacts must give the original book.
        const Result back = RunCommand({"import", dir.file(c.name), dir.file("back.csv")});
        EXPECT_EQ(back.status, kCliOk) << back.err;
        // No warning; the import gives memory numbers of its own, and says so of the spreadsheet's column.
        const std::string notUsed = "phonebook-cli: " + dir.file(c.name) + ": column 1 \"メモリ番号\": not used\n";
        // Only the CSV export carries the memory number column, which the import names as not
        // used. The vCard files read back with no warning at all.
        EXPECT_EQ(back.err, std::string(c.name) == "out.csv" ? notUsed : "");
        // The import numbers entries from 0001 itself, so the result matches the book byte for
        // byte.
        EXPECT_EQ(File("back.csv"), book) << "the same entries";
    }
}

TEST_F(ContactCliTest, ExportRefusesWhatItCannotWrite) {
    WriteFileBytes(dir.file("kept.vcf"), "old");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    // The first three cases are usage errors: the wrong extension, `--vcard` with .csv, and a
    // version not offered. The last two fail on a missing book or a missing folder.
    const Case cases[] = {
        {{"export", dir.file("book.csv"), dir.file("out.txt")}, kCliUsage, "must end in .vcf"},
        {{"export", dir.file("book.csv"), dir.file("out.csv"), "--vcard", "3.0"}, kCliUsage, "--vcard goes with .vcf"},
        {{"export", dir.file("book.csv"), dir.file("kept.vcf"), "--vcard", "4.0"}, kCliUsage, "usage:"},
        {{"export", dir.file("missing.csv"), dir.file("kept.vcf")}, kCliFailed, "missing.csv"},
        {{"export", dir.file("book.csv"), dir.path() + "/no/such/folder.vcf"}, kCliFailed, "folder.vcf"},
    };
    for (const Case& c : cases) {
        const Result result = RunCommand(c.arguments);
        EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.arguments);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        // No case may touch an existing output file, not even the one whose run fails.
        EXPECT_EQ(File("kept.vcf"), "old");
    }
    // The usage errors must not create their output files either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
}

TEST_F(ContactCliTest, APhonebookFileInUtf8IsReadAsShiftJisAndItsLostCharactersNamed) {
    // UTF-8 with a byte order mark, given where a Shift-JIS phonebook is expected. The convert
    // command still reads it.
    WriteFileBytes(dir.file("utf8.csv"), "\xEF\xBB\xBF"
                                         "0001,山田😀,ﾔﾏﾀﾞ,03,,,1\r\n0002,髙橋,,06,,,2\r\n");
    const Result result = RunCommand({"convert", dir.file("utf8.csv"), dir.file("sjis.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(File("sjis.csv"), ShiftJis("0001,山田,ﾔﾏﾀﾞ,03,,,1\r\n0002,髙橋,,06,,,2\r\n"));
    EXPECT_EQ(result.err, "phonebook-cli: " + dir.file("utf8.csv") +
                              ": line 1: \"😀\" left out: UTF-8 read as Shift-JIS, which cannot hold it\n");
}

TEST_F(ContactCliTest, TheCommandsAreInTheHelp) {
    const Result help = RunCommand({"--help"});
    EXPECT_NE(help.out.find("import CONTACTS OUT [--into BOOK]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("export BOOK OUT [--vcard 3.0|2.1]"), std::string::npos) << help.out;
    // Each command's own `--help` succeeds, and its output begins with that command's usage line.
    for (const char* command : {"import", "export"}) {
        const Result own = RunCommand({command, "--help"});
        EXPECT_EQ(own.status, kCliOk);
        EXPECT_EQ(own.out.rfind(std::string("usage: phonebook-cli ") + command + " ", 0), 0u) << own.out;
    }
}

} // namespace
