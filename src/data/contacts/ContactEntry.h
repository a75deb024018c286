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

// A number as the terminal dials it: +81 becomes 0, another country's +CC becomes 010 CC (dialled from Japan),
// spaces, hyphens, dots and brackets go, a pause (p or ,) becomes P, a tel: URI is read. An extension (内線 234,
// ext. 234, x234, a tel: URI's ;ext=234) is taken off: the terminal cannot dial one after the call is answered.
// Anything else left in it makes it one the terminal cannot dial; more than 24 characters, one it cannot hold.
struct DialString {
    enum class Problem : std::uint8_t { None, Empty, OtherCharacters, TooLong };
    std::string digits; // PhoneNumberChars, at most 24 bytes, when Problem::None
    Problem problem = Problem::None;
    bool foreign = false;  // another country's number, written as dialled from Japan
    std::string extension; // the extension taken off, as written
};
DialString DialStringOf(std::string_view utf8);

struct ContactWarning {
    enum class Kind : std::uint8_t {
        NameCharsRemoved,  // detail: the characters Shift-JIS cannot hold, with their code points
        NameCut,           // detail: the whole name (its start), cut to 16 bytes in the entry
        ReadingNotKana,    // detail: the file's reading, which holds no kana or not only readable characters
        ReadingCut,        // detail: the whole reading (its start), cut to 16 bytes
        NoReading,         // detail: the word of the name without a kana reading (empty: no name)
        NoDictionary,      // the reading could not be guessed: the dictionary is missing
        NumberNotDialable, // detail: the number as written
        NumberForeign,     // detail: another country's number as written; converted: as dialled from Japan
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
        NameCharsReplaced, // detail: the characters Shift-JIS cannot hold and what took their place
        NumberExtension,   // detail: the number as written; converted: the extension left out
        LeadingZero,       // detail: a spreadsheet's number without its leading 0; converted: with it
        CharsetGuessed,    // detail: the charset the values without one were read in: a guess to check
        NoName,            // the entry has no name (名前なし): proposed unchecked
        NoNumber,          // the entry has no number (番号なし): proposed unchecked
    };
    Kind kind;
    std::string detail;         // UTF-8; a value is quoted by its first 40 characters at most
    std::string converted = {}; // UTF-8: what the value became, for the kinds that say so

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
    bool passedOver = false; // neither a name nor a number nor a reading of the file: nothing to add
    // The entry of the phonebook that is the same person (memory number 0: none), and the numbers of the
    // contact that it lacks and has room for: with some the import adds them to it, without the contact is
    // there already and proposed unchecked.
    PhoneEntry listedAs;
    std::vector<std::string> newNumbers;
};

// The entry for a contact:
// - name: the first of the display name as written, family and given joined by a space (the family name alone
//   when there is no given one), and the organisation that is not empty once made Shift-JIS (FitToShiftJis:
//   letters it cannot hold become their plain or usual form, the rest is removed; line breaks go too), cut to
//   16 bytes without parting a character;
// - reading: from the first phonetic source (X-PHONETIC, then SOUND, then SORT-STRING/SORT-AS or the reading
//   columns), family and given joined by one half-width space: as it is when it is all ReadingChars already
//   (NTT, ﾔﾏﾀﾞ), else in half-width katakana when it holds kana; cut to 16 bytes without parting a kana from
//   its sound mark; without one, the reading guessed from the name;
// - numbers: at most three dialable ones, the preferred ones first (the most preferred first), then mobile,
//   home, work, other, fax and pager, file order within each kind; one number under two kinds counts once (an
//   entry may hold one number twice, under one kind);
// - group: 1 to 9 as the file gives it, else 1.
// An entry without a name or without a number is flagged (NoName, NoNumber); one without a name, a number and
// a reading of the file is passed over.
ContactRow ProposeEntry(const Contact& contact, ReadingGuess& guess);
