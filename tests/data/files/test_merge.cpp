/*
 * Tests MergeCsv, which adds the lines of a CSV file to a CDbPhoneCtrl store and asks a handler
 * what to do when a line's memory number is already taken. MergeTest keeps a store in a temporary
 * folder, records every clash the handler sees, and answers from a list; Names and AddOrder read
 * back what was stored. The merge works in passes: numbered lines first, then the deferred clashes
 * and the numberless lines under the lowest free numbers. The result gives counts, the refused
 * lines with their reasons, and how and where the merge ended.
 */
#include "support/FileSizeLimit.h"
#include "support/ShiftJis.h"
#include "support/StoreState.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/files/CCsvFile.h"
#include "data/files/CsvMerge.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/SqliteDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// Group 1 and every other field empty, so a test only needs to give a number and a name.
PhoneEntry Named(int number, const std::string& name) {
    return PhoneEntry{number, name, "", "", "", "", 1};
}

using End = MergeResult::End;

// One call of the clash handler as recorded: the file line, the fields read from it, and the entry
// already under that number.
struct SeenClash {
    int line;
    FieldList incoming;
    PhoneEntry listed;
};

class MergeTest : public ::testing::Test {
protected:
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};
    std::vector<SeenClash> clashes;
    // The answers to the clashes in order; the last one repeats.
    std::vector<std::optional<DuplicatePolicy>> answers{DuplicatePolicy::Overwrite};

    // The handler answers clash n with answers[min(n, size) - 1]: with two answers, the third and
    // every later clash get the second one.
    MergeResult Merge(const std::string& bytes) {
        CCsvFile file;
        file.OpenBytes(bytes);
        return MergeCsv(store, file, [this](const MergeClash& clash) {
            clashes.push_back({clash.lineNumber, clash.incoming, clash.listed});
            return answers[std::min(clashes.size(), answers.size()) - 1];
        });
    }
    // ASSERT_EQ in a void helper ends only the helper on failure, not the calling test.
    void Add(int number, const std::string& name) { ASSERT_EQ(store.AddEntry(Named(number, name)), 0); }

    // Number to name of every entry.
    std::map<int, std::string> Names() {
        std::map<int, std::string> names;
        // emplace fails on a number seen twice, so a store that holds one number twice fails the
        // test.
        store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true, [&](const PhoneEntry& e) {
            EXPECT_TRUE(names.emplace(e.memoryNumber, e.name).second) << "number " << e.memoryNumber << " twice";
        });
        return names;
    }
    // The numbers in the order the store added them (a column without an order clause keeps the table's order).
    std::vector<int> AddOrder() {
        std::vector<int> numbers;
        store.ForEachEntry(ListIndex::All, 3, true, [&](const PhoneEntry& e) { numbers.push_back(e.memoryNumber); });
        return numbers;
    }
};

TEST_F(MergeTest, LinesWithNumbersFirstThenTheNumberlessOnesUnderFreeNumbers) {
    // Pass one stores 3 and then 1; pass two gives the numberless b the lowest free number, 2.
    const MergeResult result = Merge("0003,c\r\n,b\r\n0001,a\r\n");
    EXPECT_EQ(result.end, End::Done);
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "a"}, {2, "b"}, {3, "c"}}));
    EXPECT_EQ(AddOrder(), (std::vector<int>{3, 1, 2})) << "3 and 1 in the first pass, 2 in the second";
    EXPECT_EQ(result.added, 3);
    EXPECT_TRUE(clashes.empty());
}

TEST_F(MergeTest, ASecondLineWithTheSameNumberClashesWithTheFirst) {
    // The first line has no group field and is stored with group 1; the clash reports the second
    // line's seven fields as they were read.
    const MergeResult result = Merge("0005,first,\xB1,111\r\n0005,second,\xB2,222,,,3\r\n");
    ASSERT_EQ(clashes.size(), 1u);
    EXPECT_EQ(clashes[0].line, 2);
    EXPECT_EQ(clashes[0].listed, (PhoneEntry{5, "first", "\xB1", "111", "", "", 1}));
    EXPECT_EQ(clashes[0].incoming, (FieldList{"0005", "second", "\xB2", "222", "", "", "3"}));
    EXPECT_EQ(Names(), (std::map<int, std::string>{{5, "second"}})) << "overwritten";
    EXPECT_EQ(result.overwritten, 1);
    EXPECT_EQ(result.added, 1);
}

TEST_F(MergeTest, HowEachChoiceStoresTheClashingLine) {
    struct Case {
        DuplicatePolicy choice;
        std::map<int, std::string> names;
    };
    // With 1 and 2 listed: a clash on 1, then a line without a number.
    const Case cases[] = {
        {DuplicatePolicy::Overwrite, {{1, "in"}, {2, "old2"}, {3, "numberless"}}},
        {DuplicatePolicy::AddElsewhere, {{1, "old1"}, {2, "old2"}, {3, "in"}, {4, "numberless"}}},
        {DuplicatePolicy::Skip, {{1, "old1"}, {2, "old2"}, {3, "numberless"}}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same two entries, with the answers and the recorded clashes
        // reset, so the counts cover this merge alone.
        store.DeleteAllEntries();
        Add(1, "old1");
        Add(2, "old2");
        answers = {c.choice};
        clashes.clear();
        const MergeResult result = Merge("0001,in\r\n,numberless\r\n");
        EXPECT_EQ(result.end, End::Done);
        EXPECT_EQ(Names(), c.names) << static_cast<int>(c.choice);
        EXPECT_EQ(clashes.size(), 1u);
        EXPECT_EQ(clashes[0].listed.name, "old1");
        // Only Skip counts the line as skipped; with AddElsewhere, "in" takes 3 before the
        // numberless line takes 4.
        EXPECT_EQ(result.skipped, c.choice == DuplicatePolicy::Skip ? 1 : 0);
    }
}

TEST_F(MergeTest, DeferredClashesGetTheirNumbersBeforeTheNumberlessLines) {
    Add(2, "old");
    answers = {DuplicatePolicy::AddElsewhere};
    Merge(",p\r\n0002,x\r\n0004,y\r\n0002,z\r\n,q\r\n");
    // Pass 1: 4; end of pass 1: x 1, z 3; pass 2: p 5, q 6.
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "x"}, {2, "old"}, {3, "z"}, {4, "y"}, {5, "p"}, {6, "q"}}));
    // 2 was there before the merge; y was stored in pass one, then x and z at the end of pass one,
    // then p and q in pass two.
    EXPECT_EQ(AddOrder(), (std::vector<int>{2, 4, 1, 3, 5, 6}));
}

TEST_F(MergeTest, RefusedLinesArePassedOverAndNamed) {
    const MergeResult result = Merge(ShiftJis("0005\r\n0,a\r\n1001,a\r\n番号,名前\r\n7a,b\r\n,,,\r\n0009,ok\r\n"
                                              "99999999999,a\r\n0001\ta\tb\r\n"));
    EXPECT_EQ(result.end, End::Done);
    EXPECT_EQ(Names(), (std::map<int, std::string>{{9, "ok"}}));
    const std::vector<RefusedLine> expected = {
        {1, StoreResult::TooFewFields},        {2, StoreResult::NumberOutOfRange}, {3, StoreResult::NumberOutOfRange},
        {4, StoreResult::NumberHasDoubleByte}, {5, StoreResult::NumberNotDigits},  {6, StoreResult::TooFewFields},
        {8, StoreResult::NumberOutOfRange},    {9, StoreResult::NumberNotDigits}};
    EXPECT_EQ(result.refused, expected) << "the numberless line 6 is refused in the second pass, in line order";
}

TEST_F(MergeTest, AFullWidthReadingTurnsHalfWidth) {
    ASSERT_EQ(Merge(ShiftJis("0001,山田,やまだ　たろう,0311112222,,,\r\n")).end, End::Done);
    PhoneEntry entry;
    ASSERT_EQ(store.GetEntry(1, entry), 0);
    // Hiragana become half-width katakana, and the full-width space becomes a half-width one.
    EXPECT_EQ(entry.reading, ShiftJis("ﾔﾏﾀﾞ ﾀﾛｳ"));
}

TEST_F(MergeTest, ATabSeparatedFileAddsNothing) {
    // With no commas, each line is a single field, so every line is refused and nothing is added.
    const MergeResult result = Merge("0001\ta\t\xB1\r\n0002\tb\t\xB2\r\n");
    EXPECT_EQ(result.end, End::Done);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(result.refused.size(), 2u);
}

TEST_F(MergeTest, GroupsOutsideOneToNineAndEmptyGroupsBecomeOne) {
    // A group of 12 and a missing or empty group become 1; 9 is kept.
    Merge("0001,a,,,,,\r\n0002,b,,,,,12\r\n0003,c\r\n0004,d,,,,,9\r\n");
    std::map<int, int> groups;
    store.ForEachEntry(ListIndex::All, 0, true, [&](const PhoneEntry& e) { groups[e.memoryNumber] = e.group; });
    EXPECT_EQ(groups, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 9}}));
}

TEST_F(MergeTest, TheLimitEndsTheMergeAndKeepsWhatWasAdded) {
    std::vector<PhoneEntry> full;
    for (int n = 1; n <= kMaxEntries; ++n) {
        full.push_back(Named(n, "old"));
    }
    ASSERT_EQ(store.AddEntries(full), 0);
    answers = {DuplicatePolicy::AddElsewhere};
    // Both lines clash and are deferred by AddElsewhere; no number is free at the end of pass one,
    // so the merge ends with Limit and endLine 0, and 5 keeps "old".
    MergeResult result = Merge("0005,x\r\n0006,y\r\n");
    EXPECT_EQ(result.end, End::Limit);
    EXPECT_EQ(result.endLine, 0) << "at the end of the first pass";
    EXPECT_EQ(Names().at(5), "old");

    // One number free: the first numberless line takes it, the second finds none.
    store.DeleteEntry(1000);
    result = Merge(",a\r\n,b\r\n,c\r\n");
    EXPECT_EQ(result.end, End::Limit);
    EXPECT_EQ(result.endLine, 2);
    EXPECT_EQ(Names().at(1000), "a");
    EXPECT_EQ(Names().size(), 1000u);
}

// A line that would be refused takes no number: a merge that fills the phonebook exactly is done, however
// many such lines follow (a file ending in a blank line).
TEST_F(MergeTest, ALineThatWouldBeRefusedNeedsNoFreeNumber) {
    std::vector<PhoneEntry> entries;
    for (int n = 1; n < kMaxEntries; ++n) {
        entries.push_back(Named(n, "old"));
    }
    ASSERT_EQ(store.AddEntries(entries), 0);
    const MergeResult result = Merge(",last\r\n\r\n,,,\r\n");
    EXPECT_EQ(result.end, End::Done);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.refused,
              (std::vector<RefusedLine>{{2, StoreResult::TooFewFields}, {3, StoreResult::TooFewFields}}));
    EXPECT_EQ(Names().at(1000), "last");
}

TEST_F(MergeTest, AFullDeferredListNeverCostsAnEntry) {
    // 1500 clashes sent elsewhere: the deferred list holds 1000, only 999 numbers are free, and nothing that
    // was listed is lost or overwritten.
    Add(1, "listed");
    std::string file;
    for (int i = 0; i < 1500; ++i) {
        file += "0001,in" + std::to_string(i) + "\r\n";
    }
    answers = {DuplicatePolicy::AddElsewhere};
    const MergeResult result = Merge(file);
    // The 999 free numbers, 2 to 1000, go to in0 through in998 in file order; number 1 stays as it
    // was.
    EXPECT_EQ(result.end, End::Limit);
    const auto names = Names();
    ASSERT_EQ(names.size(), 1000u);
    EXPECT_EQ(names.at(1), "listed");
    EXPECT_EQ(names.at(2), "in0");
    EXPECT_EQ(names.at(1000), "in998");
}

// The disk is full when the entries after an overwrite go in: the overwritten entry is not lost with them.
TEST_F(MergeTest, AFailedStoreKeepsTheOverwrittenEntry) {
    Add(1, "listed");
    Add(2, "other");
    const StoreState before = StoreState::Of(store);
    std::string file = "0001,new\r\n";
    for (int i = 0; i < 300; ++i) {
        // Every line fills the name, reading and three phone fields to full length, 16 + 16 + 3 ×
        // 24 bytes, so 300 such lines need room in the database file.
        file += "," + std::string(16, 'N') + "," + std::string(16, '\xB1');
        for (int phone = 0; phone < 3; ++phone) {
            file += "," + std::string(24, '9');
        }
        file += "\r\n";
    }
    std::optional<ScopedFileSizeLimit> full;
    CCsvFile csv;
    csv.OpenBytes(file);
    EXPECT_THROW(MergeCsv(store, csv,
                          [&](const MergeClash&) {
                              // At the first clash, the file size limit is set to the database's
                              // size at that moment, so writes after the overwrite that need more
                              // room fail, and MergeCsv throws sqlite::Error.
                              full.emplace(std::filesystem::file_size(store.DatabasePath()));
                              return DuplicatePolicy::Overwrite;
                          }),
                 sqlite::Error);
    // The limit is lifted before the store is read back.
    full.reset();
    // The store equals its state before the merge: the overwrite of 1 was undone together with the
    // failed inserts.
    EXPECT_EQ(StoreState::Of(store), before);
}

// A long file whose lines keep overwriting the same numbers, one listed and one the file itself adds: the
// journal holds only what the import changed in the end, and taking it back gives the phonebook as it was.
TEST_F(MergeTest, OverwritingTheSameNumbersOverAndOverJournalsOnlyTheOutcome) {
    Add(1, "listed");
    Add(2, "other");
    const StoreState before = StoreState::Of(store);
    std::string file;
    for (int i = 0; i < 3000; ++i) {
        // Even i writes 1 and odd i writes 3: 1500 lines each. Only the first line for 3 adds an
        // entry, so 2999 lines overwrite, ending with v2998 on 1 and v2999 on 3.
        file += (i % 2 == 0 ? "0001,v" : "0003,v") + std::to_string(i) + "\r\n";
    }
    ASSERT_TRUE(store.BeginJournal());
    const MergeResult result = Merge(file);
    const StoreJournal journal = store.EndJournal();
    EXPECT_EQ(result.end, End::Done);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.overwritten, 2999);
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "v2998"}, {2, "other"}, {3, "v2999"}}));
    // The journal holds only the net change: the listed entry 1 was removed, and the final 1 and 3
    // were added.
    EXPECT_EQ(journal.removed.MemoryNumbers(), std::vector<int>{1});
    EXPECT_EQ(journal.added.MemoryNumbers(), (std::vector<int>{1, 3}));

    const StoreState after = StoreState::Of(store);
    // Putting back the removed rows in place of the added ones gives the earlier state; swapping
    // the arguments redoes the merge.
    ASSERT_EQ(store.RestoreRows(journal.added, journal.removed), StoreResult::Ok);
    EXPECT_EQ(StoreState::Of(store), before);
    ASSERT_EQ(store.RestoreRows(journal.removed, journal.added), StoreResult::Ok);
    EXPECT_EQ(StoreState::Of(store), after);
}

TEST_F(MergeTest, AHandlerThatStopsEndsTheMergeAtThatLine) {
    Add(7, "listed");
    answers = {std::nullopt};
    const MergeResult result = Merge("0001,a\r\n0007,b\r\n0002,c\r\n");
    EXPECT_EQ(result.end, End::Stopped);
    EXPECT_EQ(result.endLine, 2);
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "a"}, {7, "listed"}}));
}

TEST_F(MergeTest, AStoreWithoutADatabaseSaysSo) {
    // Five stores in one directory use every slot; a sixth has no database.
    std::vector<std::unique_ptr<CDbPhoneCtrl>> others;
    // These four and the fixture's store make five stores in one folder.
    for (int i = 0; i < 4; ++i) {
        others.push_back(std::make_unique<CDbPhoneCtrl>(dir.path()));
    }
    CDbPhoneCtrl sixth(dir.path());
    ASSERT_FALSE(sixth.HasDatabase());
    CCsvFile file;
    file.OpenBytes("0001,a\r\n");
    // A null handler is enough here, since the merge ends before any line is read.
    const MergeResult result = MergeCsv(sixth, file, nullptr);
    EXPECT_EQ(result.end, End::StoreFailed);
    EXPECT_EQ(result.storeCode, StoreResult::NoDatabase);
}

} // namespace
