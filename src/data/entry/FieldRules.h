#pragma once

#include "data/entry/PhoneEntry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The terminal's rules for the fields of an entry: the character sets, the repairs that CheckFields makes
// on field lists read from outside, and decimal values as the program reads them.

// A set of single-byte characters. Double-byte characters belong to no set.
class CharSet {
public:
    constexpr CharSet() = default;
    constexpr bool Contains(std::uint8_t b) const { return bits_[b]; }
    constexpr bool Contains(char c) const { return bits_[static_cast<std::uint8_t>(c)]; }
    constexpr CharSet& Add(std::uint8_t from, std::uint8_t to) {
        for (int b = from; b <= to; ++b) {
            bits_[static_cast<std::size_t>(b)] = true;
        }
        return *this;
    }
    constexpr CharSet& Add(std::string_view chars) {
        for (char c : chars) {
            bits_[static_cast<std::uint8_t>(c)] = true;
        }
        return *this;
    }

private:
    std::array<bool, 256> bits_{};
};

inline constexpr CharSet DigitChars = CharSet().Add("0123456789");
inline constexpr CharSet PhoneNumberChars = CharSet().Add("0123456789#*Pp");
// Printable ASCII and the space except the grave accent, and the half-width katakana bytes 0xA1 to 0xDF.
inline constexpr CharSet ReadingChars = CharSet().Add(0x20, 0x5F).Add(0x61, 0x7E).Add(0xA1, 0xDF);

// The text without its double-byte characters and without the single-byte characters outside the set.
std::string KeepAllowedChars(std::string_view text, const CharSet& set);

// The decimal value as the program reads numbers: leading spaces, an optional sign, then the digits up to
// the first other byte; 0 when there is none. Values beyond 32 bits saturate, so they stay out of range.
std::int32_t DecimalValue(std::string_view text);

// Removes the control bytes 0x00 to 0x1F and 0x7F (TAB, CR and LF included) from the text: they would end or
// split a line of a file or of the clipboard, and the terminal shows none. No byte of a double-byte character
// is one, so the text is walked byte by byte.
void RemoveControlBytes(std::string& text);

// Checks and repairs a field list read from outside (a phonebook file, an import, pasted text). First the
// control bytes leave the name, the reading and the phone numbers (a field of them alone is then empty); then
// it repairs in place and returns a StoreResult code: 4, 5 or 7 for a bad memory number (nothing after it
// repaired), 8 for fewer than two non-empty fields, 9 when the memory number is in use by isUsed (after every
// repair), else 0.
int CheckFieldList(FieldList& fields, const std::function<bool(int memoryNumber)>& isUsed);

// The entry that a field list describes after it passed CheckFieldList: numbers by decimal value, texts
// from indexes 1 to 5 (empty where the list is shorter), group 1 when missing, empty or outside 1 to 9.
PhoneEntry EntryFromFields(const FieldList& fields);

// A memory number as lists and files show it: "%04d".
std::string MemoryNumberText(int number);

// The seven texts of an entry as lists and files show them: the memory number "%04d", the group "%d".
FieldList FieldsFromEntry(const PhoneEntry& entry);
