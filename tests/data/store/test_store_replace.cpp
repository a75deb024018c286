/*
 * Tests ReplaceEntry, which deletes the rows named by number texts within one list index, adds the
 * new entry in their place and takes the matched texts out of the caller's vector. A refusal for
 * an out-of-range number or a missing database changes neither the store nor the texts. HeapLimit
 * caps SQLite's heap so that the insert fails after the delete; the test then shows that the old
 * row survives and the store keeps working. The fixture opens one store in a fresh directory and
 * reads it back through Rows and Get.
 */
#include "RecordingList.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/SqliteDb.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Strings = std::vector<std::string>;

// The default reading is a single byte; tests pass other readings to place entries in other list
// indexes.
PhoneEntry Entry(int number, std::string name, std::string reading = "\xB1") {
    return PhoneEntry{number, std::move(name), std::move(reading), "0312345678", "", "", 1};
}

// While alive, SQLite's allocations fail once they would pass what it holds now by more than headroom bytes.
class HeapLimit {
public:
    // sqlite3_hard_heap_limit64 returns the limit that was in force before. It is kept so the
    // destructor can restore it, even when that is zero, which SQLite treats as no limit.
    explicit HeapLimit(sqlite3_int64 headroom)
        : previous_(sqlite3_hard_heap_limit64(sqlite3_memory_used() + headroom)) {}
    ~HeapLimit() { sqlite3_hard_heap_limit64(previous_); }
    HeapLimit(const HeapLimit&) = delete;
    HeapLimit& operator=(const HeapLimit&) = delete;

private:
    sqlite3_int64 previous_;
};

class StoreReplaceTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so dir is constructed first and its path exists when the store opens;
    // destruction runs in reverse, store before dir.
    CDbPhoneCtrl store{dir.path()};

    // Fills the whole list through a recording list and returns every row's texts; a fill that
    // does not report Ok fails the test.
    std::vector<ListTarget::RowTexts> Rows() {
        RecordingList list;
        EXPECT_EQ(store.FillList(&list, ListIndex::All, 0, true), StoreResult::Ok);
        return list.rows;
    }
    // Reports a failure unless GetEntry returns Ok, then returns whatever it wrote into a
    // default-constructed entry.
    PhoneEntry Get(int number) {
        PhoneEntry entry;
        EXPECT_EQ(store.GetEntry(number, entry), StoreResult::Ok);
        return entry;
    }
};

TEST_F(StoreReplaceTest, AnEditKeepingItsNumberLeavesOneRowWithTheNewTexts) {
    store.AddEntry(Entry(4, "old"));
    store.AddEntry(Entry(5, "old"));
    Strings texts = {"0005"};
    EXPECT_EQ(store.ReplaceEntry(ListIndex::All, texts, Entry(5, "new")), StoreResult::Ok);
    // Matched texts are taken out of the vector, so an empty vector means every given row was
    // replaced.
    EXPECT_TRUE(texts.empty());
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Get(5).name, "new");
    EXPECT_EQ(Get(4).name, "old");
    EXPECT_TRUE(store.IsNumberUsed(5));
}

TEST_F(StoreReplaceTest, AnEditToAnotherNumberFreesTheOldOne) {
    store.AddEntry(Entry(12, "twelve"));
    Strings texts = {"0012"};
    EXPECT_EQ(store.ReplaceEntry(ListIndex::All, texts, Entry(20, "twenty")), StoreResult::Ok);
    EXPECT_FALSE(store.IsNumberUsed(12));
    EXPECT_TRUE(store.IsNumberUsed(20));
    // Number 1 was never used, so the first free number stays 1 no matter which higher number is
    // freed.
    EXPECT_EQ(store.FirstFreeNumber(), 1);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "0020");
    EXPECT_EQ(rows[0][1], "twenty");
}

// Of the two entries, only entry 5 falls in index 2. So "0001" is neither deleted nor taken out of
// the texts, just as with DeleteEntries.
TEST_F(StoreReplaceTest, DeletesOnlyRowsOfItsIndexAsDeleteEntriesDoes) {
    store.AddEntry(Entry(1, "ka", "\xB6")); // か
    store.AddEntry(Entry(5, "sa", "\xBB")); // さ
    Strings texts = {"0001", "0005"};
    EXPECT_EQ(store.ReplaceEntry(2, texts, Entry(5, "sa2", "\xBC")), StoreResult::Ok);
    EXPECT_EQ(texts, Strings{"0001"});
    EXPECT_EQ(Get(1).name, "ka");
    EXPECT_EQ(Get(5).name, "sa2");
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(StoreReplaceTest, RefusalsChangeNothing) {
    store.AddEntry(Entry(3, "three"));
    // 0 and 1001 lie just outside the accepted range of 1 to 1000.
    for (int number : {0, 1001}) {
        Strings texts = {"0003"};
        EXPECT_EQ(store.ReplaceEntry(ListIndex::All, texts, Entry(number, "x")), StoreResult::NumberOutOfRange);
        EXPECT_EQ(texts, Strings{"0003"});
        EXPECT_EQ(Get(3).name, "three");
        EXPECT_TRUE(store.IsNumberUsed(3));
    }

    std::vector<std::unique_ptr<CDbPhoneCtrl>> others;
    // Together with the fixture's own store these make five, so the sixth store has no database.
    for (int i = 0; i < 4; ++i) {
        others.push_back(std::make_unique<CDbPhoneCtrl>(dir.path()));
    }
    CDbPhoneCtrl sixth(dir.path());
    ASSERT_FALSE(sixth.HasDatabase());
    Strings texts = {"0003"};
    EXPECT_EQ(sixth.ReplaceEntry(ListIndex::All, texts, Entry(3, "x")), StoreResult::NoDatabase);
    EXPECT_EQ(texts, Strings{"0003"});
}

// The engine runs out of memory after the old row is deleted, while it builds the new row (four megabytes
// of name where the limit leaves a quarter of one): the old entry, its number and the caller's texts stay as
// they were, and the store carries on afterwards.
TEST_F(StoreReplaceTest, AnEngineErrorAfterTheDeleteKeepsTheOldEntry) {
    store.AddEntry(Entry(7, "seven"));
    store.AddEntry(Entry(8, "eight"));
    ASSERT_GT(sqlite3_memory_used(), 0) << "SQLite was built without memory statistics";

    Strings texts = {"0007"};
    // 4 << 20 is 4194304 bytes of name, far more than the 256 << 10 = 262144 bytes of headroom the
    // limit allows.
    const PhoneEntry huge = Entry(9, std::string(4 << 20, 'x'));
    {
        HeapLimit limit(256 << 10);
        try {
            store.ReplaceEntry(ListIndex::All, texts, huge);
            ADD_FAILURE() << "the new row fitted under the limit";
        } catch (const sqlite::Error& error) {
            // The low byte of an extended result code is its primary code, so any NOMEM variant
            // matches.
            EXPECT_EQ(error.code() & 0xFF, SQLITE_NOMEM) << error.what();
        }
    }
    EXPECT_EQ(texts, Strings{"0007"});
    EXPECT_TRUE(store.IsNumberUsed(7));
    EXPECT_FALSE(store.IsNumberUsed(9));
    EXPECT_EQ(Get(7).name, "seven");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "0007");
    EXPECT_EQ(rows[1][0], "0008");

    // The same texts vector is used again once the limit is lifted, showing it was left intact for
    // a retry.
    EXPECT_EQ(store.ReplaceEntry(ListIndex::All, texts, Entry(9, "nine")), StoreResult::Ok);
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(store.IsNumberUsed(7));
    EXPECT_EQ(Get(9).name, "nine");
}

} // namespace
