#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One phonebook entry as the program holds it. Texts are Shift-JIS bytes; an empty text means that the
// field is not given.
struct PhoneEntry {
    std::int32_t memoryNumber = 0; // 1 to 1000, unique within one phonebook
    std::string name;              // at most 16 bytes, any characters
    std::string reading;           // at most 16 bytes of ReadingChars
    std::string phone1;            // at most 24 bytes of PhoneNumberChars, p stored as P
    std::string phone2;
    std::string phone3;
    std::int32_t group = 1; // 1 to 9

    bool operator==(const PhoneEntry&) const = default;
};

// The seven field texts of one entry, in the order memory number, name, reading, phone 1 to 3, group: the
// form in which entries travel through files, the clipboard and import. It may be shorter (missing fields
// are empty) or longer (texts after the seventh only count as non-empty fields).
using FieldList = std::vector<std::string>;

namespace FieldIndex {
inline constexpr int MemoryNumber = 0;
inline constexpr int Name = 1;
inline constexpr int Reading = 2;
inline constexpr int Phone1 = 3;
inline constexpr int Phone2 = 4;
inline constexpr int Phone3 = 5;
inline constexpr int Group = 6;
inline constexpr int Count = 7;
} // namespace FieldIndex

inline constexpr int kMaxEntries = 1000;
inline constexpr std::size_t kNameMaxBytes = 16;
inline constexpr std::size_t kReadingMaxBytes = 16;
inline constexpr std::size_t kPhoneMaxBytes = 24;
inline constexpr int kMinGroup = 1;
inline constexpr int kMaxGroup = 9;
