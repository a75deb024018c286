/*
 * Builds the rows of a contact import against a phonebook and adds the chosen ones.
 * ListedEntriesOf takes the store's entries in memory-number order into a person index.
 * ProposeEntries matches each contact against that index and records which numbers a matched entry
 * would gain. ProposedNumbers previews the memory numbers from a bitset of numbers in use, and
 * AddContactRows makes the same choices against the store through PendingEntries, flushing once at
 * the end. The listedAs and newNumbers that ProposeEntries sets decide, in both later steps,
 * whether a row amends an entry or gets one of its own.
 */
#include "data/contacts/ContactImport.h"

#include "data/compare/EntryMerge.h"
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/PendingEntries.h"
#include "platform/ShiftJisCodec.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

namespace {

// The entry as a mark names it: "0001 佐藤 花子" (UTF-8).
std::string EntryNamed(const PhoneEntry& entry) {
    return MemoryNumberText(entry.memoryNumber) + " " + platform::ShiftJisCodec::ToUtf8(entry.name);
}

} // namespace

ListedEntries ListedEntriesOf(CDbPhoneCtrl& store) {
    std::vector<PhoneEntry> entries;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                       [&entries](const PhoneEntry& entry) { entries.push_back(entry); });
    return ListedEntries(std::move(entries));
}

std::vector<ContactRow> ProposeEntries(const std::vector<Contact>& contacts, const ListedEntries& listed,
                                       ReadingGuess& guess) {
    std::vector<ContactRow> rows;
    rows.reserve(contacts.size());
    for (const Contact& contact : contacts) {
        ContactRow row = ProposeEntry(contact, guess);
        // A passed-over row is not looked up, so it never gets a listedAs, new numbers or a Listed
        // warning.
        const std::optional<std::size_t> same = row.passedOver ? std::nullopt : listed.FindSamePerson(row.entry);
        if (same) {
            row.listedAs = listed.Entries()[*same];
            PhoneEntry amended = row.listedAs;
            // AddNumbers hands back the numbers that found no place in the entry; each one becomes
            // a NumberBeyondThree warning.
            for (std::string& number : AddNumbers(amended, row.entry)) {
                row.warnings.push_back({ContactWarning::Kind::NumberBeyondThree, std::move(number)});
            }
            // What is new is what the entry holds now and did not (AddNumbers copies its own numbers as written).
            const std::string* const before[] = {&row.listedAs.phone1, &row.listedAs.phone2, &row.listedAs.phone3};
            // Example: the entry holds 090… and the contact brings 090… and 03…; only 03… is
            // absent from before, so newNumbers is {03…} and the warning is NumberAdded rather
            // than Listed.
            for (const std::string* number : {&amended.phone1, &amended.phone2, &amended.phone3}) {
                if (!number->empty() && std::none_of(std::begin(before), std::end(before),
                                                     [number](const std::string* old) { return *old == *number; })) {
                    row.newNumbers.push_back(*number);
                }
            }
            row.warnings.push_back(
                {row.newNumbers.empty() ? ContactWarning::Kind::Listed : ContactWarning::Kind::NumberAdded,
                 EntryNamed(row.listedAs)});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> ProposedNumbers(const std::vector<ContactRow>& rows, const std::vector<bool>& checked,
                                 const std::bitset<kMaxEntries>& used) {
    std::vector<int> numbers(rows.size(), 0);
    // next only moves forward, so no free number goes to two rows; an amending row takes its
    // entry's number and uses none up. Example: with 1, 2 and 4 in use, three new rows get 3, 5
    // and 6.
    int next = 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!checked[i] || rows[i].passedOver) {
            continue;
        }
        if (AddsNumbers(rows[i])) {
            numbers[i] = rows[i].listedAs.memoryNumber;
            continue;
        }
        // Bit next-1 stands for memory number next.
        while (next <= kMaxEntries && used.test(static_cast<std::size_t>(next - 1))) {
            ++next;
        }
        if (next <= kMaxEntries) {
            numbers[i] = next++;
        }
    }
    return numbers;
}

ContactAddResult AddContactRows(CDbPhoneCtrl& store, const std::vector<ContactRow>& rows,
                                const std::vector<bool>& checked) {
    ContactAddResult result;
    PendingEntries pending(store);
    struct Amended {
        PhoneEntry before;
        PhoneEntry after; // with the numbers of the rows so far
    };
    // Several rows for one entry add to the same after, and the ordered map applies the changes in
    // ascending memory number.
    std::map<int, Amended> amended; // by memory number
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!checked[i] || rows[i].passedOver) {
            continue;
        }
        if (AddsNumbers(rows[i])) {
            const PhoneEntry& listed = rows[i].listedAs;
            // try_emplace keeps the first row's snapshot as before; a later row adds to the after
            // left by earlier rows, so a number that finds no place there is reported in
            // numbersNotAdded.
            PhoneEntry& entry = amended.try_emplace(listed.memoryNumber, Amended{listed, listed}).first->second.after;
            for (std::string& number : AddNumbers(entry, rows[i].entry)) {
                result.numbersNotAdded.emplace_back(static_cast<int>(i), std::move(number));
            }
            result.numberRows.push_back(static_cast<int>(i));
            continue;
        }
        const int number = pending.FirstFree();
        // 0 means no free number; later rows are still tried, since an amending row needs none.
        if (number == 0) {
            result.notAdded.push_back(static_cast<int>(i));
            continue;
        }
        PhoneEntry entry = rows[i].entry;
        entry.memoryNumber = number;
        pending.Add(std::move(entry));
        result.numbers.push_back(number);
        result.addedRows.push_back(static_cast<int>(i));
    }
    for (auto& [number, entry] : amended) {
        // An entry that gained nothing is left alone; a changed one is replaced by a delete and an
        // add under the same number.
        if (entry.after != entry.before) {
            pending.Delete(number);
            pending.Add(std::move(entry.after));
            result.amended.push_back(number);
        }
    }
    const int code = pending.Flush();
    // A failed flush discards the whole result, and the caller gets only storeCode.
    if (code != 0) {
        ContactAddResult failed;
        failed.storeCode = code;
        return failed;
    }
    return result;
}
