// phonebook-cli merge: the program's two-pass import for scripts.
#include "CliRun.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MergeCliTest : public ::testing::Test {
protected:
    TempDir dir;
    // The same two entries are stored once comma-separated and once tab-separated, so a test can
    // choose the book's format by file name.
    void SetUp() override {
        WriteFileBytes(dir.file("book.csv"), "0001,one,,111,,,1\r\n0002,two,,222,,,2\r\n");
        WriteFileBytes(dir.file("book.txt"), "0001\tone\t\t111\t\t\t1\r\n0002\ttwo\t\t222\t\t\t2\r\n");
    }
    // Each call overwrites in.csv with the given text. The options go after the three paths, and
    // book and out are names inside the test's directory.
    Result Merge(const std::string& in, std::vector<std::string> options = {}, const std::string& book = "book.csv",
                 const std::string& out = "out.csv") {
        WriteFileBytes(dir.file("in.csv"), in);
        std::vector<std::string> arguments{"merge", dir.file(book), dir.file("in.csv"), dir.file(out)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunCommand(arguments);
    }
    std::string Out(const std::string& name = "out.csv") const { return ReadFileBytes(dir.file(name)); }
};

// The input's 0001 clashes with the book. ",loose" has no number and takes the next free one:
// 0003, or 0004 under "add", where the clashing entry has already taken 0003. Short lines are
// padded to seven fields, with group 1.
TEST_F(MergeCliTest, EachClashPolicyAsTheImportWouldStoreIt) {
    struct Case {
        const char* policy;
        std::string out;
        const char* summary;
    };
    const Case cases[] = {
        {"overwrite", "0001,new,,999,,,1\r\n0002,two,,222,,,2\r\n0003,loose,,,,,1\r\n",
         "1 added, 1 overwritten, 0 skipped, 0 passed over; 3 entries\n"},
        {"add", "0001,one,,111,,,1\r\n0002,two,,222,,,2\r\n0003,new,,999,,,1\r\n0004,loose,,,,,1\r\n",
         "2 added, 0 overwritten, 0 skipped, 0 passed over; 4 entries\n"},
        {"skip", "0001,one,,111,,,1\r\n0002,two,,222,,,2\r\n0003,loose,,,,,1\r\n",
         "1 added, 0 overwritten, 1 skipped, 0 passed over; 3 entries\n"},
    };
    for (const Case& c : cases) {
        const Result result = Merge("0001,new,,999\r\n,loose\r\n", {"--on-clash", c.policy});
        EXPECT_EQ(result.status, kCliOk) << c.policy << result.err;
        EXPECT_EQ(Out(), c.out) << c.policy;
        EXPECT_EQ(result.out, c.summary) << c.policy;
    }
}

TEST_F(MergeCliTest, WithoutAPolicyTheFirstClashEndsTheCommandAndWritesNothing) {
    const Result result = Merge("0003,a\r\n0002,b\r\n0001,c\r\n");
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_NE(result.err.find("line 2"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("0002"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--on-clash"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));

    // Without a clash no policy is needed; the book's and the output's separators follow their names.
    const Result clean = Merge("0003,a\r\n", {}, "book.txt", "out.txt");
    EXPECT_EQ(clean.status, kCliOk) << clean.err;
    EXPECT_EQ(Out("out.txt"), "0001\tone\t\t111\t\t\t1\r\n0002\ttwo\t\t222\t\t\t2\r\n0003\ta\t\t\t\t\t1\r\n");
}

TEST_F(MergeCliTest, LinesTheImportPassesOverAreNamed) {
    const Result result = Merge(ShiftJis("0005\r\n番号,名前\r\n0009,ok\r\n"));
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_NE(result.err.find("line 1 passed over: the line has fewer than two non-empty fields (code 8)"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("line 2 passed over"), std::string::npos) << result.err;
    EXPECT_NE(Out().find("0009,ok"), std::string::npos);
}

TEST_F(MergeCliTest, TheLimitFailsWithoutWritingTheOutput) {
    std::string full;
    // "%04d" makes 0001 through 1000, so the book already holds 1000 entries and any added line
    // goes past the limit.
    for (int n = 1; n <= 1000; ++n) {
        char line[32];
        std::snprintf(line, sizeof line, "%04d,n%d\r\n", n, n);
        full += line;
    }
    WriteFileBytes(dir.file("full.csv"), full);
    const Result result = Merge(",extra\r\n", {}, "full.csv");
    EXPECT_EQ(result.status, kCliFailed);
    // The message gives both the limit and the input line that reached it, and nothing is written.
    EXPECT_NE(result.err.find("full (1000 entries) at line 1"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
}

TEST_F(MergeCliTest, AFileEndingInABlankLineCanFillThePhonebook) {
    std::string book;
    // 999 entries leave exactly one free number, 1000, for ",last".
    for (int n = 1; n < 1000; ++n) {
        char line[32];
        std::snprintf(line, sizeof line, "%04d,n%d\r\n", n, n);
        book += line;
    }
    WriteFileBytes(dir.file("full.csv"), book);
    const Result result = Merge(",last\r\n\r\n", {}, "full.csv");
    EXPECT_EQ(result.status, kCliOk) << result.err;
    EXPECT_NE(result.err.find("line 2 passed over"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "1 added, 0 overwritten, 0 skipped, 1 passed over; 1000 entries\n");
    EXPECT_TRUE(Out().ends_with("1000,last,,,,,1\r\n"));
}

TEST_F(MergeCliTest, UsageAndUnreadableFiles) {
    // These are usage errors: too few paths, --on-clash without a value, an unknown value, the
    // option given twice, and an extra path.
    const std::vector<std::vector<std::string>> usage = {
        {"merge", "a", "b"},
        {"merge", "a", "b", "c", "--on-clash"},
        {"merge", "a", "b", "c", "--on-clash", "replace"},
        {"merge", "a", "b", "c", "--on-clash", "add", "--on-clash", "skip"},
        {"merge", "a", "b", "c", "d"},
    };
    for (const auto& arguments : usage) {
        const Result result = RunCommand(arguments);
        EXPECT_EQ(result.status, kCliUsage) << testing::PrintToString(arguments);
        EXPECT_NE(result.err.find("usage: phonebook-cli merge BOOK IN OUT [--on-clash overwrite|add|skip]"),
                  std::string::npos)
            << result.err;
    }
    // The option may also precede the paths. A missing input or book is a failure, not a usage
    // error.
    EXPECT_EQ(
        RunCommand({"merge", "--on-clash", "add", dir.file("book.csv"), dir.file("missing.csv"), dir.file("out.csv")})
            .status,
        kCliFailed);
    EXPECT_EQ(RunCommand({"merge", dir.file("missing.csv"), dir.file("book.csv"), dir.file("out.csv")}).status,
              kCliFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
    // --help prints the merge usage on standard output.
    EXPECT_NE(RunCommand({"--help"}).out.find("merge BOOK IN OUT"), std::string::npos);
}

} // namespace
