#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One contact as a phone, a mail program or a spreadsheet keeps it, read from a vCard or a CSV file with a
// header row (ContactSource), before it becomes a phonebook entry (ContactEntry). Texts are UTF-8, as the
// file gave them once its charset was decoded.

// What a telephone number is for, as the file labels it. The order is the order in which an entry takes its
// three numbers after the preferred one.
enum class PhoneKind : std::uint8_t { Mobile, Home, Work, Other, Fax, Pager };

struct ContactPhone {
    std::string number; // as written: hyphens, spaces, +81, a tel: URI
    PhoneKind kind = PhoneKind::Other;
    // 0: not marked; 1 (most preferred) to 100: vCard 4.0's PREF=n, TYPE=PREF and a primary mark are 1.
    int preference = 0;
};

// A name in its family and given parts (the whole name in family when the file does not part it).
struct NameParts {
    std::string family;
    std::string given;
    bool Empty() const { return family.empty() && given.empty(); }
};

// Something of the contact that the reader could not take, to be shown with it.
struct ContactNote {
    enum class Kind : std::uint8_t {
        BadBytes,       // detail: the property or column whose value held bytes its charset does not define
        UnknownCharset, // detail: "property: charset"; the value was not read
        UnreadableLine, // detail: the line, which is not a property (its start)
        TooManyPhones,  // detail: how many numbers beyond the ones kept were not even read
        CharsetGuessed, // detail: the charset the values without one were read in (CharsetName), a guess
        LeadingZero,    // detail: a number of a spreadsheet that had lost its leading 0; converted: with it
    };
    Kind kind;
    std::string detail;
    std::string converted = {}; // LeadingZero: the number with its 0

    bool operator==(const ContactNote&) const = default;
};

// The phonetic sources of a contact, most preferred first.
enum class PhoneticSource : std::uint8_t {
    Phonetic, // X-PHONETIC-LAST-NAME / X-PHONETIC-FIRST-NAME, or a reading column of a CSV file
    Sound,    // SOUND;X-IRMC-N (Japanese phones)
    Sort,     // SORT-STRING (3.0) or N's SORT-AS (4.0)
    Count
};

struct Contact {
    int line = 0;              // where the contact starts in the file (the card's BEGIN, the CSV row), from 1
    int index = 0;             // the contact's place in the file: the card or the data row, from 1
    std::string formattedName; // FN or the name column, as written
    NameParts name;            // N, or the family and given name columns
    std::string organization;  // ORG or the company column
    std::array<NameParts, static_cast<std::size_t>(PhoneticSource::Count)> phonetic;
    std::vector<ContactPhone> phones; // in file order
    std::string group;                // a group column or X-GNO, as written; empty when there is none
    std::vector<ContactNote> notes;

    NameParts& Phonetic(PhoneticSource source) { return phonetic[static_cast<std::size_t>(source)]; }
    const NameParts& Phonetic(PhoneticSource source) const { return phonetic[static_cast<std::size_t>(source)]; }
};

// Kinds of fields of a contact that an entry has no place for, counted over a file for the preview.
enum class LeftOutField : std::uint8_t {
    Email,
    Address,
    Photo,
    Url,
    Note,
    Birthday, // and anniversaries
    Title,    // job title and role
    Nickname,
    Messenger,
    Count
};
using LeftOutCounts = std::array<std::size_t, static_cast<std::size_t>(LeftOutField::Count)>;

// The longest value kept of a property or a cell: no field of an entry comes near it, and warnings quote only its
// start, so a hostile file of one huge value costs no more than a small one. A value cut there ends in "…",
// so that a cut number is never taken for a shorter one.
inline constexpr std::size_t kMaxValueBytes = 256;
// The longest number kept: no number the terminal dials comes near it, written with every separator.
inline constexpr std::size_t kMaxNumberBytes = 128;
inline constexpr std::string_view kCutMark = "\xE2\x80\xA6"; // …

// The largest number of contacts read from one file: a phonebook holds 1000 entries, and the contacts beyond
// this are counted, not kept, so that the memory a file takes stays bounded whatever it holds.
inline constexpr std::size_t kMaxContacts = 20000;
// The numbers of one contact that are read; further TEL lines are counted only.
inline constexpr std::size_t kMaxPhonesPerContact = 8;
