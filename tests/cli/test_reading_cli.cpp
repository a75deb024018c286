/*
 * Runs the reading and fill-readings commands through RunCommand and checks the exit status,
 * standard output, error text and the file written, with CSV rows built as Shift-JIS bytes.
 */
#include "CliRun.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "cli/Cli.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadingCli, PrintsOneLineForEachNameAndAnEmptyOneWithoutAGuess) {
    // Four names give four output lines: 髙橋 has no kana reading and é is not a name, so each gets
    // an empty line and its message goes to standard error.
    const Result result = RunCommand({"reading", "山田 太郎", "髙橋", "さとう", "é"});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(result.out, "ﾔﾏﾀﾞ ﾀﾛｳ\n\nｻﾄｳ\n\n");
    EXPECT_NE(result.err.find("髙橋: no reading: no kana reading for \"髙橋\""), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("é: not a name"), std::string::npos) << result.err;
    // With no names the command reports a usage error.
    EXPECT_EQ(RunCommand({"reading"}).status, kCliUsage);
}

TEST(ReadingCli, FillReadingsFillsOnlyEmptyReadingsAndNamesTheNamesLeftWithout) {
    TempDir dir;
    // Row 0001 already has a reading, 0002 and 0005 have none and get one, and 0003 gets none,
    // which gives the counts printed.
    WriteFileBytes(dir.file("in.csv"), ShiftJis("0001,山田,ﾔﾏ,,,,1\r\n0002,佐藤花子,,03,,,1\r\n0003,髙橋,,04,,,2\r\n"
                                                "0005,ABC商事,,05,,,1\r\n"));
    const Result result = RunCommand({"fill-readings", dir.file("in.csv"), dir.file("out.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(result.out, "2 readings filled, 1 left empty\n");
    EXPECT_EQ(result.err, "phonebook-cli: 0003 髙橋: no reading: no kana reading for \"髙橋\"\n");
    EXPECT_EQ(ReadFileBytes(dir.file("out.csv")),
              ShiftJis("0001,山田,ﾔﾏ,,,,1\r\n0002,佐藤花子,ｻﾄｳﾊﾅｺ,03,,,1\r\n0003,髙橋,,04,,,2\r\n"
                       "0005,ABC商事,ABCｼｮｳｼﾞ,05,,,1\r\n"))
        << "a reading given stays as it is";
}

TEST(ReadingCli, FillReadingsWritesNothingForAFileTheProgramWouldRefuse) {
    TempDir dir;
    // Two rows share memory number 0001, so the command fails and no output file is created.
    WriteFileBytes(dir.file("bad.csv"), "0001,a\r\n0001,b\r\n");
    const Result result = RunCommand({"fill-readings", dir.file("bad.csv"), dir.file("out.csv")});
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
}

} // namespace
