#include "support/TempDir.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(dir.path())) {
        names.insert(item.path().filename().string());
    }
    return names;
}

mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 0777;
}

TEST(ReadWholeFile, ReadsEveryByte) {
    TempDir dir;
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    WriteFileBytes(dir.file("f"), bytes);
    std::string read;
    std::string error;
    EXPECT_EQ(platform::ReadWholeFile(dir.file("f"), read, error), platform::ReadStatus::Ok);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(error, "");
}

TEST(ReadWholeFile, TellsOpenFailuresReadErrorsAndOversizeApart) {
    TempDir dir;
    WriteFileBytes(dir.file("big"), std::string(100, 'x'));
    struct Case {
        std::string path;
        std::size_t limit;
        platform::ReadStatus status;
    };
    const Case cases[] = {
        {dir.file("missing"), platform::kDefaultReadLimit, platform::ReadStatus::OpenFailed},
        {dir.path(), platform::kDefaultReadLimit, platform::ReadStatus::OpenFailed},
        {dir.file("big"), 99, platform::ReadStatus::TooLarge},
        {"/dev/zero", 1000, platform::ReadStatus::TooLarge}, // no end: stopped at the limit
        // Reading the process's own memory from address 0 fails with EIO after the open succeeded.
        {"/proc/self/mem", platform::kDefaultReadLimit, platform::ReadStatus::ReadFailed},
    };
    for (const Case& c : cases) {
        std::string bytes = "stale";
        std::string error;
        EXPECT_EQ(platform::ReadWholeFile(c.path, bytes, error, c.limit), c.status) << c.path;
        EXPECT_EQ(bytes, "") << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << "the error names the file: " << error;
    }
}

class WriteFileAtomicallyTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(WriteFileAtomicallyTest, ANewFileGetsTheUsualPermissions) {
    const mode_t old = umask(027);
    EXPECT_EQ(platform::WriteFileAtomically(dir.file("new.csv"), "abc"), "");
    umask(old);
    EXPECT_EQ(ReadFileBytes(dir.file("new.csv")), "abc");
    EXPECT_EQ(Mode(dir.file("new.csv")), 0640u);
    EXPECT_EQ(Names(dir), std::set<std::string>{"new.csv"});
}

// A name as long as the file system allows is saved too: the temporary name beside it must not be longer.
TEST_F(WriteFileAtomicallyTest, SavesAFileWhoseNameIsAsLongAsTheFileSystemAllows) {
    const std::string name = std::string(NAME_MAX - 4, 'b') + ".csv";
    WriteFileBytes(dir.file(name), "old");
    EXPECT_EQ(platform::WriteFileAtomically(dir.file(name), "new"), "");
    EXPECT_EQ(ReadFileBytes(dir.file(name)), "new");
    const std::string other = "x" + name.substr(1);
    EXPECT_EQ(platform::WriteFileAtomically(dir.file(other), "new"), "") << "a new file";
    EXPECT_EQ(Names(dir), (std::set<std::string>{name, other}));
}

TEST_F(WriteFileAtomicallyTest, ReplacesTheOldFileAndKeepsItsPermissions) {
    WriteFileBytes(dir.file("book.csv"), "old contents that are longer");
    chmod(dir.file("book.csv").c_str(), 0604);
    EXPECT_EQ(platform::WriteFileAtomically(dir.file("book.csv"), "new"), "");
    EXPECT_EQ(ReadFileBytes(dir.file("book.csv")), "new");
    EXPECT_EQ(Mode(dir.file("book.csv")), 0604u);
    EXPECT_EQ(platform::WriteFileAtomically(dir.file("book.csv"), ""), "");
    EXPECT_EQ(ReadFileBytes(dir.file("book.csv")), "");
    EXPECT_EQ(Names(dir), std::set<std::string>{"book.csv"});
}

TEST_F(WriteFileAtomicallyTest, ReplacesTheTargetOfASymbolicLinkNotTheLink) {
    fs::create_directory(dir.file("real"));
    WriteFileBytes(dir.file("real/book.csv"), "old");
    fs::create_symlink("real/book.csv", dir.file("link.csv"));
    fs::create_symlink("real/absent.csv", dir.file("dangling.csv"));

    EXPECT_EQ(platform::WriteFileAtomically(dir.file("link.csv"), "new"), "");
    EXPECT_TRUE(fs::is_symlink(dir.file("link.csv")));
    EXPECT_EQ(ReadFileBytes(dir.file("real/book.csv")), "new");

    EXPECT_EQ(platform::WriteFileAtomically(dir.file("dangling.csv"), "created"), "");
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling.csv")));
    EXPECT_EQ(ReadFileBytes(dir.file("real/absent.csv")), "created");
    std::set<std::string> inReal;
    for (const auto& item : fs::directory_iterator(dir.file("real"))) {
        inReal.insert(item.path().filename().string());
    }
    EXPECT_EQ(inReal, (std::set<std::string>{"absent.csv", "book.csv"}));
}

// A write that fails part-way (here the file-size limit, as a full disk would) leaves the old file whole
// and no temporary file behind.
TEST_F(WriteFileAtomicallyTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    WriteFileBytes(dir.file("book.csv"), "old");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = platform::WriteFileAtomically(dir.file("book.csv"), std::string(5000, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_NE(error.find(dir.file("book.csv")), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(dir.file("book.csv")), "old");
    EXPECT_EQ(Names(dir), std::set<std::string>{"book.csv"});
}

TEST_F(WriteFileAtomicallyTest, RefusesWhatIsNotARegularFile) {
    fs::create_directory(dir.file("folder"));
    EXPECT_NE(platform::WriteFileAtomically(dir.file("folder"), "x"), "");
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
    EXPECT_NE(platform::WriteFileAtomically(dir.file("missing/book.csv"), "x"), "");
    EXPECT_NE(platform::WriteFileAtomically("", "x"), "");
    EXPECT_EQ(Names(dir), std::set<std::string>{"folder"});
}

// Runs fn as an ordinary user: as root in a child process that gives up root first (CI runs as root, and
// root may write anywhere). Returns what fn returned.
bool AsOrdinaryUser(const std::function<bool()>& fn) {
    if (geteuid() != 0) {
        return fn();
    }
    pid_t child = fork();
    if (child == 0) {
        const bool ok = setgid(65534) == 0 && setuid(65534) == 0 && fn();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(WriteFileAtomicallyTest, LeavesReadOnlyFilesAndFoldersAlone) {
    chmod(dir.path().c_str(), 0777);
    WriteFileBytes(dir.file("locked.csv"), "old");
    chmod(dir.file("locked.csv").c_str(), 0444);
    fs::create_directory(dir.file("ro"));
    WriteFileBytes(dir.file("ro/book.csv"), "old");
    chmod(dir.file("ro/book.csv").c_str(), 0666);
    chmod(dir.file("ro").c_str(), 0555);

    EXPECT_TRUE(AsOrdinaryUser([&] { return platform::WriteFileAtomically(dir.file("locked.csv"), "new") != ""; }));
    EXPECT_TRUE(AsOrdinaryUser([&] { return platform::WriteFileAtomically(dir.file("ro/book.csv"), "new") != ""; }));
    chmod(dir.file("ro").c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(dir.file("locked.csv")), "old");
    EXPECT_EQ(ReadFileBytes(dir.file("ro/book.csv")), "old");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"locked.csv", "ro"}));
}

// A backup is made under a new name only: what has the name stays as it is, and no temporary file is left.
TEST(CreateFileAtomically, MakesANewFileAndNeverReplacesOne) {
    TempDir dir;
    std::string error;
    const mode_t old = umask(022);
    EXPECT_EQ(platform::CreateFileAtomically(dir.file("a.csv"), "first", 0600, error), platform::CreateStatus::Created);
    umask(old);
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFileBytes(dir.file("a.csv")), "first");
    EXPECT_EQ(Mode(dir.file("a.csv")), 0600u);

    EXPECT_EQ(platform::CreateFileAtomically(dir.file("a.csv"), "second", 0600, error), platform::CreateStatus::Exists);
    EXPECT_EQ(ReadFileBytes(dir.file("a.csv")), "first");
    fs::create_symlink("nowhere", dir.file("link.csv"));
    EXPECT_EQ(platform::CreateFileAtomically(dir.file("link.csv"), "x", 0600, error), platform::CreateStatus::Exists)
        << "a dangling link holds its name too";
    EXPECT_EQ(Names(dir), (std::set<std::string>{"a.csv", "link.csv"}));

    int systemError = 0;
    EXPECT_EQ(platform::CreateFileAtomically(dir.file("missing/b.csv"), "x", 0600, error, &systemError),
              platform::CreateStatus::Failed);
    EXPECT_NE(error.find(dir.file("missing/b.csv")), std::string::npos) << error;
    EXPECT_EQ(systemError, ENOENT) << "the reason as a number, for the program's own words";
    EXPECT_EQ(Names(dir), (std::set<std::string>{"a.csv", "link.csv"}));
}

} // namespace
