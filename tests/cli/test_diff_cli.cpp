// phonebook-cli diff: a line per difference, the counts, and the exit statuses of diff(1).
#include "CliRun.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

class DiffCli : public ::testing::Test {
protected:
    // Both files describe the same people under different memory numbers and in a different order,
    // so the expected output shows entries being paired by something other than the memory number:
    // 0003 田中 pairs with 0010 田中 as unchanged.
    void SetUp() override {
        WriteFileBytes(dir.file("old.csv"), ShiftJis("0001,佐藤花子,ｻﾄｳﾊﾅｺ,09012345678,,,1\r\n"
                                                     "0002,鈴木一郎,ｽｽﾞｷ,0311112222,,,1\r\n"
                                                     "0003,田中,ﾀﾅｶ,0455556666,,,1\r\n"
                                                     "0004,,ﾅﾅｼ,0120111222,,,1\r\n"));
        // TAB-separated by its name; other numbers and order.
        WriteFileBytes(dir.file("new.txt"), ShiftJis("0010\t田中\tﾀﾅｶ\t0455556666\t\t\t1\r\n"
                                                     "0020\t佐藤 花子\tｻﾄｳﾊﾅｺ\t09012345678\t0322223333\t\t4\r\n"
                                                     "0030\t高橋\tﾀｶﾊｼ\t0120333444\t\t\t1\r\n"));
    }
    TempDir dir;
};

TEST_F(DiffCli, ListsEachDifferenceThenTheCounts) {
    // Status 1 is diff(1)'s "files differ". Removals come first, in the old file's order, then
    // changes, then additions.
    const Result result = RunCommand({"diff", dir.file("old.csv"), dir.file("new.txt")});
    EXPECT_EQ(result.status, 1) << result.err;
    // Changed entries are labelled by their old name, with one line per changed field; an empty
    // field prints as "(none)". The counts are of entries, not lines: three "~" lines still make
    // "changed 1".
    EXPECT_EQ(result.out, "- 鈴木一郎\n"
                          "- (no name)\n"
                          "~ 佐藤花子: name 佐藤花子 -> 佐藤 花子\n"
                          "~ 佐藤花子: phone2 (none) -> 0322223333\n"
                          "~ 佐藤花子: group 1 -> 4\n"
                          "+ 高橋\n"
                          "added 1, removed 2, changed 1, unchanged 1\n");
    EXPECT_EQ(result.err, "");

    // A file compared with itself gives status 0 and prints only the counts, with all 3 of its
    // entries unchanged.
    const Result same = RunCommand({"diff", dir.file("new.txt"), dir.file("new.txt")});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "added 0, removed 0, changed 0, unchanged 3\n");
}

// Trouble exits 2, as diff's does, and is never mistaken for "different" (1).
TEST_F(DiffCli, TroubleExitsTwo) {
    // Both lines carry memory number 0005, so the whole file is refused, and the message names the
    // second line.
    WriteFileBytes(dir.file("refused.csv"), "0005,a,\xB1,1,,,1\r\n0005,b,\xB2,2,,,1\r\n"); // a number taken twice
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"diff", dir.file("old.csv"), dir.file("missing.csv")}, "No such file"},
        {{"diff", dir.file("refused.csv"), dir.file("old.csv")}, "line 2 refused"},
        {{"diff", dir.file("old.csv")}, "usage: phonebook-cli diff OLD NEW"},
        {{"diff", "--brief", dir.file("old.csv")}, "usage: phonebook-cli diff OLD NEW"},
    };
    // Every trouble case must give status 2 and print nothing on standard output, so no partial
    // diff is printed before the error.
    for (const auto& c : cases) {
        const Result result = RunCommand(c.arguments);
        EXPECT_EQ(result.status, 2) << testing::PrintToString(c.arguments);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << testing::PrintToString(c.arguments);
    }
}

// The built program, as a script calls it: `if phonebook-cli diff ...`.
TEST_F(DiffCli, TheProgramExitsAsDiffDoes) {
    const std::string program = std::string(PB_BIN_DIR) + "/phonebook-cli";
    const std::pair<std::string, int> cases[] = {
        {"'" + dir.file("old.csv") + "' '" + dir.file("old.csv") + "'", 0},
        {"'" + dir.file("old.csv") + "' '" + dir.file("new.txt") + "'", 1},
        {"'" + dir.file("old.csv") + "' '" + dir.file("missing.csv") + "'", 2},
    };
    for (const auto& [arguments, status] : cases) {
        const std::string command = "'" + program + "' diff " + arguments + " >/dev/null 2>&1";
        // std::system runs the command through the shell, as a script would, and returns a wait
        // status rather than the exit code. The paths are single-quoted so that spaces in the
        // temporary directory survive.
        const int raw = std::system(command.c_str());
        // WIFEXITED rules out death by a signal before WEXITSTATUS reads the code. An ASSERT
        // failure here ends the whole test, not just this case.
        ASSERT_TRUE(WIFEXITED(raw)) << command;
        EXPECT_EQ(WEXITSTATUS(raw), status) << command;
    }
}

} // namespace
