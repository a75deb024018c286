#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The kana rows of the syllabary that a reading's first character belongs to, the sort columns of the
// lists, and the reading order that the view sorts by.

// KanaRow 0 to 10 are the tabs あ か さ た な は ま や ら わ 他; ListIndex 11 is every entry.
namespace ListIndex {
inline constexpr int FirstRow = 0;
inline constexpr int OtherRow = 10; // 他: everything that is not a kana of the rows above
inline constexpr int RowCount = 11;
inline constexpr int All = 11;
inline constexpr int Count = 12;
} // namespace ListIndex

// List columns that can be sorted on.
namespace SortColumn {
inline constexpr int MemoryNumber = 0;
inline constexpr int Name = 1;
inline constexpr int Reading = 2;
inline constexpr int Group = 6;
} // namespace SortColumn

// The table column a list column sorts by (MEMORYNUMBER, NAME, READ or GROUPNUMBER), or nullptr for a column
// the store does not order by.
const char* SortColumnName(int sortColumn);

// The KanaRow of a reading, decided by its first byte; an empty reading is in 他.
int KanaRowOfReading(std::string_view reading);

// The weight of each byte value in the reading order.
const std::array<std::uint8_t, 256>& ReadingCollation();

// Compares two readings by ReadingCollation, byte by byte; when one is a prefix of the other, the shorter
// sorts first. 0 only for readings of equal length and equal weights (the view then orders by number).
int CompareReadings(std::string_view a, std::string_view b);
