#pragma once

#include "data/contacts/Contact.h"
#include "data/entry/PhoneEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ReadingGuess;

// From a contact to the phonebook entry proposed for it, with everything of the contact that the entry
// cannot hold named as a warning. No Qt; the thread of the ReadingGuess it is given.

// A number as the terminal dials it: +81 becomes 0, spaces, hyphens, dots and brackets go, a pause (p or ,)
// becomes P, a tel: URI is read (its ext= after a pause). Anything else left in it, or another country's +,
// makes it one the terminal cannot dial.
struct DialString {
    enum class Problem : std::uint8_t { None, Empty, OtherCharacters, OtherCountry, TooLong };
    std::string digits; // PhoneNumberChars, at most 24 bytes, when Problem::None
    Problem problem = Problem::None;
};
DialString DialStringOf(std::string_view utf8);

struct ContactWarning {
    enum class Kind : std::uint8_t {
        NameCharsRemoved,  // detail: the characters Shift-JIS cannot hold
        NameCut,           // detail: the whole name, cut to 16 bytes in the entry
        ReadingNotKana,    // detail: the file's reading, which holds no kana or not only readable characters
        ReadingCut,        // detail: the whole reading, cut to 16 bytes
        NoReading,         // detail: the part of the name without a kana reading (empty: no name)
        NoDictionary,      // the reading could not be guessed: the dictionary is missing
        NumberNotDialable, // detail: the number as written
        NumberForeign,     // detail: the number as written
        NumberTooLong,     // detail: the number as written
        NumberBeyondThree, // detail: the number as written
        GroupOutOfRange,   // detail: the group as written; the entry has group 1
        BadBytes,          // detail: the property or column with bytes its charset does not define
        UnknownCharset,    // detail: "property: charset"
        UnreadableLine,    // detail: the line
        TooManyPhones,     // detail: how many numbers more the file had than were read
        NoNameNoNumber,    // the contact is passed over
        Listed,            // the same person as an entry with every number of it (登録済み); detail: the entry
        NumberAdded,       // the same person as an entry that lacks a number of it (番号を追加); detail: the entry
    };
    Kind kind;
    std::string detail; // UTF-8

    bool operator==(const ContactWarning&) const = default;
};

enum class ReadingOrigin : std::uint8_t { File, Guessed, None };

// One contact of the file as the import proposes it.
struct ContactRow {
    int line = 0;     // where the contact starts in the file
    int index = 0;    // the card or the data row, from 1
    PhoneEntry entry; // memory number 0: numbers are given when the entries are added
    ReadingOrigin readingOrigin = ReadingOrigin::None;
    std::vector<ContactWarning> warnings;
    bool passedOver = false; // neither a name nor a number: nothing to add
    // The entry of the phonebook that is the same person (memory number 0: none), and the numbers of the
    // contact that it lacks and has room for: with some the import adds them to it, without the contact is
    // there already and proposed unchecked.
    PhoneEntry listedAs;
    std::vector<std::string> newNumbers;
};

// The entry for a contact:
// - name: the display name as written, else family and given joined by a space (the family name alone when
//   there is no given one), else the organisation; characters Shift-JIS cannot hold (and line breaks) are
//   removed, the rest cut to 16 bytes without parting a character;
// - reading: from the first phonetic source with kana (X-PHONETIC, then SOUND, then SORT-STRING/SORT-AS or the
//   reading columns), family and given joined by one half-width space, in half-width katakana, cut to 16
//   bytes without parting a kana from its sound mark; without one, the reading guessed from the name;
// - numbers: at most three dialable ones, the preferred ones first (the most preferred first), then mobile,
//   home, work, other, fax and pager, file order within each kind; a number given twice counts once;
// - group: 1 to 9 as the file gives it, else 1.
ContactRow ProposeEntry(const Contact& contact, ReadingGuess& guess);
