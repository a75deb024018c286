/*
 * Tests how stores that share one work directory claim database files. At most five stores hold a
 * database there at once, and each takes a hidden file whose name is freed when the store is
 * destroyed or its process dies. A store without a database answers every call with NoDatabase or
 * a neutral result, and it leaves the caller's list untouched. The work directory is created or
 * narrowed to owner-only access, and a symbolic link given as the work directory yields no
 * database. Files left by a killed run are removed by the first store of the next run, and a
 * forked child acts as another running process that holds a slot.
 */
#include "RecordingList.h"
#include "support/TempDir.h"

#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tests vary only the number; every other field is a fixed short text, and the group is 1.
PhoneEntry Entry(int number) {
    return PhoneEntry{number, "n", "\xB1", "1", "", "", 1};
}

// Opens n stores on the same directory in order and adds one entry to each, so each has its file
// on disk. The returned vector owns the stores, so erasing an element destroys that store and
// frees its name.
std::vector<std::unique_ptr<CDbPhoneCtrl>> OpenStores(const std::string& dir, int n) {
    std::vector<std::unique_ptr<CDbPhoneCtrl>> stores;
    for (int i = 0; i < n; ++i) {
        stores.push_back(std::make_unique<CDbPhoneCtrl>(dir));
        EXPECT_EQ(stores.back()->AddEntry(Entry(1)), StoreResult::Ok); // creates the file, as the view's fill does
    }
    return stores;
}

// Five stores take the directory's five names, so a sixth gets none. Each of its calls then
// reports NoDatabase or a neutral answer: FirstFreeNumber gives 1 and number 1 counts as unused.
TEST(StoreLifetime, FiveStoresLeaveASixthWithoutADatabase) {
    TempDir dir;
    auto stores = OpenStores(dir.path(), 5);
    for (const auto& s : stores) {
        EXPECT_TRUE(s->HasDatabase());
    }
    CDbPhoneCtrl sixth(dir.path());
    EXPECT_FALSE(sixth.HasDatabase());
    EXPECT_EQ(sixth.AddEntry(Entry(1)), StoreResult::NoDatabase);
    EXPECT_EQ(sixth.FirstFreeNumber(), 1);
    EXPECT_FALSE(sixth.IsNumberUsed(1));
    RecordingList list;
    // This row is put in the list beforehand to show that a refused fill keeps the rows already
    // there rather than clearing the list.
    list.rows.push_back({"0009", "", "", "", "", "", "1"});
    EXPECT_EQ(sixth.FillList(&list, 11, 0, true), StoreResult::NoDatabase);
    EXPECT_EQ(list.rows.size(), 1u);
    PhoneEntry e;
    EXPECT_EQ(sixth.GetEntry(1, e), StoreResult::NoDatabase);
    std::vector<std::string> texts = {"0001"};
    EXPECT_EQ(sixth.DeleteEntries(11, texts), StoreResult::NoDatabase);
    // DeleteAllEntries returns nothing to check, so the test only requires that it neither throws
    // nor crashes on a store without a database.
    sixth.DeleteAllEntries();

    // Closing one of the five frees its name for the next store.
    std::string freed = stores[2]->DatabasePath();
    // Erasing index 2 destroys the third store, and its destructor deletes its file, as the next
    // check shows.
    stores.erase(stores.begin() + 2);
    EXPECT_FALSE(fs::exists(freed));
    CDbPhoneCtrl next(dir.path());
    EXPECT_TRUE(next.HasDatabase());
    // The new store reuses the freed name instead of failing for lack of a slot.
    EXPECT_EQ(next.DatabasePath(), freed);
}

// A work directory that does not exist yet is created by the store with mode 0700 and the
// effective user as owner. The database file inside it starts with a dot and has mode 0600, and
// the file is deleted when the scope ends.
TEST(StoreLifetime, TheDatabaseFileIsHiddenPrivateAndGoneWithItsStore) {
    TempDir dir;
    std::string work = dir.file("work");
    std::string path;
    {
        CDbPhoneCtrl store(work);
        ASSERT_TRUE(store.HasDatabase());
        path = store.DatabasePath();
        ASSERT_EQ(store.AddEntry(Entry(1)), StoreResult::Ok);
        EXPECT_EQ(fs::path(path).filename().string().front(), '.');
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // lstat rather than stat, so that a link at this path would be reported as a link and fail
        // the directory check.
        ASSERT_EQ(lstat(work.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
    }
    EXPECT_FALSE(fs::exists(path));
}

// An existing work directory with mode 0755 is narrowed to 0700 by the store. A symbolic link to
// that same directory is refused, so the linked store has no database.
TEST(StoreLifetime, AnOpenWorkDirectoryIsTightenedAndALinkIsRefused) {
    TempDir dir;
    std::string work = dir.file("work");
    fs::create_directory(work);
    chmod(work.c_str(), 0755);
    {
        CDbPhoneCtrl store(work);
        EXPECT_TRUE(store.HasDatabase());
    }
    struct stat st {};
    ASSERT_EQ(stat(work.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string link = dir.file("link");
    // The link points at a directory that has just passed every check, so the refusal can come
    // only from the link itself.
    fs::create_directory_symlink(work, link);
    CDbPhoneCtrl linked(link);
    EXPECT_FALSE(linked.HasDatabase());
}

// The leftover .temp0.db and .temp3.db are both deleted when the first store opens, including
// .temp3.db, a name this store does not take. The store then takes .temp0.db and builds a new
// database there.
TEST(StoreLifetime, FilesLeftByAKilledRunAreRemovedByTheFirstStoreOfTheNext) {
    TempDir dir;
    for (int n : {0, 3}) {
        WriteFileBytes(dir.file(".temp" + std::to_string(n) + ".db"), "left behind");
    }
    CDbPhoneCtrl store(dir.path());
    EXPECT_EQ(store.DatabasePath(), dir.file(".temp0.db"));
    EXPECT_FALSE(fs::exists(dir.file(".temp0.db")));
    EXPECT_FALSE(fs::exists(dir.file(".temp3.db")));
    EXPECT_EQ(store.AddEntry(Entry(1)), StoreResult::Ok); // a fresh database, not the stale file
}

// A child process takes a store, creates its file and is then killed with SIGKILL.
pid_t StartStoreInChild(const std::string& dir) {
    // The pipe makes the parent wait until the child has its store and file, so the parent's
    // checks see the slot as taken. The child writes 'y' only when both HasDatabase and AddEntry
    // succeeded.
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        auto* store = new CDbPhoneCtrl(dir); // never destroyed: the process is killed
        char ok = store->HasDatabase() && store->AddEntry(Entry(1)) == StoreResult::Ok ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        // pause returns after a handled signal, so the loop keeps the child asleep rather than
        // letting it run on into the test's own code.
        for (;;) {
            pause();
        }
    }
    close(ready[1]);
    // If the child dies before writing, or fork failed, no write end is left open, so read returns
    // at once and ok stays 'n' instead of the parent hanging.
    char ok = 'n';
    (void)!read(ready[0], &ok, 1);
    close(ready[0]);
    EXPECT_EQ(ok, 'y');
    return pid;
}

// Four stores here and one in the child fill all five names, and the child's file is .temp4.db.
// SIGKILL runs no destructor, yet a new store takes that name back and starts empty, without the
// child's entry 1.
TEST(StoreLifetime, AKilledProcessDoesNotKeepItsSlot) {
    TempDir dir;
    auto mine = OpenStores(dir.path(), 4);
    pid_t child = StartStoreInChild(dir.path());
    ASSERT_GT(child, 0);
    EXPECT_TRUE(fs::exists(dir.file(".temp4.db")));
    {
        CDbPhoneCtrl sixth(dir.path());
        EXPECT_FALSE(sixth.HasDatabase()) << "the child holds the fifth slot while alive";
    }
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child makes sure it is gone, not just signalled, before the next store is
    // opened.
    waitpid(child, &status, 0);

    CDbPhoneCtrl again(dir.path());
    ASSERT_TRUE(again.HasDatabase());
    EXPECT_EQ(again.DatabasePath(), dir.file(".temp4.db"));
    EXPECT_EQ(again.AddEntry(Entry(2)), StoreResult::Ok);
    RecordingList list;
    again.FillList(&list, 11, 0, true);
    EXPECT_EQ(list.Column(0), std::vector<std::string>{"0002"}) << "the killed run's entries are gone";
}

// A stray .temp3.db, created while the single store is open, is removed together with that store's
// own .temp0.db when the store goes.
TEST(StoreLifetime, TheLastStoreOfARunRemovesEveryName) {
    TempDir dir;
    {
        CDbPhoneCtrl only(dir.path());
        only.AddEntry(Entry(1));
        WriteFileBytes(dir.file(".temp3.db"), "stray");
    }
    EXPECT_FALSE(fs::exists(dir.file(".temp0.db")));
    EXPECT_FALSE(fs::exists(dir.file(".temp3.db")));
}

} // namespace
