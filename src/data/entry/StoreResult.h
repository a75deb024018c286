#pragma once

// Status codes shared by the store, the phonebook file reader and CheckFields; 0 is success.
namespace StoreResult {
inline constexpr int Ok = 0;
inline constexpr int NoDatabase = 1;          // the store has no database file
inline constexpr int TableCreateFailed = 2;   // creating the PHONEBOOK table failed
inline constexpr int NoListWindow = 3;        // FillList was given no list, or one without a window
inline constexpr int NumberHasDoubleByte = 4; // the memory number contains a double-byte character
inline constexpr int NumberNotDigits = 5;     // the memory number contains a character other than a digit
inline constexpr int NumberOutOfRange = 7;    // the memory number is outside 1 to 1000
inline constexpr int TooFewFields = 8;        // no text, or fewer than two non-empty texts
inline constexpr int NumberInUse = 9;         // the memory number is already used in this phonebook

// The meaning of a code in plain words (English), for the command-line companion.
const char* Describe(int code);
} // namespace StoreResult
