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
    PhoneLabelled, // a number whose kind the nearest label column to its left names (Google's Phone 1 - Value)
    PhoneLabel,    // the kind of the number to its right (Google's Phone 1 - Type or Label)
    Group,         // the terminal's group, 1 to 9
    Count
};

using ColumnMapping = std::vector<ColumnRole>;

// The role of a column by its header's name, in Japanese or English, in any width or case (氏名, 名前, Name,
// Given Name, Family Name, 姓, 名, フリガナ, ふりがな, よみ, 読み, Phonetic Last Name, 電話, 電話番号, 携帯, 自宅,
// 勤務先, Phone, Mobile Phone, Home Phone 2, Business Fax, Phone 1 - Value, グループ, Group ...). None when the
// name is not known.
ColumnRole GuessColumnRole(std::string_view headerUtf8);
// The role of every column of the table.
ColumnMapping GuessColumnMapping(const ContactTable& table);
// True when the mapping uses a column for a name or a telephone number: the header row is one of contacts.
bool MapsContacts(const ColumnMapping& mapping);

// The contacts of the table's rows under the mapping, in row order. A cell of a number may hold several
// numbers parted by " ::: " (Google); a label starting with "*" marks Google's primary number.
std::vector<Contact> ContactsOfTable(const ContactTable& table, const ColumnMapping& mapping);
