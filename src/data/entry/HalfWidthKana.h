#pragma once

#include "data/entry/PhoneEntry.h"

#include <optional>
#include <string>
#include <string_view>

// Half-width katakana, the only kana a reading may hold, from the kana that people, input methods,
// spreadsheets and dictionaries write. One table serves the entry dialog, the find bar, readings read from
// files and pasted text, and the guessed readings:
// - hiragana and full-width katakana become half-width katakana with the sound marks split off (が -> ｶﾞ,
//   ヴ -> ｳﾞ); kana without a half-width form of their own become the nearest one (ヶ -> ｹ, ヵ -> ｶ, ゐ ヰ -> ｲ,
//   ゑ ヱ -> ｴ, ゎ ヮ -> ﾜ);
// - ー 。 、 「 」 ・ ゛ ゜ (and the combining sound marks) become ｰ ｡ ､ ｢ ｣ ･ ﾞ ﾟ, the full-width space a space;
// - half-width katakana stay as they are.
// Characters without a half-width form (kanji, ヽ, 〜) are left for the caller to refuse. Safe on any thread.

enum class HalfWidthScope {
    Kana,         // the kana above and the full-width space
    KanaAndAscii, // and the full-width forms of ASCII (Ａ -> A, １ -> 1, ！ -> !)
};

// The UTF-8 text with every character of the scope in its half-width form; other characters as they were.
std::string ToHalfWidthKana(std::string_view utf8, HalfWidthScope scope = HalfWidthScope::KanaAndAscii);

// The Shift-JIS text with its double-byte kana and full-width spaces in their half-width forms (the Kana
// scope); every other character, full-width letters included, as it was.
std::string HalfWidthKanaInShiftJis(std::string_view cp932);

// The reading that a UTF-8 text spells: its half-width form (KanaAndAscii) as Shift-JIS bytes, when every
// character of it is in ReadingChars; nothing otherwise. Not cut to any length.
std::optional<std::string> ReadingCharsOf(std::string_view utf8);

// The Shift-JIS text with its half-width katakana, sound marks and punctuation in their full-width forms, a
// kana and its ﾞ or ﾟ as one character where there is one (ｶﾞ -> ガ, ﾊﾟ -> パ, ｰ -> ー); every other
// character as it was. The names of one person written by a phone and typed by hand compare this way.
std::string FullWidthKanaInShiftJis(std::string_view cp932);

// A reading (Shift-JIS, half-width) in full-width katakana as UTF-8, for phones that keep readings that way:
// ｶﾞ -> ガ, ｳﾞ -> ヴ, ｰ -> ー, ｡ ｢ ｣ ､ ･ -> 。「」、・; ASCII stays as it is. The inverse of ToHalfWidthKana's
// Kana scope for every katakana that has its own half-width form.
std::string FullWidthKatakana(std::string_view reading);

// A reading (Shift-JIS) cut to at most maxBytes without parting a kana from its ﾞ or ﾟ, and without spaces
// at its end.
std::string CutReading(std::string_view reading, std::size_t maxBytes = kReadingMaxBytes);
