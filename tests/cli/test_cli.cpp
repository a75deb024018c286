#include "CliRun.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "cli/Cli.h"
#include "data/store/DeviceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace {

class CliTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string book = ShiftJis("0002,鈴木,ｽｽﾞｷ,0311112222,,,3\r\n0001,\"佐藤, 花子\",ｻﾄｳ,,,#1,1\r\n");
    void SetUp() override { WriteFileBytes(dir.file("book.csv"), book); }
};

TEST_F(CliTest, UsageErrorsExitTwoWithAUsageText) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"frobnicate"}, {"check"}, {"check", "a", "b"}, {"convert", "a"}, {"to-image"}, {"from-image", "a"}};
    for (const auto& arguments : cases) {
        Result result = RunCommand(arguments);
        EXPECT_EQ(result.status, kCliUsage) << testing::PrintToString(arguments);
        EXPECT_NE(result.err.find("usage: phonebook-cli"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    Result help = RunCommand({"--help"});
    EXPECT_EQ(help.status, kCliOk);
    EXPECT_NE(help.out.find("from-image IN OUT"), std::string::npos);
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutputAndSucceed) {
    for (const char* word : {"--version", "version"}) {
        Result version = RunCommand({word});
        EXPECT_EQ(version.status, kCliOk) << word;
        EXPECT_EQ(version.out, "phonebook-cli 1.0.0\n") << word;
        EXPECT_EQ(version.err, "") << word;
    }
    for (const char* word : {"--help", "-h", "help"}) {
        Result help = RunCommand({word});
        EXPECT_EQ(help.status, kCliOk) << word;
        EXPECT_EQ(help.out.rfind("usage: phonebook-cli COMMAND ARGUMENTS\n       phonebook-cli COMMAND --help\n"
                                 "       phonebook-cli --help | --version\n",
                                 0),
                  0u)
            << help.out;
        for (const char* command :
             {"check FILE", "convert IN OUT", "to-image IN OUT", "from-image IN OUT", "merge BOOK IN OUT",
              "reading TEXT...", "fill-readings IN OUT", "download [--port PATH] [--all-records] OUT",
              "upload [--port PATH] [--no-backup] [--dry-run] IN", "backups ", "diff OLD NEW"}) {
            EXPECT_NE(help.out.find(command), std::string::npos) << command;
        }
        EXPECT_EQ(help.err, "") << word;
    }
    // Each command's own usage, whatever else stands on the line; nothing is done.
    const std::vector<std::vector<std::string>> asked = {
        {"upload", "--help"}, {"download", "-h"}, {"merge", "a.csv", "--help"}, {"check", "--help", "x", "y", "z"}};
    for (const auto& words : asked) {
        Result help = RunCommand(words);
        EXPECT_EQ(help.status, kCliOk) << words[0];
        EXPECT_EQ(help.out.rfind("usage: phonebook-cli " + words[0] + " ", 0), 0u) << help.out;
        EXPECT_EQ(std::count(help.out.begin(), help.out.end(), '\n'), 2) << help.out;
        EXPECT_EQ(help.err, "") << words[0];
    }
}

TEST_F(CliTest, CheckCountsTheEntriesOfAnAcceptedFile) {
    Result result = RunCommand({"check", dir.file("book.csv")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(result.out, "2 entries\n");
    EXPECT_EQ(result.err, "");

    WriteFileBytes(dir.file("empty.txt"), "");
    EXPECT_EQ(RunCommand({"check", dir.file("empty.txt")}).out, "0 entries\n");
}

// A spreadsheet's "CSV (Macintosh)" export ends its lines with CR alone: every line is an entry, in every
// command that reads a file.
TEST_F(CliTest, AFileWithCarriageReturnLineEndsHoldsOneEntryPerLine) {
    std::string lines;
    for (int n = 1; n <= 500; ++n) {
        lines += (n % 2 == 0 ? "" : std::to_string(n)) + ",name" + std::to_string(n) + ",,0312345678,,,1\r";
    }
    WriteFileBytes(dir.file("mac.csv"), lines);
    Result check = RunCommand({"check", dir.file("mac.csv")});
    EXPECT_EQ(check.status, kCliOk) << check.err;
    EXPECT_EQ(check.out, "500 entries\n");

    Result convert = RunCommand({"convert", dir.file("mac.csv"), dir.file("mac.txt")});
    EXPECT_EQ(convert.status, kCliOk) << convert.err;
    const std::string converted = ReadFileBytes(dir.file("mac.txt"));
    EXPECT_EQ(std::count(converted.begin(), converted.end(), '\n'), 500);
    EXPECT_TRUE(converted.ends_with("0500\tname500\t\t0312345678\t\t\t1\r\n"))
        << converted.substr(converted.size() - 40);

    WriteFileBytes(dir.file("empty.csv"), "");
    Result merge = RunCommand({"merge", dir.file("empty.csv"), dir.file("mac.csv"), dir.file("merged.csv")});
    EXPECT_EQ(merge.status, kCliOk) << merge.err;
    EXPECT_EQ(merge.out, "500 added, 0 overwritten, 0 skipped, 0 passed over; 500 entries\n");
}

TEST_F(CliTest, CheckSaysWhyAFileIsRefused) {
    WriteFileBytes(dir.file("twice.csv"), "0005,a\r\n0006,b\r\n0005,c\r\n");
    WriteFileBytes(dir.file("short.csv"), ShiftJis("名前\r\na,b,c\r\n"));
    struct Case {
        std::string file;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"twice.csv", {"line 3", "already used", "code 9"}},
        {"short.csv", {"line 2", "seven"}},
        {"missing.csv", {"missing.csv", "No such file"}},
        {"book.CSV", {"No such file"}},
    };
    for (const Case& c : cases) {
        Result result = RunCommand({"check", dir.file(c.file)});
        EXPECT_EQ(result.status, kCliFailed) << c.file;
        EXPECT_EQ(result.out, "") << c.file;
        for (const std::string& words : c.says) {
            EXPECT_NE(result.err.find(words), std::string::npos) << c.file << ": " << result.err;
        }
    }
    // Named .CSV the same bytes are a TAB file, whose first field holds a whole comma line.
    WriteFileBytes(dir.file("upper.CSV"), book);
    Result upper = RunCommand({"check", dir.file("upper.CSV")});
    EXPECT_EQ(upper.status, kCliFailed);
    EXPECT_NE(upper.err.find("code 4"), std::string::npos) << upper.err;
}

TEST_F(CliTest, ConvertWritesTheSeparatorOfTheOutputName) {
    Result result = RunCommand({"convert", dir.file("book.csv"), dir.file("book.txt")});
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(ReadFileBytes(dir.file("book.txt")),
              ShiftJis("0001\t\"佐藤, 花子\"\tｻﾄｳ\t\t\t#1\t1\r\n0002\t鈴木\tｽｽﾞｷ\t0311112222\t\t\t3\r\n"));
    EXPECT_EQ(RunCommand({"convert", dir.file("book.txt"), dir.file("again.csv")}).status, kCliOk);
    EXPECT_EQ(ReadFileBytes(dir.file("again.csv")),
              ShiftJis("0001,\"佐藤, 花子\",ｻﾄｳ,,,#1,1\r\n0002,鈴木,ｽｽﾞｷ,0311112222,,,3\r\n"));
}

TEST_F(CliTest, ARefusedInputWritesNothing) {
    WriteFileBytes(dir.file("bad.csv"), "0005\r\n");
    WriteFileBytes(dir.file("kept.txt"), "old");
    EXPECT_EQ(RunCommand({"convert", dir.file("bad.csv"), dir.file("new.txt")}).status, kCliFailed);
    EXPECT_EQ(RunCommand({"convert", dir.file("bad.csv"), dir.file("kept.txt")}).status, kCliFailed);
    EXPECT_EQ(RunCommand({"to-image", dir.file("bad.csv"), dir.file("new.bin")}).status, kCliFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.bin")));
    EXPECT_EQ(ReadFileBytes(dir.file("kept.txt")), "old");
}

TEST_F(CliTest, ImagesGoThroughTheStoreBothWays) {
    Result to = RunCommand({"to-image", dir.file("book.csv"), dir.file("pdata.bin")});
    EXPECT_EQ(to.status, kCliOk) << to.err;
    EXPECT_EQ(to.err, "");
    const std::string image = ReadFileBytes(dir.file("pdata.bin"));
    ASSERT_EQ(image.size(), kDeviceImageSize);
    EXPECT_EQ(image.substr(4, 4), ShiftJis("ｻﾄｳ") + '\0');
    EXPECT_EQ(image[120 + 116], 2); // group 3 of the second entry

    Result from = RunCommand({"from-image", dir.file("pdata.bin"), dir.file("back.csv")});
    EXPECT_EQ(from.status, kCliOk) << from.err;
    EXPECT_EQ(ReadFileBytes(dir.file("back.csv")),
              ShiftJis("0001,\"佐藤, 花子\",ｻﾄｳ,,,#1,1\r\n0002,鈴木,ｽｽﾞｷ,0311112222,,,3\r\n"));
}

TEST_F(CliTest, ToImageWarnsWhenAnEntryWithoutAReadingCutsTheTerminalsList) {
    WriteFileBytes(dir.file("gap.csv"), "0001,a,\xB1\r\n0002,b\r\n0003,c,\xB3\r\n");
    Result result = RunCommand({"to-image", dir.file("gap.csv"), dir.file("pdata.bin")});
    EXPECT_EQ(result.status, kCliOk);
    EXPECT_NE(result.err.find("entry 0002 has no reading"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("2 of the 3 entries will not show"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(dir.file("pdata.bin")).size(), kDeviceImageSize);
}

// A stream whose every write fails, as standard output on a full disk does.
class FailingBuffer : public std::streambuf {
protected:
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(CliTest, ResultsThatCannotBeWrittenFailTheCommand) {
    static char program[] = "phonebook-cli";
    static char check[] = "check";
    std::string path = dir.file("book.csv");
    char* argv[] = {program, check, path.data(), nullptr};
    FailingBuffer failing;
    std::ostream out(&failing);
    std::ostringstream err;
    EXPECT_EQ(RunCli(3, argv, out, err), kCliFailed);
    EXPECT_NE(err.str().find("cannot write to standard output"), std::string::npos) << err.str();
}

TEST_F(CliTest, FromImageRefusesAFileOfTheWrongSize) {
    for (std::size_t size : {std::size_t{0}, kDeviceImageSize - 1, kDeviceImageSize + 1}) {
        WriteFileBytes(dir.file("short.bin"), std::string(size, '\xB1'));
        Result result = RunCommand({"from-image", dir.file("short.bin"), dir.file("out.csv")});
        EXPECT_EQ(result.status, kCliFailed) << size;
        EXPECT_NE(result.err.find("not a terminal phonebook image"), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
    }
}

// The built program, as a script calls it.
TEST_F(CliTest, TheProgramExitsWithTheStatusOfItsCommand) {
    const std::string program = std::string(PB_BIN_DIR) + "/phonebook-cli";
    WriteFileBytes(dir.file("bad.csv"), "0005\r\n");
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"", kCliUsage},
        {"check '" + dir.file("book.csv") + "'", kCliOk},
        {"check '" + dir.file("bad.csv") + "'", kCliFailed},
    };
    for (const Case& c : cases) {
        const std::string command = "'" + program + "' " + c.arguments + " >/dev/null 2>&1";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << command;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << command;
    }
}

} // namespace
