// The store's journal of one change, and taking a change back and doing it again from its journal.
#include "support/StoreState.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/DeviceImage.h"
#include "data/store/SqliteDb.h"
#include "data/store/StoreJournal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using State = StoreState;

PhoneEntry Entry(int number, const std::string& name = "") {
    // Readings over several kana rows, groups that repeat: rows with equal groups keep the order they were
    // added in when a list is sorted by group.
    const char reading[] = {static_cast<char>(0xB1 + (number * 7) % 45), static_cast<char>(0xB1 + number % 40), 0};
    return PhoneEntry{number,
                      name.empty() ? "N" + std::to_string(number) : name,
                      reading,
                      "03" + std::to_string(number),
                      "",
                      "",
                      1 + number % 3};
}

// Builds entries for first to last inclusive.
std::vector<PhoneEntry> Entries(int first, int last) {
    std::vector<PhoneEntry> entries;
    for (int n = first; n <= last; ++n) {
        entries.push_back(Entry(n));
    }
    return entries;
}

State Snapshot(CDbPhoneCtrl& store) {
    return StoreState::Of(store);
}

struct Case {
    const char* name;
    std::function<void(CDbPhoneCtrl&)> change;
    // removed and added are the number of rows the journal must hold on each side.
    std::size_t removed;
    std::size_t added;
};

TEST(StoreJournal, EveryOperationCanBeTakenBackAndDoneAgainExactly) {
    const Case cases[] = {
        {"AddEntry", [](CDbPhoneCtrl& s) { s.AddEntry(Entry(41)); }, 0, 1},
        // 60 entries: two statements of 25 rows and ten of one.
        {"AddEntries", [](CDbPhoneCtrl& s) { s.AddEntries(Entries(41, 100)); }, 0, 60},
        {"DeleteEntry", [](CDbPhoneCtrl& s) { s.DeleteEntry(7); }, 1, 0},
        // Of these, 7 (ｵ) and 13 (ｲ) are in あ; 1 and 20 are in か and stay.
        {"DeleteEntries of one kana row",
         [](CDbPhoneCtrl& s) {
             std::vector<std::string> texts{"0001", "0007", "0013", "0020"};
             s.DeleteEntries(0, texts);
             EXPECT_EQ(texts, (std::vector<std::string>{"0001", "0020"}));
         },
         2, 0},
        {"DeleteAllEntries", [](CDbPhoneCtrl& s) { s.DeleteAllEntries(); }, 40, 0},
        {"ReplaceEntry keeping the number",
         [](CDbPhoneCtrl& s) {
             std::vector<std::string> texts{"0005"};
             s.ReplaceEntry(ListIndex::All, texts, Entry(5, "new"));
         },
         1, 1},
        {"ReplaceEntry to another number",
         [](CDbPhoneCtrl& s) {
             std::vector<std::string> texts{"0005"};
             s.ReplaceEntry(ListIndex::All, texts, Entry(500, "moved"));
         },
         1, 1},
        {"an overwrite: the entry deleted and another added under its number",
         [](CDbPhoneCtrl& s) {
             s.DeleteEntry(3);
             s.AddEntry(Entry(3, "new"));
         },
         1, 1},
        {"ReplaceAllEntries", [](CDbPhoneCtrl& s) { s.ReplaceAllEntries(Entries(5, 7)); }, 40, 3},
        // 3 and 9 are listed, 500 is not; 3 comes back with new texts.
        {"DeleteAndAddEntries",
         [](CDbPhoneCtrl& s) {
             s.DeleteAndAddEntries({3, 9, 500}, {Entry(3, "new"), Entry(60)});
         },
         2, 2},
        {"a download replacing the list",
         [](CDbPhoneCtrl& s) {
             DeviceImage image{};
             for (std::size_t k = 0; k < 3; ++k) {
                 std::uint8_t* record = image.data() + k * kImageRecordSize;
                 record[0] = 1;
                 std::memcpy(record + 4, "\xB6\xB7", 2);
                 std::memcpy(record + 21, "From", 4);
             }
             LoadDeviceImage(image, s);
         },
         40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CDbPhoneCtrl store(dir.path());
        // Each case starts from entries 1 to 40, so the delete-all and replace cases remove 40.
        ASSERT_EQ(store.AddEntries(Entries(1, 40)), StoreResult::Ok);
        const State before = Snapshot(store);

        // BeginJournal succeeds only when no journal is open.
        ASSERT_TRUE(store.BeginJournal());
        c.change(store);
        const StoreJournal journal = store.EndJournal();
        const State after = Snapshot(store);
        ASSERT_NE(after, before);
        EXPECT_EQ(journal.removed.Count(), c.removed);
        EXPECT_EQ(journal.added.Count(), c.added);

        for (int round = 0; round < 2; ++round) {
            // RestoreRows takes out its first set of rows and puts back its second, so
            // added-then-removed undoes the change and the swapped pair redoes it. Two rounds show
            // that a journal can be applied again and again.
            ASSERT_EQ(store.RestoreRows(journal.added, journal.removed), StoreResult::Ok);
            EXPECT_EQ(Snapshot(store), before) << "undo, round " << round;
            ASSERT_EQ(store.RestoreRows(journal.removed, journal.added), StoreResult::Ok);
            EXPECT_EQ(Snapshot(store), after) << "redo, round " << round;
        }
    }
}

TEST(StoreJournal, ARowAddedAndRemovedWithinTheChangeLeavesNoTrace) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    store.AddEntries(Entries(1, 3));
    ASSERT_TRUE(store.BeginJournal());
    store.AddEntries(Entries(10, 12));
    std::vector<std::string> texts{"0010", "0011", "0012"};
    store.DeleteEntries(ListIndex::All, texts);
    // Rows added and deleted inside one journal cancel, leaving an empty journal.
    EXPECT_TRUE(store.EndJournal().Empty());

    // A merge that replaces an entry it added earlier in the same import: only the last one counts.
    ASSERT_TRUE(store.BeginJournal());
    store.AddEntry(Entry(20, "first"));
    store.DeleteEntry(20);
    store.AddEntry(Entry(20, "second"));
    const StoreJournal journal = store.EndJournal();
    EXPECT_TRUE(journal.removed.Empty());
    ASSERT_EQ(journal.added.Count(), 1u);
    journal.added.ForEach([](long long, const PhoneEntry& e) { EXPECT_EQ(e.name, "second"); });
    // Undoing removes the last row added, and no earlier version of entry 20 is put back.
    store.RestoreRows(journal.added, journal.removed);
    EXPECT_FALSE(store.IsNumberUsed(20));
}

TEST(StoreJournal, OnlyOneJournalIsOpenAndOnlyWhileOpenIsAnythingNoted) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    store.AddEntry(Entry(1));
    EXPECT_FALSE(store.IsJournalling());
    // EndJournal with no open journal gives an empty journal.
    EXPECT_TRUE(store.EndJournal().Empty()) << "nothing was journalled before";

    ASSERT_TRUE(store.BeginJournal());
    // A nested BeginJournal fails, yet the change after it is still noted in the open journal.
    EXPECT_FALSE(store.BeginJournal()) << "an inner change goes into the open journal";
    store.AddEntry(Entry(2));
    EXPECT_EQ(store.EndJournal().added.Count(), 1u);
    EXPECT_FALSE(store.IsJournalling());
    // After EndJournal, changes are no longer noted.
    store.AddEntry(Entry(3));
    EXPECT_TRUE(store.EndJournal().Empty());
}

TEST(StoreJournal, RestoringIsAllOrNothing) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    store.AddEntries(Entries(1, 3)); // rowids 1 to 3
    ASSERT_TRUE(store.BeginJournal());
    std::vector<std::string> texts{"0001", "0003"};
    store.DeleteEntries(ListIndex::All, texts);
    const StoreJournal journal = store.EndJournal();
    // A change that bypassed the journal took rowid 3 again (the largest plus one).
    store.AddEntry(Entry(3, "unjournalled"));
    const State before = Snapshot(store);

    // Putting back rowid 3 collides with the unjournalled row and throws, and entry 1, which was
    // free to return, is not restored either: the restore changes nothing unless all of it
    // succeeds.
    EXPECT_THROW(store.RestoreRows(journal.added, journal.removed), sqlite::Error);
    EXPECT_EQ(Snapshot(store), before) << "entry 1 was not put back on its own";
}

TEST(StoreJournal, AStoreWithoutADatabaseRestoresNothing) {
    // The store cannot create its database in this directory.
    CDbPhoneCtrl store(std::string("/proc/no-such-directory"));
    ASSERT_FALSE(store.HasDatabase());
    StoreRows rows;
    rows.Append(1, Entry(1));
    // Nothing is put back without a database.
    EXPECT_EQ(store.RestoreRows(StoreRows{}, rows), StoreResult::NoDatabase);
    EXPECT_FALSE(store.IsNumberUsed(1));
}

// An import that keeps overwriting entries it added itself, over a long file: the rows that came and went
// leave nothing, whichever rowids the table gives them, and the rows of the start are journalled as ever.
TEST(StoreJournalRecorder, RowsAddedAndRemovedAgainLeaveNothing) {
    StoreJournalRecorder recorder;
    recorder.Removed(1, Entry(1, "old"));
    recorder.Removed(2, Entry(2));
    // Removing a row and adding it back unchanged cancels out.
    recorder.Added(2, Entry(2)); // as it was: left out
    for (int i = 0; i < 100000; ++i) {
        // Rowids 10 to 12 are reused 100000 times, each addition followed by its removal, so none
        // of them stays in the journal.
        const long long rowid = 10 + i % 3;
        recorder.Added(rowid, Entry(5, "pass" + std::to_string(i)));
        recorder.Removed(rowid, Entry(5, "pass" + std::to_string(i)));
    }
    // Rowid 1 was removed earlier with other texts, so the journal keeps both the old row and the
    // new one.
    recorder.Added(1, Entry(1, "new"));
    recorder.Added(20, Entry(7));
    StoreJournal journal = recorder.Finish();
    std::vector<std::pair<long long, PhoneEntry>> removed;
    std::vector<std::pair<long long, PhoneEntry>> added;
    journal.removed.ForEach([&](long long rowid, const PhoneEntry& e) { removed.emplace_back(rowid, e); });
    journal.added.ForEach([&](long long rowid, const PhoneEntry& e) { added.emplace_back(rowid, e); });
    EXPECT_EQ(removed, (std::vector<std::pair<long long, PhoneEntry>>{{1, Entry(1, "old")}}));
    EXPECT_EQ(added, (std::vector<std::pair<long long, PhoneEntry>>{{1, Entry(1, "new")}, {20, Entry(7)}}));

    for (int i = 0; i < 1000; ++i) {
        recorder.Added(30, Entry(8));
        recorder.Removed(30, Entry(8));
    }
    // Finish also empties the recorder: the earlier rows do not come back, and the 1000 pairs that
    // followed cancel out.
    EXPECT_TRUE(recorder.Finish().Empty()) << "a recorder goes on after Finish";
}

TEST(StoreRows, EntriesComeBackAsTheyWentIn) {
    const PhoneEntry entries[] = {
        {1, "", "", "", "", "", 1},
        {1000, std::string(16, '\x88'), "\xB1\xB2", std::string(24, '9'), "#*P", "0", 9},
        {7, std::string(300, 'x'), std::string(128, '\xB1'), "", "", std::string(127, '1'), 256}, // long lengths
    };
    StoreRows rows;
    long long rowid = 5;
    for (const PhoneEntry& entry : entries) {
        rows.Append(rowid, entry);
        // Steps of 10^12 push rowids far beyond 32 bits.
        rowid += 1000000000000LL;
    }
    ASSERT_EQ(rows.Count(), 3u);
    std::size_t i = 0;
    // ForEach gives rows back in the order they were appended, with their rowids.
    rows.ForEach([&](long long id, const PhoneEntry& entry) {
        EXPECT_EQ(id, 5 + static_cast<long long>(i) * 1000000000000LL);
        EXPECT_EQ(entry, entries[i]) << i;
        ++i;
    });
    EXPECT_EQ(i, 3u);
    // MemoryNumbers follows append order, not number order.
    EXPECT_EQ(rows.MemoryNumbers(), (std::vector<int>{1, 1000, 7}));
}

TEST(StoreRows, AThousandEntriesTakeLittleMemory) {
    StoreRows rows;
    for (int n = 1; n <= kMaxEntries; ++n) {
        // A full-width name of 16 bytes, a reading of 10, two phone numbers.
        rows.Append(n, PhoneEntry{n, std::string(16, '\x88'), std::string(10, '\xB1'), "0312345678", "09012345678", "",
                                  1 + n % 9});
    }
    // Bytes is measured after Shrink; the bound allows 80 bytes for each of a thousand entries.
    rows.Shrink();
    EXPECT_LE(rows.Bytes(), 80u * 1000u);
}

} // namespace
