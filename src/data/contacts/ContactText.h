#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small text helpers of the contacts' readers and their warnings. UTF-8; no Qt; any thread.

// The text without the spaces and TABs at its ends.
std::string_view TrimBlanks(std::string_view text);

// A decoded value as a contact keeps it: at most maxBytes of UTF-8 (kMaxValueBytes, or kMaxNumberBytes for a
// number) without parting a character, followed by "…" when it was longer or cut already, and without spare
// room: a file of half-width katakana, three times longer in UTF-8, costs no more than its size so.
std::string KeptValue(std::string text, std::size_t maxBytes, bool cut = false);

// The most of a value that a warning quotes: its first maxCharacters characters, followed by "…" when there
// was more. A warning of a name of megabytes would otherwise print megabytes.
inline constexpr std::size_t kQuotedCharacters = 40;
std::string Excerpt(std::string_view utf8, std::size_t maxCharacters = kQuotedCharacters);

// True for a cell that a spreadsheet would take for a number (losing its leading zeros and digits beyond
// fifteen) or for a formula (=, +, -, @: the way a name in a file can make a spreadsheet run a command), or
// that starts with the apostrophe itself. The spreadsheet CSV writes such a cell after an apostrophe, which a
// spreadsheet takes for "text follows" and does not show; the header CSV reader takes that apostrophe off
// again, so that every cell comes back as written.
bool NeedsTextMark(std::string_view cell);
