#pragma once

#include "data/compare/PersonIndex.h"
#include "data/contacts/ContactEntry.h"

#include <bitset>
#include <string>
#include <utility>
#include <vector>

class CDbPhoneCtrl;
class ReadingGuess;

// The import of contacts into a phonebook, shared by the program's preview and phonebook-cli import: the
// entries proposed for the contacts, which of them are already in the phonebook, the memory numbers they
// would take, and adding the chosen ones. No Qt; the store's thread.

// The entries of the phonebook, by person: a contact that is the same person as one of them (SamePerson) is
// listed already, or brings it a number.
using ListedEntries = PersonIndex;
ListedEntries ListedEntriesOf(CDbPhoneCtrl& store);

// The proposed entries of the contacts in file order. A contact that is the same person as an entry of the
// phonebook is marked: NumberAdded with the numbers that entry lacks and has room for (the rest are warned
// as beyond three), else Listed.
std::vector<ContactRow> ProposeEntries(const std::vector<Contact>& contacts, const ListedEntries& listed,
                                       ReadingGuess& guess);

// The contact brings numbers to the entry of the same person instead of an entry of its own.
inline bool AddsNumbers(const ContactRow& row) {
    return row.listedAs.memoryNumber != 0 && !row.newNumbers.empty();
}

// True for a row that is proposed checked: it has a name and a number and is not in the phonebook yet, or it
// brings the phonebook's entry of the same person a number. A row without a name or a number (flagged) can
// still be checked by the user; one passed over cannot.
inline bool CheckedByDefault(const ContactRow& row) {
    if (row.passedOver) {
        return false;
    }
    if (row.listedAs.memoryNumber != 0) {
        return AddsNumbers(row);
    }
    return !row.entry.name.empty() && !row.entry.phone1.empty();
}

// The memory numbers that the checked rows would take, in row order, from the smallest free ones of a
// phonebook whose numbers in use are used; for a checked row that adds numbers, the number of its entry; 0
// for an unchecked row and for a checked one beyond the last free number.
std::vector<int> ProposedNumbers(const std::vector<ContactRow>& rows, const std::vector<bool>& checked,
                                 const std::bitset<kMaxEntries>& used);

struct ContactAddResult {
    std::vector<int> numbers;    // the memory numbers of the entries added, in row order
    std::vector<int> addedRows;  // the rows they came from
    std::vector<int> notAdded;   // checked rows that found no free number (the 1000-entry limit)
    std::vector<int> amended;    // the memory numbers of the entries that took numbers, ascending
    std::vector<int> numberRows; // the rows whose numbers they took
    std::vector<std::pair<int, std::string>> numbersNotAdded; // row and number: its entry had no place left
    int storeCode = 0; // 1 or 2 when the store could not be used: nothing was added
};

// Adds the entries of the checked rows, each under the smallest free number, until the phonebook is full,
// and the numbers of the checked rows that bring numbers to their entries (a number that an earlier row
// took the last place for is not added, and named), all in one transaction. Engine errors of the store
// arrive as exceptions.
ContactAddResult AddContactRows(CDbPhoneCtrl& store, const std::vector<ContactRow>& rows,
                                const std::vector<bool>& checked);
