/*
 * Checks SaveCsv, which replaces its output string with one line per stored entry in memory-number
 * order. Each line holds a four-digit number, name, reading, three phones and the group, ends in
 * CRLF, and uses either commas or TABs between fields. Fields holding a comma or a quote are
 * quoted with inner quotes doubled in both modes, and control bytes are left out. Round-trip tests
 * load the output into another store on the same directory with LoadCsv and compare the entries.
 * The last test does this for random phonebooks built by RandomText from a fixed seed.
 */
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

using Entries = std::vector<PhoneEntry>;

// Lists every entry ascending by memory number, so two stores compare as vectors.
Entries Stored(CDbPhoneCtrl& store) {
    Entries entries;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                       [&](const PhoneEntry& e) { entries.push_back(e); });
    return entries;
}

TEST(SaveCsv, WritesEntriesInNumberOrderWithQuotesWhereNeeded) {
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};
    // Added before number 1 but written after it, because the output follows number order; group 9
    // is written as it is.
    store.AddEntry(PhoneEntry{2, "Smith, John", "\xBD\xD0\xBD", "0312345678", "", "", 9});
    store.AddEntry(PhoneEntry{1, "say \"hi\"", "", "", "", "#*P", 1});
    store.AddEntry(PhoneEntry{1000, "a\tb", "", "", "", "", 3}); // no reader lets a TAB through: none is written
    // The prior contents must be replaced, not appended to.
    std::string comma = "left over";
    ASSERT_EQ(store.SaveCsv(comma, true), StoreResult::Ok);
    // Number 1 is padded to 0001; the quoted name has its quotes doubled; the comma name is
    // quoted; the TAB in entry 1000's name is dropped.
    EXPECT_EQ(comma, "0001,\"say \"\"hi\"\"\",,,,#*P,1\r\n"
                     "0002,\"Smith, John\",\xBD\xD0\xBD,0312345678,,,9\r\n"
                     "1000,ab,,,,,3\r\n");
    std::string tab;
    // TAB mode quotes the same fields, even the one whose comma is not its separator here.
    ASSERT_EQ(store.SaveCsv(tab, false), StoreResult::Ok);
    EXPECT_EQ(tab, "0001\t\"say \"\"hi\"\"\"\t\t\t\t#*P\t1\r\n"
                   "0002\t\"Smith, John\"\t\xBD\xD0\xBD\t0312345678\t\t\t9\r\n"
                   "1000\tab\t\t\t\t\t3\r\n");
}

// Entries that hold control bytes (as readers let them through before) never give a line that the reader
// would split or refuse: the file opens again with the same entries, less those bytes.
TEST(SaveCsv, ControlBytesAreNeverWritten) {
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};
    store.AddEntry(PhoneEntry{1, "A\nB", "", "", "", "", 1});
    // The explicit length keeps the NUL byte inside the name.
    store.AddEntry(PhoneEntry{2, std::string("C\rD\0E", 5), "\xB1\x7F", "03\t1", "", "", 2});
    store.AddEntry(PhoneEntry{3, "\r\n", "", "", "", "", 1});
    for (bool comma : {true, false}) {
        std::string file;
        ASSERT_EQ(store.SaveCsv(file, comma), StoreResult::Ok);
        const char separator = comma ? ',' : '\t';
        // Built with commas and then converted, which works only because no expected field holds a
        // comma.
        std::string expected = "0001,AB,,,,,1\r\n0002,CDE,\xB1,031,,,2\r\n0003,,,,,,1\r\n";
        std::replace(expected.begin(), expected.end(), ',', separator);
        EXPECT_EQ(file, expected);
        // A new store on the same directory starts empty, so the reload shows only what the file
        // holds.
        CDbPhoneCtrl reopened{dir.path()};
        int line = 0;
        ASSERT_EQ(reopened.LoadCsv(file, comma, &line), StoreResult::Ok) << "line " << line;
        EXPECT_EQ(Stored(reopened),
                  (Entries{PhoneEntry{1, "AB", "", "", "", "", 1}, PhoneEntry{2, "CDE", "\xB1", "031", "", "", 2},
                           PhoneEntry{3, "", "", "", "", "", 1}}));
    }
}

TEST(SaveCsv, AnEmptyPhonebookGivesAnEmptyFile) {
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};
    std::string out = "left over";
    // The left-over text is cleared even though there is nothing to write.
    EXPECT_EQ(store.SaveCsv(out, true), StoreResult::Ok);
    EXPECT_EQ(out, "");
}

TEST(SaveCsv, AStoreWithoutADatabaseFailsAndWritesNothing) {
    TempDir dir;
    // The vector keeps all five stores open while the sixth is built on the same directory.
    std::vector<std::unique_ptr<CDbPhoneCtrl>> five;
    for (int i = 0; i < 5; ++i) {
        five.push_back(std::make_unique<CDbPhoneCtrl>(dir.path()));
    }
    CDbPhoneCtrl sixth{dir.path()};
    std::string out = "unchanged";
    // The sixth store on one directory has no database, and the output string keeps its old
    // contents.
    EXPECT_EQ(sixth.SaveCsv(out, true), StoreResult::NoDatabase);
    EXPECT_EQ(out, "unchanged");
}

// A random text of whole characters drawn from the pieces, at most maxBytes long, that does not start or end
// with a blank: the reader trims those, as the file format says.
std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces, std::size_t maxBytes) {
    // A half-width space, a TAB and the two-byte piece counted as blank.
    auto isBlank = [](const std::string& piece) { return piece == " " || piece == "\t" || piece == "\x81\x40"; };
    for (;;) {
        // The target length is drawn from 0 to maxBytes. Pieces are appended whole while they fit,
        // and the first piece that does not fit ends the text, so a text can be shorter than the
        // target and a multi-byte piece is never split. pieces must not be empty.
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, maxBytes)(random);
        std::vector<const std::string*> chosen;
        std::size_t size = 0;
        for (;;) {
            const std::string& piece = pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
            if (size + piece.size() > length) {
                break;
            }
            chosen.push_back(&piece);
            size += piece.size();
        }
        // A blank at either end means a new draw; an empty text is accepted, so the loop always
        // ends.
        if (!chosen.empty() && (isBlank(*chosen.front()) || isBlank(*chosen.back()))) {
            continue;
        }
        std::string text;
        for (const std::string* piece : chosen) {
            text += *piece;
        }
        return text;
    }
}

// Save then open of any valid phonebook gives back the same entries, in comma and TAB files.
TEST(SaveCsv, SaveThenOpenGivesBackTheSameEntries) {
    // Name pieces include both separators, quotes, half-width kana bytes and two-byte characters
    // given as raw bytes, so quoting and byte handling are both exercised.
    const std::vector<std::string> nameChars = {"a",
                                                "Z",
                                                "0",
                                                " ",
                                                ",",
                                                "\"",
                                                "'",
                                                "`",
                                                "\xB1",
                                                "\xDE",
                                                ShiftJis("山"),
                                                ShiftJis("＠"),
                                                ShiftJis("　"),
                                                "\x89\x81",
                                                ShiftJis("＂"),
                                                ShiftJis("－"),
                                                "\x81\x5C",
                                                "@"};
    const std::vector<std::string> readingChars = {"\xB1", "\xB2", "\xDE", "\xDF", " ", "(", ")",
                                                   ",",    "\"",   "A",    "z",    "0", "~"};
    // Digits, #, * and P, the characters a phone keeps through a load.
    const std::vector<std::string> phoneChars = {"0", "1", "9", "#", "*", "P"};
    // A fixed seed makes every run, and so any failure, repeat exactly.
    std::mt19937 random(1234);
    TempDir dir;
    for (int round = 0; round < 12; ++round) {
        CDbPhoneCtrl store{dir.path()};
        for (int n = 1; n <= 1000; ++n) {
            // random()%4 != 0 skips about three numbers in four outside round 0, giving some 250
            // entries with gaps.
            if (random() % 4 != 0 && round != 0) {
                continue; // gaps in the numbers; round 0 is a full phonebook
            }
            PhoneEntry entry{n,
                             RandomText(random, nameChars, 16),
                             RandomText(random, readingChars, 16),
                             RandomText(random, phoneChars, 24),
                             RandomText(random, phoneChars, 24),
                             RandomText(random, phoneChars, 24),
                             static_cast<int>(1 + random() % 9)};
            // Every generated entry must be accepted, or the round trip would compare against a
            // smaller phonebook.
            ASSERT_EQ(store.AddEntry(entry), StoreResult::Ok);
        }
        const Entries saved = Stored(store);
        for (bool comma : {true, false}) {
            std::string file;
            ASSERT_EQ(store.SaveCsv(file, comma), StoreResult::Ok);
            // A new store for each mode, so the comma and TAB reloads do not mix.
            CDbPhoneCtrl reopened{dir.path()};
            int line = 0;
            ASSERT_EQ(reopened.LoadCsv(file, comma, &line), StoreResult::Ok) << "line " << line;
            EXPECT_EQ(Stored(reopened), saved) << (comma ? "comma" : "TAB") << " round " << round;
        }
    }
}

} // namespace
