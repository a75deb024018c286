#pragma once

#include "data/contacts/Contact.h"

#include <cstdint>
#include <string_view>
#include <vector>

class ContactTable;

// What a column of a contacts CSV file holds, by its header's name, and the contacts its rows give under a
// mapping of columns to roles (the one found from the header, or one the user changed). No Qt; any thread.
enum class ColumnRole : std::uint8_t {
    None, // not used
    Name, // the whole name as shown
    FamilyName,
    GivenName,
    Reading, // the whole reading
    ReadingFamily,
    ReadingGiven,
    Organization,
    PhoneMobile,
    PhoneHome,
    PhoneWork,
    PhoneOther,
    PhoneFax,
    PhonePager,
    PhonePreferred, // the contact's main number (Outlook's Primary Phone), of no kind
    PhoneLabelled,  // a number whose kind the nearest label column to its left names (Google's Phone 1 - Value)
    PhoneLabel,     // the kind of the number to its right (Google's Phone 1 - Type or Label)
    Group,          // the terminal's group, 1 to 9
    Count
};

using ColumnMapping = std::vector<ColumnRole>;

// The role of a column by its header's name, in Japanese or English, in any width, case, spacing and kind of
// brackets (氏名, 名前, Name, Given Name, Family Name, 姓, 名, フリガナ, ふりがな, よみ, 読み, Phonetic Last Name,
// 電話, 電話番号, 携帯, 携帯TEL, 電話番号（携帯）, スマホ, 自宅, 勤務先, 代表電話, Phone, Mobile Phone, Phone (Mobile),
// Primary Phone, Home Phone 2, Business Fax, Phone 1 - Value, 会社名, Company, Organization 1 - Name, グループ,
// Group ...). None when the name is not known.
ColumnRole GuessColumnRole(std::string_view headerUtf8);
// The role of every column of the table. Once the header has named a name or a number, a column whose name is
// not known but whose cells are mostly telephone numbers is taken for numbers, of the kind its name's words
// say (携帯, mobile, cell; 自宅, home; 会社, 勤務, work; FAX; pager; else other): inferred marks it.
ColumnMapping GuessColumnMapping(const ContactTable& table, std::vector<bool>* inferred = nullptr);
// True when the mapping uses a column for a name or a telephone number: the header row is one of contacts.
bool MapsContacts(const ColumnMapping& mapping);
// The columns (from 0) that the mapping does not use and that hold something in a row.
std::vector<std::size_t> UnusedColumns(const ContactTable& table, const ColumnMapping& mapping);

// The contacts of the table's rows under the mapping, in row order. A cell of a number may hold several
// numbers parted by " ::: " (Google); a label starting with "*", or Main, marks the primary number. A number
// of nine or ten digits without its leading 0 (a spreadsheet took it for a number) gets the 0 back, noted,
// unless its cell was marked as text.
std::vector<Contact> ContactsOfTable(const ContactTable& table, const ColumnMapping& mapping);
