// phonebook-cli duplicates and dedupe: the groups of a phonebook file for scripts (exit 0 without groups, 1 with
// any, 2 on trouble, as diff does), and the phonebook with each person's entries merged as the program proposes.
#include "CliRun.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test gets a fresh temporary directory holding book.csv. The tests compare whole files byte
// for byte, so the file's Shift-JIS bytes and CR LF endings matter.
class DuplicateCliTest : public ::testing::Test {
protected:
    TempDir dir;
    // 佐藤花子 typed and imported from the phone; 鈴木一郎 three times, with more numbers than an entry holds;
    // a family's landline; two different people with the same reading.
    const std::string book = ShiftJis("0001,佐藤花子,ｻﾄｳﾊﾅｺ,09012345678,,,1\r\n"
                                      "0002,鈴木一郎,ｽｽﾞｷｲﾁﾛｳ,0311112222,,,1\r\n"
                                      "0004,佐藤 花子,ｻﾄｳ ﾊﾅｺ,09012345678,0311110000,,2\r\n"
                                      "0005,鈴木　一郎,,0311112222,09099998888,08011112222,1\r\n"
                                      "0006,ｽｽﾞｷ ｲﾁﾛｳ,ｽｽﾞｷ ｲﾁﾛｳ,03-1111-2222,070-1111-2222,,1\r\n"
                                      "0007,田中太郎,ﾀﾅｶﾀﾛｳ,0455556666,,,1\r\n"
                                      "0008,田中花子,ﾀﾅｶﾊﾅｺ,0455556666,,,1\r\n"
                                      "0009,高橋,ﾀｶﾊｼ,0120111222,,,1\r\n"
                                      "0010,髙橋,ﾀｶﾊｼ,0120333444,,,1\r\n");
    void SetUp() override { WriteFileBytes(dir.file("book.csv"), book); }
    // Reads the named file's raw bytes back from the test's directory, with no decoding.
    std::string File(const std::string& name) const { return ReadFileBytes(dir.file(name)); }
};

// Groups print in three kinds, each under its own header line and separated by a blank line. Each
// member prints as number, name, reading and its non-empty numbers, tab-separated, with no group
// field. Names differing only by a space still group (0001/0004), and 0006's hyphenated numbers
// print without hyphens. 高橋/髙橋 share a reading but no number, so they form no group.
TEST_F(DuplicateCliTest, DuplicatesPrintsABlockAGroupAndExitsOneWhenThereAreAny) {
    const Result result = RunCommand({"duplicates", dir.file("book.csv")});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "same name\n"
                          "0001\t佐藤花子\tｻﾄｳﾊﾅｺ\t09012345678\n"
                          "0004\t佐藤 花子\tｻﾄｳ ﾊﾅｺ\t09012345678\t0311110000\n"
                          "\n"
                          "same reading and number\n"
                          "0002\t鈴木一郎\tｽｽﾞｷｲﾁﾛｳ\t0311112222\n"
                          "0005\t鈴木　一郎\t\t0311112222\t09099998888\t08011112222\n"
                          "0006\tｽｽﾞｷ ｲﾁﾛｳ\tｽｽﾞｷ ｲﾁﾛｳ\t0311112222\t07011112222\n"
                          "\n"
                          "shared number only\n"
                          "0007\t田中太郎\tﾀﾅｶﾀﾛｳ\t0455556666\n"
                          "0008\t田中花子\tﾀﾅｶﾊﾅｺ\t0455556666\n");
    EXPECT_EQ(result.err, "");
    // duplicates only reads: the book must be byte-identical afterwards.
    EXPECT_EQ(File("book.csv"), book);
}

// Status 0 means no groups, 1 means some, 2 means trouble. An empty file simply has no groups.
TEST_F(DuplicateCliTest, DuplicatesExitsZeroWithoutGroupsAndTwoOnTrouble) {
    WriteFileBytes(dir.file("clean.csv"),
                   ShiftJis("0001,高橋,ﾀｶﾊｼ,0120111222,,,1\r\n0002,髙橋,ﾀｶﾊｼ,0120333444,,,1\r\n"));
    WriteFileBytes(dir.file("empty.csv"), "");
    const struct {
        std::vector<std::string> arguments;
        int status;
        // find("") always returns 0, so an empty string here puts no condition on standard error.
        const char* err; // a part of standard error
    } cases[] = {
        {{"duplicates", dir.file("clean.csv")}, 0, ""},
        {{"duplicates", dir.file("empty.csv")}, 0, ""},
        {{"duplicates", dir.file("missing.csv")}, 2, "missing.csv"}, // not 1: no group was found
        {{"duplicates"}, 2, "usage: phonebook-cli duplicates BOOK"},
        {{"duplicates", dir.file("clean.csv"), dir.file("book.csv")}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        const Result result = RunCommand(c.arguments);
        EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.arguments);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        // Standard output stays empty even when no groups are found: there is no header and no
        // "none" message.
        EXPECT_EQ(result.out, "") << testing::PrintToString(c.arguments);
    }
}

// Traced: in the 佐藤 group, 0004 has two numbers against 0001's one, so 0004 is kept. In the 鈴木
// group, 0005 has three and is kept; its empty reading takes 0002's, the first in the group.
// 0006's 07011112222 finds no free slot and is reported as dropped, while 0002's number is already
// held. That leaves 9 − 3 removed = 6 entries.
TEST_F(DuplicateCliTest, DedupeMergesEachPersonAndNamesEveryMergeAndEveryNumberLost) {
    const Result result = RunCommand({"dedupe", dir.file("book.csv"), dir.file("out.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    // The kept entry has the most numbers, then the lowest memory number; it keeps its name and group, takes
    // the first reading of the group when it has none, and the others' numbers where it has room.
    EXPECT_EQ(File("out.csv"), ShiftJis("0004,佐藤 花子,ｻﾄｳ ﾊﾅｺ,09012345678,0311110000,,2\r\n"
                                        "0005,鈴木　一郎,ｽｽﾞｷｲﾁﾛｳ,0311112222,09099998888,08011112222,1\r\n"
                                        "0007,田中太郎,ﾀﾅｶﾀﾛｳ,0455556666,,,1\r\n"
                                        "0008,田中花子,ﾀﾅｶﾊﾅｺ,0455556666,,,1\r\n"
                                        "0009,高橋,ﾀｶﾊｼ,0120111222,,,1\r\n"
                                        "0010,髙橋,ﾀｶﾊｼ,0120333444,,,1\r\n"));
    EXPECT_EQ(result.err, "phonebook-cli: same name: 0001 \"佐藤花子\" merged into 0004 \"佐藤 花子\"\n"
                          "phonebook-cli: same reading and number: 0002 \"鈴木一郎\" 0006 \"ｽｽﾞｷ ｲﾁﾛｳ\" merged into "
                          "0005 \"鈴木　一郎\"\n"
                          "phonebook-cli: 0005: number 07011112222 dropped: the entry holds three numbers "
                          "already\n");
    EXPECT_EQ(result.out, "2 merged, 3 entries removed, 1 sharing only a number left alone; 6 entries\n");
    // dedupe writes only to OUT; the input book keeps its bytes.
    EXPECT_EQ(File("book.csv"), book);

    // A second run on its own output merges nothing and writes the same bytes. The shared-number
    // pair is still counted as left alone on every run.
    const Result again = RunCommand({"dedupe", dir.file("out.csv"), dir.file("again.csv")});
    EXPECT_EQ(again.status, kCliOk) << again.err;
    EXPECT_EQ(File("again.csv"), File("out.csv")) << "nothing left to merge";
    EXPECT_EQ(again.out, "0 merged, 0 entries removed, 1 sharing only a number left alone; 6 entries\n");
}

// kept.csv stands for any existing file: whatever fails, its content must stay "old".
TEST_F(DuplicateCliTest, AFailedDedupeWritesNothing) {
    WriteFileBytes(dir.file("kept.csv"), "old");
    // A directory sits where the output file should go, so the book is read but the write cannot
    // succeed, and the directory must survive it.
    std::filesystem::create_directory(dir.file("folder.csv"));
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* err;
    } cases[] = {
        {{"dedupe", dir.file("missing.csv"), dir.file("kept.csv")}, kCliFailed, "missing.csv"},
        {{"dedupe", dir.file("book.csv"), dir.file("folder.csv")}, kCliFailed, "folder.csv"},
        {{"dedupe", dir.file("book.csv")}, kCliUsage, "usage: phonebook-cli dedupe BOOK OUT"},
    };
    for (const auto& c : cases) {
        const Result result = RunCommand(c.arguments);
        EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.arguments);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(File("kept.csv"), "old");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.csv")));
}

} // namespace
