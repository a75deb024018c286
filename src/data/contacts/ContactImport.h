#pragma once

#include "data/contacts/ContactEntry.h"

#include <bitset>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CDbPhoneCtrl;
class ReadingGuess;

// The import of contacts into a phonebook, shared by the program's preview and phonebook-cli import: the
// entries proposed for the contacts, which of them are already in the phonebook, the memory numbers they
// would take, and adding the chosen ones. No Qt; the store's thread.

// The name and first number of every entry of the phonebook: a contact with the same is already listed.
using ListedEntries = std::set<std::pair<std::string, std::string>>;
ListedEntries ListedEntriesOf(CDbPhoneCtrl& store);

// The proposed entries of the contacts in file order; those listed in the phonebook are marked (and warned).
std::vector<ContactRow> ProposeEntries(const std::vector<Contact>& contacts, const ListedEntries& listed,
                                       ReadingGuess& guess);

// True for a row that is proposed checked: it has a name and a number and is not in the phonebook yet. A row
// without a name or a number (flagged) can still be checked by the user; one passed over cannot.
inline bool CheckedByDefault(const ContactRow& row) {
    return !row.passedOver && !row.listed && !row.entry.name.empty() && !row.entry.phone1.empty();
}

// The memory numbers that the checked rows would take, in row order, from the smallest free ones of a
// phonebook whose numbers in use are used; 0 for an unchecked row and for a checked one beyond the last free
// number.
std::vector<int> ProposedNumbers(const std::vector<ContactRow>& rows, const std::vector<bool>& checked,
                                 const std::bitset<kMaxEntries>& used);

struct ContactAddResult {
    std::vector<int> numbers;   // the memory numbers of the entries added, in row order
    std::vector<int> addedRows; // the rows they came from
    std::vector<int> notAdded;  // checked rows that found no free number (the 1000-entry limit)
    int storeCode = 0;          // 1 or 2 when the store could not be used: nothing was added
};

// Adds the entries of the checked rows, each under the smallest free number, in one transaction, until the
// phonebook is full. Engine errors of the store arrive as exceptions.
ContactAddResult AddContactRows(CDbPhoneCtrl& store, const std::vector<ContactRow>& rows,
                                const std::vector<bool>& checked);
