#include "support/TempDir.h"

#include "platform/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kPrefix = "scratch-";

TEST(ScratchDirectory, IsPrivateAndGoesWithEverythingInIt) {
    TempDir base;
    std::string path;
    {
        platform::ScratchDirectory scratch(base.path(), kPrefix);
        path = scratch.path();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(base.path()));
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(name.size(), kPrefix.size() + 6);
        EXPECT_EQ(name.rfind(kPrefix, 0), 0u) << name;
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        WriteFileBytes(path + "/.phonebook.db", "a copy of the phonebook");
        fs::create_directory(path + "/sub");
        WriteFileBytes(path + "/sub/file", "x");
        fs::create_symlink(base.path(), path + "/link-out");
        EXPECT_EQ(platform::ScratchDirectory::SweepStale(base.path(), kPrefix), 0) << "a live directory is kept";
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_TRUE(fs::exists(base.path())) << "a link inside is removed, not followed";
}

// A child makes a scratch directory, puts a file in it and is killed with SIGKILL: the directory stays.
std::string LeftByAKilledRun(const std::string& base) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        auto* scratch = new platform::ScratchDirectory(base, kPrefix); // never destroyed: the process is killed
        WriteFileBytes(scratch->path() + "/.phonebook.db", "a copy of the phonebook");
        const std::string& path = scratch->path();
        (void)!write(pipeFds[1], path.data(), path.size());
        close(pipeFds[1]);
        for (;;) {
            pause();
        }
    }
    close(pipeFds[1]);
    char buffer[4096];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    close(pipeFds[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// What a killed run leaves: a directory of the pattern with a lock file nobody holds, and data.
void MakeLeftOver(const std::string& directory) {
    fs::create_directory(directory);
    chmod(directory.c_str(), 0700);
    WriteFileBytes(directory + "/.owner.lock", "");
    WriteFileBytes(directory + "/data", "kept?");
}

TEST(ScratchDirectory, TheSweepRemovesOnlyDirectoriesOfThisUserLeftByKilledRuns) {
    TempDir base;
    const std::string killed = LeftByAKilledRun(base.path());
    ASSERT_FALSE(killed.empty());
    ASSERT_TRUE(fs::exists(killed + "/.phonebook.db"));
    const std::string leftOver = base.file(kPrefix + "Ab12Cd");
    MakeLeftOver(leftOver);

    platform::ScratchDirectory live(base.path(), kPrefix);
    const std::string settingUp = base.file(kPrefix + "noLock"); // no lock file yet
    fs::create_directory(settingUp);
    const std::string otherName = base.file(kPrefix + "toolong");
    MakeLeftOver(otherName);
    const std::string otherPrefix = base.file("another-x1y2z3");
    MakeLeftOver(otherPrefix);
    // A link named by the pattern to a directory that looks left over: neither is touched.
    const std::string victim = base.file("victim");
    MakeLeftOver(victim);
    const std::string link = base.file(kPrefix + "Link01");
    fs::create_directory_symlink(victim, link);
    // A lock file that is a link is no lock file.
    const std::string linkedLock = base.file(kPrefix + "LkLock");
    fs::create_directory(linkedLock);
    WriteFileBytes(base.file("lockish"), "");
    fs::create_symlink(base.file("lockish"), linkedLock + "/.owner.lock");
    // Another user's directory, when this test may give one away.
    std::optional<std::string> foreign;
    if (geteuid() == 0) {
        foreign = base.file(kPrefix + "Nobody");
        MakeLeftOver(*foreign);
        ASSERT_EQ(chown(foreign->c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(platform::ScratchDirectory::SweepStale(base.path(), kPrefix), 2);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(leftOver));
    for (const std::string& kept : {live.path(), settingUp, otherName, otherPrefix, linkedLock, victim + "/data"}) {
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    if (foreign) {
        EXPECT_TRUE(fs::exists(*foreign + "/data"));
    }
}

} // namespace
