#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "platform/WorkDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string InTmp(const std::string& base) {
    return base + "/brisolet-phonebook-" + std::to_string(geteuid());
}

// The runtime directory is taken only when it is there and this user's own: a shell started with su keeps the
// first user's runtime directory, in which the second can create nothing, and every phonebook would then be
// refused for want of a store.
TEST(DefaultWorkDirectory, FallsBackToTheTemporaryDirectoryWhenTheRuntimeDirectoryIsUnusable) {
    TempDir runtime;
    TempDir tmp;
    const std::string missing = runtime.file("missing");
    struct {
        std::optional<std::string> runtime;
        std::optional<std::string> tmpdir;
        std::string expected;
    } cases[] = {
        {runtime.path(), tmp.path(), runtime.path() + "/brisolet-phonebook"},
        {std::nullopt, tmp.path(), InTmp(tmp.path())},
        {missing, tmp.path(), InTmp(tmp.path())},
        {"relative", tmp.path(), InTmp(tmp.path())},
        {missing, missing, InTmp("/tmp")},
        {missing, std::nullopt, InTmp("/tmp")},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_RUNTIME_DIR", c.runtime);
        ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(platform::DefaultWorkDirectory(), c.expected)
            << "XDG_RUNTIME_DIR=" << c.runtime.value_or("(unset)") << " TMPDIR=" << c.tmpdir.value_or("(unset)");
    }

    // Another user's runtime directory (only root can make one here).
    if (geteuid() == 0) {
        ASSERT_EQ(chown(runtime.path().c_str(), 65534, 65534), 0);
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
        ScopedEnv tmpdir("TMPDIR", tmp.path());
        EXPECT_EQ(platform::DefaultWorkDirectory(), InTmp(tmp.path()));
    }
}

// Backups and other data go where the XDG base directories put them: $XDG_DATA_HOME when it is absolute, else
// ~/.local/share.
TEST(UserDataDirectory, FollowsXdgDataHomeElseTheHomeDirectory) {
    struct {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/data/home", "/home/u", "/data/home"},
        {"/data/home/", "/home/u", "/data/home"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {std::nullopt, "/home/u/", "/home/u/.local/share"},
    };
    for (const auto& c : cases) {
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::UserDataDirectory(), c.expected) << "XDG_DATA_HOME=" << c.dataHome.value_or("(unset)");
    }
}

// The folders that are missing on the way are made 0700; those that are there keep their modes; the last one
// becomes private whatever it was.
TEST(EnsurePrivateDirectoryTree, MakesTheMissingFoldersPrivate) {
    TempDir dir;
    auto mode = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(platform::MakePrivateDirectoryTree(dir.file("share/app/backups")).Ok());
    EXPECT_EQ(mode(dir.path()), 0755u);
    EXPECT_EQ(mode(dir.file("share")), 0700u);
    EXPECT_EQ(mode(dir.file("share/app")), 0700u);
    EXPECT_EQ(mode(dir.file("share/app/backups")), 0700u);
    chmod(dir.file("share/app/backups").c_str(), 0755);
    ASSERT_TRUE(platform::MakePrivateDirectoryTree(dir.file("share/app/backups/")).Ok());
    EXPECT_EQ(mode(dir.file("share/app/backups")), 0700u);
}

// A folder that cannot be used says why, in words that name what is wrong with it (not "File exists" for
// another user's folder, nor "Not a directory" for a symbolic link).
TEST(MakePrivateDirectoryTree, SaysWhatIsWrongWithTheFolder) {
    using Kind = platform::DirectoryTrouble::Kind;
    TempDir dir;
    WriteFileBytes(dir.file("file"), "x");
    std::filesystem::create_directory(dir.file("real"));
    std::filesystem::create_directory_symlink(dir.file("real"), dir.file("link"));
    struct {
        std::string path;
        Kind kind;
        std::string troublePath;
        const char* words;
    } cases[] = {
        {dir.file("file/backups"), Kind::NotCreated, dir.file("file/backups"), "cannot create the folder"},
        {dir.file("file/a/backups"), Kind::NotCreated, dir.file("file/a"), "Not a directory"},
        {dir.file("file"), Kind::NotADirectory, dir.file("file"), "is not a folder"},
        {dir.file("link"), Kind::SymbolicLink, dir.file("link"), "is a symbolic link"},
        {"relative/backups", Kind::NotAbsolute, "relative/backups", "absolute"},
    };
    for (const auto& c : cases) {
        const platform::DirectoryTrouble trouble = platform::MakePrivateDirectoryTree(c.path);
        EXPECT_EQ(trouble.kind, c.kind) << c.path;
        EXPECT_EQ(trouble.path, c.troublePath) << c.path;
        EXPECT_NE(trouble.Describe().find(c.words), std::string::npos) << trouble.Describe();
        EXPECT_NE(trouble.Describe().find(c.troublePath), std::string::npos) << trouble.Describe();
    }

    // Another user's folder (only root can make one here).
    if (geteuid() == 0) {
        std::filesystem::create_directory(dir.file("theirs"));
        ASSERT_EQ(chown(dir.file("theirs").c_str(), 65534, 65534), 0);
        const platform::DirectoryTrouble trouble = platform::MakePrivateDirectoryTree(dir.file("theirs"));
        EXPECT_EQ(trouble.kind, Kind::OtherOwner);
        EXPECT_EQ(trouble.owner, 65534u);
        EXPECT_NE(trouble.Describe().find("belongs to another user (user id 65534)"), std::string::npos)
            << trouble.Describe();
    }
}

} // namespace
