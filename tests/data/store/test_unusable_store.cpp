// A store whose database cannot be set up must say so. Opened into such a store, a phonebook file would
// otherwise come up empty and unmodified under the file's name, and a later save would overwrite the user's
// file with nothing.
#include "support/TempDir.h"

#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kTwoEntries = "0001,a,\xB1\r\n0002,b,\xB2\r\n";

// The ways a store's database can be unusable, each done to a store that has a database path.
struct Damage {
    const char* what;
    void (*apply)(const std::string& databasePath);
};

const Damage kDamages[] = {
    {"a file that is not a database", [](const std::string& path) { WriteFileBytes(path, std::string(4096, 'x')); }},
    {"a directory where the file goes", [](const std::string& path) { std::filesystem::create_directory(path); }},
};

TEST(UnusableStore, EnsureTableTellsWhetherTheStoreCanHoldEntries) {
    {
        TempDir dir;
        CDbPhoneCtrl store(dir.path());
        EXPECT_EQ(store.EnsureTable(), StoreResult::Ok);
        EXPECT_TRUE(std::filesystem::is_regular_file(store.DatabasePath())) << "the file is made at once";
        EXPECT_EQ(store.AddEntry({1, "a", "\xB1", "", "", "", 1}), StoreResult::Ok);
        EXPECT_EQ(store.EnsureTable(), StoreResult::Ok);
    }
    for (const Damage& damage : kDamages) {
        TempDir dir;
        CDbPhoneCtrl store(dir.path());
        damage.apply(store.DatabasePath());
        EXPECT_EQ(store.EnsureTable(), StoreResult::TableCreateFailed) << damage.what;
        EXPECT_EQ(store.EnsureTable(), StoreResult::TableCreateFailed) << damage.what << ", asked again";
    }
    TempDir dir;
    std::vector<std::unique_ptr<CDbPhoneCtrl>> five;
    for (int i = 0; i < 5; ++i) {
        five.push_back(std::make_unique<CDbPhoneCtrl>(dir.path()));
    }
    CDbPhoneCtrl sixth(dir.path());
    EXPECT_EQ(sixth.EnsureTable(), StoreResult::NoDatabase);
}

TEST(UnusableStore, LoadCsvFailsWithTheStoresCodeWhenTheEntriesCannotBeAdded) {
    for (const Damage& damage : kDamages) {
        TempDir dir;
        CDbPhoneCtrl store(dir.path());
        damage.apply(store.DatabasePath());
        int line = -1;
        EXPECT_EQ(store.LoadCsv(kTwoEntries, true, &line), StoreResult::TableCreateFailed) << damage.what;
        EXPECT_EQ(line, 0) << damage.what << ": no line was refused";
        EXPECT_EQ(store.UsedNumbers().count(), 0u) << damage.what;
        // An empty file has nothing to add, and still cannot be opened into this store.
        EXPECT_EQ(store.LoadCsv("", true), StoreResult::TableCreateFailed) << damage.what;
    }
}

TEST(UnusableStore, LoadCsvIntoAStoreWithoutADatabaseFails) {
    TempDir dir;
    std::vector<std::unique_ptr<CDbPhoneCtrl>> five;
    for (int i = 0; i < 5; ++i) {
        five.push_back(std::make_unique<CDbPhoneCtrl>(dir.path()));
    }
    CDbPhoneCtrl sixth(dir.path());
    ASSERT_FALSE(sixth.HasDatabase());
    EXPECT_EQ(sixth.LoadCsv(kTwoEntries, true), StoreResult::NoDatabase);
    EXPECT_EQ(sixth.UsedNumbers().count(), 0u);
}

// A refused line still says which line, even when the store could not have held the lines before it.
TEST(UnusableStore, ARefusedLineIsReportedBeforeTheStoresFailure) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    WriteFileBytes(store.DatabasePath(), std::string(4096, 'x'));
    int line = 0;
    EXPECT_EQ(store.LoadCsv("0001,a\r\n0001,b\r\n", true, &line), StoreResult::NumberInUse);
    EXPECT_EQ(line, 2);
}

// A full disk, as a file size limit of zero makes it: the database file can be created (it is empty) but
// nothing can be written into it. Run in a child, whose limit ends with it.
TEST(UnusableStore, AFullDiskFailsTheLoad) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN); // a write beyond the limit then fails with EFBIG instead of killing
        rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        CDbPhoneCtrl store(dir.file("work"));
        int rc = 100;
        try {
            rc = store.LoadCsv(kTwoEntries, true);
        } catch (...) {
            rc = 101;
        }
        _exit(rc);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), StoreResult::TableCreateFailed);
}

} // namespace
