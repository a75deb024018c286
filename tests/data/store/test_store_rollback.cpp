// A transaction of the store whose ROLLBACK fails: the store is never left inside it.
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/SqliteDb.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

PhoneEntry Entry(int number, std::string name) {
    return PhoneEntry{number, std::move(name), "\xB1", "0312345678", "", "", 1};
}

// The connection that SQLite opens next, caught as it opens it.
sqlite3* gOpened = nullptr;

int CatchConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
    gOpened = db;
    return SQLITE_OK;
}

// Lets every statement be prepared but ROLLBACK.
int DenyRollback(void*, int action, const char* what, const char*, const char*, const char*) {
    return action == SQLITE_TRANSACTION && what && std::strcmp(what, "ROLLBACK") == 0 ? SQLITE_DENY : SQLITE_OK;
}

// An insert fails inside the transaction (a text longer than the connection's limit), and the ROLLBACK that
// follows is refused. Left inside the open transaction, the store would fail every later change at its BEGIN,
// or take changes that are never committed.
TEST(StoreRollback, AFailedRollbackLeavesNoTransactionOpen) {
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(&CatchConnection)), SQLITE_OK);
    const int opened = store.AddEntry(Entry(1, "one"));
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&CatchConnection));
    ASSERT_EQ(opened, StoreResult::Ok);
    ASSERT_NE(gOpened, nullptr);
    sqlite3_limit(gOpened, SQLITE_LIMIT_LENGTH, 64);
    sqlite3_set_authorizer(gOpened, &DenyRollback, nullptr);

    EXPECT_THROW(store.AddEntries({Entry(2, "two"), Entry(3, std::string(100, 'x'))}), sqlite::Error);
    gOpened = nullptr; // closed by now: not to be touched

    EXPECT_FALSE(store.IsNumberUsed(2));
    EXPECT_EQ(store.AddEntries({Entry(4, "four")}), StoreResult::Ok) << "a new transaction begins";
    std::vector<int> numbers;
    EXPECT_EQ(store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                 [&](const PhoneEntry& e) { numbers.push_back(e.memoryNumber); }),
              StoreResult::Ok);
    EXPECT_EQ(numbers, (std::vector<int>{1, 4})) << "the failed change is not in the store";
}

} // namespace
