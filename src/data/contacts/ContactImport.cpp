#include "data/contacts/ContactImport.h"

#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/PendingEntries.h"

ListedEntries ListedEntriesOf(CDbPhoneCtrl& store) {
    ListedEntries listed;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                       [&listed](const PhoneEntry& entry) { listed.emplace(entry.name, entry.phone1); });
    return listed;
}

std::vector<ContactRow> ProposeEntries(const std::vector<Contact>& contacts, const ListedEntries& listed,
                                       ReadingGuess& guess) {
    std::vector<ContactRow> rows;
    rows.reserve(contacts.size());
    for (const Contact& contact : contacts) {
        ContactRow row = ProposeEntry(contact, guess);
        if (!row.passedOver && listed.count({row.entry.name, row.entry.phone1}) > 0) {
            row.listed = true;
            row.warnings.push_back({ContactWarning::Kind::Listed, {}});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> ProposedNumbers(const std::vector<ContactRow>& rows, const std::vector<bool>& checked,
                                 const std::bitset<kMaxEntries>& used) {
    std::vector<int> numbers(rows.size(), 0);
    int next = 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!checked[i] || rows[i].passedOver) {
            continue;
        }
        while (next <= kMaxEntries && used.test(static_cast<std::size_t>(next - 1))) {
            ++next;
        }
        if (next > kMaxEntries) {
            break;
        }
        numbers[i] = next++;
    }
    return numbers;
}

ContactAddResult AddContactRows(CDbPhoneCtrl& store, const std::vector<ContactRow>& rows,
                                const std::vector<bool>& checked) {
    ContactAddResult result;
    PendingEntries pending(store);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!checked[i] || rows[i].passedOver) {
            continue;
        }
        const int number = pending.FirstFree();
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
    result.storeCode = pending.Flush();
    if (result.storeCode != 0) {
        result.numbers.clear();
        result.addedRows.clear();
    }
    return result;
}
