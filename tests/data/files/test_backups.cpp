// The backups of the terminal's phonebook: the files Keep writes and their names, pruning to the 50 written
// last, the list and what it reads of each backup, and a folder that cannot be used.
#include "support/ImageOf.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestClocks.h"

#include "data/entry/StoreResult.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Kind = PhonebookBackups::Kind;

// 2024-03-05 06:07:08 in UTC, the zone of these tests.
constexpr std::time_t kMoment = 1709618828;

std::vector<PhoneEntry> Sample() {
    return {PhoneEntry{1, "Smith, John", "\xBD\xD0\xBD", "0312345678", "", "", 9},
            PhoneEntry{2, "\x8E\x52\x93\x63", "\xD4\xCF\xC0\xDE", "", "09011112222", "", 1},
            PhoneEntry{3, "say \"hi\"", "\xB1", "#*P", "", "", 2}, PhoneEntry{4, "D", "\xB2", "1", "", "", 1}};
}

std::vector<std::string> FileNames(const std::vector<PhonebookBackups::Backup>& backups) {
    std::vector<std::string> names;
    for (const auto& backup : backups) {
        names.push_back(backup.fileName);
    }
    return names;
}

unsigned Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Marks a file or folder immutable (or clears the mark): not even root may then remove, rename or add to it.
// False where that cannot be done (no privilege for it, a file system without the attribute).
bool SetImmutable(const std::string& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

class Backups : public ::testing::Test {
protected:
    ScopedEnv utc{"TZ", std::string("UTC")};
    TempDir dir;
    PhonebookBackups backups{dir.file("share/brisolet-phonebook/backups")};
};

// The file is what Save writes of the same entries (comma-separated, in memory-number order), named by the
// local time and the kind, in a folder made private, readable by the user alone.
TEST_F(Backups, KeepWritesThePhonebookAsSaveWritesIt) {
    const DeviceImage image = ImageOf(Sample());
    const PhonebookBackups::Kept kept = backups.Keep(image, Kind::BeforeUpload, kMoment);
    ASSERT_TRUE(kept.Ok()) << kept.error;
    EXPECT_EQ(kept.path, backups.Directory() + "/20240305-060708-before-upload.csv");
    // Beside it, the image itself, byte for byte.
    EXPECT_EQ(kept.imagePath, backups.Directory() + "/20240305-060708-before-upload.bin");
    EXPECT_EQ(ReadFileBytes(kept.imagePath), std::string(image.begin(), image.end()));
    EXPECT_EQ(Mode(kept.imagePath), 0600u);
    ASSERT_EQ(backups.List().size(), 1u);
    EXPECT_EQ(backups.List()[0].imagePath, kept.imagePath);
    DeviceImage read{};
    std::string error;
    ASSERT_TRUE(PhonebookBackups::ReadImage(kept.imagePath, read, error)) << error;
    EXPECT_EQ(read, image);

    CDbPhoneCtrl store(dir.file("work"));
    ASSERT_EQ(store.AddEntries(Sample()), StoreResult::Ok);
    std::string saved;
    ASSERT_EQ(store.SaveCsv(saved, true), StoreResult::Ok);
    EXPECT_EQ(ReadFileBytes(kept.path), saved);
    EXPECT_EQ(Mode(kept.path), 0600u);
    EXPECT_EQ(Mode(backups.Directory()), 0700u);

    // Read back as the program opens it, it gives the same entries.
    CDbPhoneCtrl reopened(dir.file("work2"));
    EXPECT_EQ(reopened.LoadCsv(ReadFileBytes(kept.path), true), StoreResult::Ok);
    std::string again;
    reopened.SaveCsv(again, true);
    EXPECT_EQ(again, saved);

    // An empty terminal gives an empty file: a backup all the same.
    const PhonebookBackups::Kept empty = backups.Keep(DeviceImage{}, Kind::Download, kMoment + 60);
    ASSERT_TRUE(empty.Ok()) << empty.error;
    EXPECT_EQ(ReadFileBytes(empty.path), "");
}

// Two backups in one second never overwrite each other: the second takes "-2", the third "-3".
TEST_F(Backups, ATakenNameGetsANumber) {
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        const PhonebookBackups::Kept kept =
            backups.Keep(ImageOf({Sample()[static_cast<std::size_t>(i)]}), Kind::Download, kMoment);
        ASSERT_TRUE(kept.Ok()) << kept.error;
        paths.push_back(fs::path(kept.path).filename().string());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"20240305-060708-download.csv", "20240305-060708-download-2.csv",
                                               "20240305-060708-download-3.csv"}));
    EXPECT_EQ(FileNames(backups.List()),
              (std::vector<std::string>{"20240305-060708-download-3.csv", "20240305-060708-download-2.csv",
                                        "20240305-060708-download.csv"}))
        << "the later of one second first";
    EXPECT_NE(ReadFileBytes(backups.Directory() + "/" + paths[0]), ReadFileBytes(backups.Directory() + "/" + paths[1]));
}

// Without a time given, the backup is named by the process's clock, so tests can set the moment.
TEST_F(Backups, TheNameComesFromTheClock) {
    MockClock clock;
    clock.SetWallStart(kMoment);
    ScopedClock scoped(clock);
    const PhonebookBackups::Kept kept = backups.Keep(ImageOf(Sample()), Kind::Download);
    ASSERT_TRUE(kept.Ok()) << kept.error;
    EXPECT_EQ(fs::path(kept.path).filename(), "20240305-060708-download.csv");
    ScopedEnv tokyo("TZ", std::string("JST-9"));
    EXPECT_EQ(fs::path(backups.Keep(ImageOf(Sample()), Kind::Download).path).filename(), "20240305-150708-download.csv")
        << "in local time";
}

// The newest 50 stay: each new one beyond them removes the oldest, with its image, after it was written. Files
// that are not backups are never touched.
TEST_F(Backups, TheNewestFiftyAreKept) {
    const DeviceImage image = ImageOf(Sample());
    const PhonebookBackups::Kept first = backups.Keep(image, Kind::Download, kMoment);
    ASSERT_TRUE(first.Ok());
    WriteFileBytes(backups.Directory() + "/mine.csv", "the user's own");
    WriteFileBytes(backups.Directory() + "/20240101-000000-other.csv", "not a backup's name");
    for (int i = 1; i < 55; ++i) {
        const PhonebookBackups::Kept kept =
            backups.Keep(image, i % 2 ? Kind::BeforeUpload : Kind::Download, kMoment + i * 3600);
        ASSERT_TRUE(kept.Ok()) << kept.error;
        ASSERT_TRUE(fs::exists(kept.path)) << "the new one is never the one removed";
        ASSERT_LE(backups.List().size(), PhonebookBackups::kKept);
    }
    const auto list = backups.List();
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list.front().fileName, "20240307-120708-download.csv") << "the 55th, 54 hours on";
    EXPECT_EQ(list.back().fileName, "20240305-110708-before-upload.csv") << "the 6th: the five oldest went";
    EXPECT_TRUE(fs::exists(backups.Directory() + "/mine.csv"));
    EXPECT_TRUE(fs::exists(backups.Directory() + "/20240101-000000-other.csv"));
    EXPECT_FALSE(fs::exists(first.imagePath)) << "an image goes with its backup";
    std::size_t images = 0;
    for (const auto& entry : fs::directory_iterator(backups.Directory())) {
        images += entry.path().extension() == ".bin" ? 1 : 0;
    }
    EXPECT_EQ(images, 50u);
}

// The clock ran ahead for a while, then was put right: the backups kept since are the newest, whatever their
// names say, and the oldest written go first. Ranked by the times in their names, each new backup removed the
// one kept just before it and the 50 stale ones stayed.
TEST_F(Backups, TheLastWrittenAreKeptWhateverTheClockSaid) {
    const DeviceImage image = ImageOf(Sample());
    constexpr std::time_t kAhead = 4102444800; // 2100-01-01
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(backups.Keep(image, Kind::Download, kAhead + i * 60).Ok());
    }
    std::vector<std::string> now;
    for (int i = 0; i < 3; ++i) {
        const PhonebookBackups::Kept kept = backups.Keep(image, Kind::BeforeUpload, kMoment + i * 60);
        ASSERT_TRUE(kept.Ok()) << kept.error;
        now.insert(now.begin(), fs::path(kept.path).filename().string());
    }
    const auto list = backups.List();
    ASSERT_EQ(list.size(), 50u);
    const std::vector<std::string> names = FileNames(list);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), now)
        << "the last written first, and none of them removed";
    EXPECT_EQ(list.back().fileName, "21000101-000300-download.csv") << "the three written first went";

    // Backups written before the order was noted come after those it names, by their names.
    fs::remove(backups.Directory() + "/.written-order");
    ASSERT_TRUE(backups.Keep(image, Kind::Download, kMoment + 3600).Ok());
    EXPECT_EQ(backups.List().front().fileName, "20240305-070708-download.csv");
    EXPECT_EQ(backups.List()[1].fileName, "21000101-004900-download.csv");
}

// A backup that cannot be removed while pruning stays whole: its image goes only once the backup itself is gone.
TEST_F(Backups, ABackupThatCannotBeRemovedKeepsItsImage) {
    const DeviceImage image = ImageOf(Sample());
    const PhonebookBackups::Kept oldest = backups.Keep(image, Kind::Download, kMoment);
    ASSERT_TRUE(oldest.Ok()) << oldest.error;
    if (!SetImmutable(oldest.path, true)) {
        GTEST_SKIP() << "a file cannot be made immutable here";
    }
    for (int i = 1; i <= static_cast<int>(PhonebookBackups::kKept); ++i) {
        ASSERT_TRUE(backups.Keep(image, Kind::Download, kMoment + i).Ok());
    }
    const bool stayed = fs::exists(oldest.path);
    const bool imageStayed = fs::exists(oldest.imagePath);
    SetImmutable(oldest.path, false);
    EXPECT_TRUE(stayed) << "it could not be removed";
    EXPECT_TRUE(imageStayed) << "so its image stays beside it";
    // Once it can go, the next pruning takes both.
    ASSERT_TRUE(backups.Keep(image, Kind::Download, kMoment + 100).Ok());
    EXPECT_FALSE(fs::exists(oldest.path));
    EXPECT_FALSE(fs::exists(oldest.imagePath));
}

// A file that cannot be written: the backup says which and why, as a number the program puts in its own words.
TEST_F(Backups, AFileThatCannotBeWrittenIsNamedWithTheSystemsReason) {
    ASSERT_TRUE(backups.Keep(ImageOf(Sample()), Kind::Download, kMoment).Ok()); // the folder is there
    if (!SetImmutable(backups.Directory(), true)) {
        GTEST_SKIP() << "a folder cannot be made immutable here";
    }
    const PhonebookBackups::Kept kept = backups.Keep(ImageOf(Sample()), Kind::Download, kMoment + 1);
    SetImmutable(backups.Directory(), false);
    EXPECT_FALSE(kept.Ok());
    EXPECT_TRUE(kept.folder.Ok());
    EXPECT_EQ(kept.unwritten, backups.Directory() + "/20240305-060709-download.csv");
    EXPECT_EQ(kept.systemError, EPERM);
    EXPECT_EQ(backups.List().size(), 1u);
}

// A backup holds every record of the terminal's image, also those after the end of its list (an entry
// without a reading that an upload sent as it was, and the entries after it), numbered on after the list.
TEST_F(Backups, RecordsAfterTheEndOfTheListAreKeptToo) {
    const std::vector<PhoneEntry> held = {PhoneEntry{1, "A", "\xB1", "1", "", "", 1},
                                          PhoneEntry{2, "B", "", "2", "", "", 1},
                                          PhoneEntry{3, "C", "\xB3", "3", "", "", 1}};
    const PhonebookBackups::Kept kept = backups.Keep(ImageOf(held), Kind::Download, kMoment);
    ASSERT_TRUE(kept.Ok()) << kept.error;
    EXPECT_EQ(PhonebookBackups::Read(kept.path).entries, 3u);
}

// Names in the folder that are not a backup's are not listed.
TEST(BackupName, OnlyTheBackupsOwnNamesCount) {
    struct {
        const char* name;
        bool backup;
        Kind kind;
        int sequence;
    } cases[] = {
        {"20240305-060708-download.csv", true, Kind::Download, 1},
        {"20240305-060708-before-upload.csv", true, Kind::BeforeUpload, 1},
        {"20240305-060708-before-upload-12.csv", true, Kind::BeforeUpload, 12},
        {"20240305-060708-download-1.csv", false, Kind::Download, 0},
        {"20240305-060708-download-02.csv", false, Kind::Download, 0},
        {"20240305-060708-download-.csv", false, Kind::Download, 0},
        {"20240305-060708-download.CSV", false, Kind::Download, 0},
        {"20240305-060708-upload.csv", false, Kind::Download, 0},
        {"20241305-060708-download.csv", false, Kind::Download, 0},
        {"2024030-5060708-download.csv", false, Kind::Download, 0},
        {".20240305-060708-download.csv.x.tmp", false, Kind::Download, 0},
        {"20240305-060708-downloads.csv", false, Kind::Download, 0},
    };
    for (const auto& c : cases) {
        PhonebookBackups::Backup backup;
        EXPECT_EQ(PhonebookBackups::ParseName(c.name, backup), c.backup) << c.name;
        if (c.backup) {
            EXPECT_EQ(backup.kind, c.kind) << c.name;
            EXPECT_EQ(backup.sequence, c.sequence) << c.name;
            EXPECT_EQ(
                (std::vector<int>{backup.year, backup.month, backup.day, backup.hour, backup.minute, backup.second}),
                (std::vector<int>{2024, 3, 5, 6, 7, 8}))
                << c.name;
        }
    }
}

// What the list shows of a backup: its number of entries and its first names, without reading more than it
// needs to.
TEST_F(Backups, ReadCountsTheEntriesAndGivesTheFirstNames) {
    const PhonebookBackups::Kept kept = backups.Keep(ImageOf(Sample()), Kind::Download, kMoment);
    ASSERT_TRUE(kept.Ok());
    const PhonebookBackups::Contents contents = PhonebookBackups::Read(kept.path, 3);
    EXPECT_TRUE(contents.readable);
    EXPECT_EQ(contents.entries, 4u);
    EXPECT_EQ(contents.firstNames, (std::vector<std::string>{"Smith, John", "\x8E\x52\x93\x63", "say \"hi\""}));
    EXPECT_FALSE(PhonebookBackups::Read(backups.Directory() + "/missing.csv").readable);

    DeviceImage image{};
    std::string error;
    WriteFileBytes(dir.file("short.bin"), "too short");
    EXPECT_FALSE(PhonebookBackups::ReadImage(dir.file("short.bin"), image, error));
    EXPECT_NE(error.find("not a phonebook image"), std::string::npos) << error;
    EXPECT_FALSE(PhonebookBackups::ReadImage(dir.file("missing.bin"), image, error));
}

// A folder that cannot be used: nothing is written, and the reason says what is wrong with the folder.
TEST_F(Backups, AFolderThatCannotBeUsedIsReported) {
    using Trouble = platform::DirectoryTrouble::Kind;
    WriteFileBytes(dir.file("file"), "x");
    fs::create_directories(dir.file("real"));
    fs::create_directory_symlink(dir.file("real"), dir.file("link"));
    struct {
        std::string folder;
        Trouble trouble;
        const char* words;
    } cases[] = {
        {dir.file("file/brisolet-phonebook/backups"), Trouble::NotCreated, "cannot create the folder"},
        {dir.file("link"), Trouble::SymbolicLink, "is a symbolic link"},
    };
    for (const auto& c : cases) {
        const PhonebookBackups blocked(c.folder);
        const PhonebookBackups::Kept kept = blocked.Keep(ImageOf(Sample()), Kind::BeforeUpload, kMoment);
        EXPECT_FALSE(kept.Ok());
        EXPECT_EQ(kept.path, "");
        EXPECT_EQ(kept.folder.kind, c.trouble) << c.folder;
        EXPECT_NE(kept.error.find(c.words), std::string::npos) << kept.error;
        EXPECT_TRUE(blocked.List().empty());
    }
    EXPECT_TRUE(fs::is_empty(dir.file("real")));
}

TEST(BackupFolder, IsUnderTheUsersDataFolder) {
    ScopedEnv data("XDG_DATA_HOME", std::string("/data/home"));
    EXPECT_EQ(PhonebookBackups::DefaultDirectory(), "/data/home/brisolet-phonebook/backups");
    PhonebookBackups::SetDefaultDirectory("/elsewhere");
    EXPECT_EQ(PhonebookBackups().Directory(), "/elsewhere");
    PhonebookBackups::SetDefaultDirectory({});
    EXPECT_EQ(PhonebookBackups().Directory(), "/data/home/brisolet-phonebook/backups");
}

} // namespace
