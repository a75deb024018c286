#pragma once

#include "data/entry/PhoneEntry.h"

#include <array>
#include <string>
#include <string_view>

// When two entries are one person written twice: the same person arrives from a phone, a mail program and a
// spreadsheet, spelt a little differently each time. Fields compare by their keys, never as written:
// - a name without its spaces of either width, full-width ASCII letters and digits half-width, half-width
//   katakana full-width, ASCII letters in lower case (佐藤花子 = 佐藤 花子 = 佐藤　花子, ＡＢＣ商事 = abc商事);
// - a reading without its spaces (ｻﾄｳ ﾊﾅｺ = ｻﾄｳﾊﾅｺ);
// - a number by its digits and P # * (p as P), +81 read as 0; another country's + stays, so +1 650 is not
//   1650.
// An empty key matches nothing: two entries without a name are not one person for it. Texts are Shift-JIS.
// No Qt; safe on any thread.

std::string NameKey(std::string_view name);
std::string ReadingKey(std::string_view reading);
std::string NumberKey(std::string_view number);

// The keys of one entry, made once for the many comparisons of a phonebook.
struct EntryKeys {
    std::string name;
    std::string reading;
    std::array<std::string, 3> numbers; // of phone 1 to 3, empty where the entry has none

    static EntryKeys Of(const PhoneEntry& entry);
    // The reading joined with each number, under which entries of the same reading and a shared number meet
    // in a lookup; empty where the reading or the number is.
    std::array<std::string, 3> ReadingWithNumbers() const;
};

// At least one number of one entry is a number of the other.
bool SharesNumber(const EntryKeys& a, const EntryKeys& b);
// The same name; or the same reading and a shared number (斉藤 and 斎藤, both ｻｲﾄｳ ｹﾝ, the same mobile).
bool SamePerson(const EntryKeys& a, const EntryKeys& b);

inline bool SharesNumber(const PhoneEntry& a, const PhoneEntry& b) {
    return SharesNumber(EntryKeys::Of(a), EntryKeys::Of(b));
}
inline bool SamePerson(const PhoneEntry& a, const PhoneEntry& b) {
    return SamePerson(EntryKeys::Of(a), EntryKeys::Of(b));
}
