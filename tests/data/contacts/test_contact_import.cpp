// The contacts import against a phonebook: which contacts it has already, which bring its entries a number,
// and what adding them does to the store.
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/contacts/ContactImport.h"
#include "data/entry/KanaRows.h"
#include "data/entry/ReadingGuess.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = ContactWarning::Kind;

// Every number is given as a mobile, and the reading is set as the family part of the Phonetic
// source.
Contact Person(const char* name, std::vector<const char*> numbers, const char* reading = "") {
    Contact contact;
    contact.formattedName = name;
    contact.Phonetic(PhoneticSource::Phonetic).family = reading;
    for (const char* number : numbers) {
        contact.phones.push_back({number, PhoneKind::Mobile, 0});
    }
    return contact;
}

PhoneEntry Entry(int number, const char* name, const char* reading, const char* phone1, const char* phone2 = "",
                 const char* phone3 = "") {
    return PhoneEntry{number, ShiftJis(name), ShiftJis(reading), phone1, phone2, phone3, 1};
}

// Memory numbers 1, 2, 5 and 7 are taken; entry 2 has no free number place and entry 7 holds only
// its third number.
std::vector<PhoneEntry> Phonebook() {
    return {
        Entry(1, "佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678"),
        Entry(2, "鈴木一郎", "ｽｽﾞｷｲﾁﾛｳ", "0311112222", "09011112222", "08011112222"),
        Entry(5, "斉藤健", "ｻｲﾄｳｹﾝ", "08033334444"),
        Entry(7, "田中一郎", "ﾀﾅｶｲﾁﾛｳ", "", "", "0455556666"),
    };
}

TEST(ContactImport, ContactsOfThePhonebookAreMarked) {
    const std::vector<Contact> contacts = {
        Person("佐藤 花子", {"+81 90-1234-5678"}),                      // 登録済み: nothing new
        Person("佐藤　花子", {"090-1234-5678", "03-5555-6666"}),        // 番号を追加: the landline
        Person("鈴木 一郎", {"070-1111-2222"}),                         // the entry has no place left
        Person("斎藤健", {"080-3333-4444", "0120-111-222"}, "ｻｲﾄｳ ｹﾝ"), // by reading and number
        Person("佐藤太郎", {"03-5555-6666"}),                           // another person
        Person("田中一郎", {"090-5555-6666"}), // 番号を追加 to an entry with its third number alone
    };
    // Six contacts test the matching: a +81 number, a full-width space, an entry with all three
    // places used, a different kanji found by reading and number, a stranger, and a new number for
    // an entry whose first two places are empty.
    const std::vector<ContactRow> rows = ProposeEntries(contacts, ListedEntries(Phonebook()), ReadingGuess::Shared());
    ASSERT_EQ(rows.size(), contacts.size());
    const struct {
        int listedAs;
        std::vector<std::string> newNumbers;
        bool checked;
        std::vector<ContactWarning> marks;
    } expected[] = {
        {1, {}, false, {{Kind::Listed, "0001 佐藤花子"}}},
        {1, {"0355556666"}, true, {{Kind::NumberAdded, "0001 佐藤花子"}}},
        {2, {}, false, {{Kind::NumberBeyondThree, "07011112222"}, {Kind::Listed, "0002 鈴木一郎"}}},
        {5, {"0120111222"}, true, {{Kind::NumberAdded, "0005 斉藤健"}}},
        {0, {}, true, {}},
        {7, {"09055556666"}, true, {{Kind::NumberAdded, "0007 田中一郎"}}},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].listedAs.memoryNumber, expected[r].listedAs) << "row " << r;
        EXPECT_EQ(rows[r].newNumbers, expected[r].newNumbers) << "row " << r;
        EXPECT_EQ(CheckedByDefault(rows[r]), expected[r].checked) << "row " << r;
        std::vector<ContactWarning> marks;
        for (const ContactWarning& warning : rows[r].warnings) {
            // Only these three kinds are compared, so other warnings the rows may carry don't
            // affect the test.
            if (warning.kind == Kind::Listed || warning.kind == Kind::NumberAdded ||
                warning.kind == Kind::NumberBeyondThree) {
                marks.push_back(warning);
            }
        }
        EXPECT_EQ(marks, expected[r].marks) << "row " << r;
    }
    // The row that adds a number takes no memory number of its own: it shows its entry's.
    std::vector<bool> checked;
    for (const ContactRow& row : rows) {
        checked.push_back(CheckedByDefault(row));
    }
    std::bitset<kMaxEntries> used;
    // Bit n stands for memory number n + 1, so bits 0, 1, 4 and 6 are the phonebook's 1, 2, 5 and
    // 7. Unchecked rows get 0, the rows that add a number show their entry's number, and the one
    // new person gets 3, the first free number.
    used.set(0).set(1).set(4).set(6);
    EXPECT_EQ(ProposedNumbers(rows, checked, used), (std::vector<int>{0, 1, 0, 5, 3, 7}));
}

TEST(ContactImport, NumbersGoToTheirEntriesInTheSameChange) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    // A store code of 0 is expected for adding the phonebook, as for the import below.
    ASSERT_EQ(store.AddEntries(Phonebook()), 0);
    const std::vector<Contact> contacts = {
        Person("佐藤花子", {"03-5555-6666"}), Person("新井", {"0123"}),
        Person("佐藤 花子", {"045-777-8888"}), // a second new number: the entry's last place
        Person("佐藤花子", {"06-1111-2222"}),  // none left by now
    };
    const std::vector<ContactRow> rows = ProposeEntries(contacts, ListedEntriesOf(store), ReadingGuess::Shared());
    // Every row is checked, including the fourth, whose number finds no place when added because
    // the first and third rows have filled entry 1.
    const std::vector<bool> checked(rows.size(), true);
    // The journal is begun before adding so EndJournal returns the store changes the import made.
    ASSERT_TRUE(store.BeginJournal());
    const ContactAddResult result = AddContactRows(store, rows, checked);
    const StoreJournal journal = store.EndJournal();
    EXPECT_EQ(result.storeCode, 0);
    // The new contact 新井 takes memory number 3, the first free one, which is why it is third when
    // the entries are sorted by memory number.
    EXPECT_EQ(result.numbers, std::vector<int>{3});
    EXPECT_EQ(result.addedRows, std::vector<int>{1});
    EXPECT_EQ(result.amended, std::vector<int>{1});
    // Rows 0, 2 and 3 carry numbers for entry 1, and only row 3's number, in its digits-only form,
    // is left out.
    EXPECT_EQ(result.numberRows, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(result.numbersNotAdded, (std::vector<std::pair<int, std::string>>{{3, "0611112222"}}));

    std::vector<PhoneEntry> entries;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                       [&entries](const PhoneEntry& entry) { entries.push_back(entry); });
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0], Entry(1, "佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678", "0355556666", "0457778888"));
    EXPECT_EQ(entries[2].name, ShiftJis("新井"));
    EXPECT_EQ(journal.removed.Count(), 1u) << "the entry replaced once, whatever number of rows amended it";
}

} // namespace
