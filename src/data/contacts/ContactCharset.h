#pragma once

#include "data/files/TextEncoding.h"

#include <optional>
#include <string_view>

// The charsets that vCard properties name (CHARSET=...) and their decoding to UTF-8: UTF-8, Shift-JIS in all
// its spellings (read as code page 932, the program's codec), ISO-2022-JP (its JIS X 0208 rows and the
// half-width katakana of the Windows form, read through code page 932 as well), EUC-JP, UTF-16, US-ASCII and
// the Western ISO-8859-1 / windows-1252 of some mail programs. No Qt; any thread.
enum class ContactCharset { Utf8, ShiftJis, Iso2022Jp, EucJp, Utf16, Latin1, Windows1252 };

// The charset that a CHARSET parameter names (case and the spelling of Shift-JIS do not matter); nothing for
// one the program does not read.
std::optional<ContactCharset> ContactCharsetNamed(std::string_view name);

// The value's UTF-8 text; bytes the charset does not define are left out and counted.
DecodedText DecodeCharset(std::string_view bytes, ContactCharset charset);
// How many bytes DecodeCharset would leave out, without making the text.
std::size_t UndefinedBytes(std::string_view bytes, ContactCharset charset);

// The charset of bytes that name none (the values of a 2.1 card, a CSV file without a byte-order mark):
// - bytes valid in only one of UTF-8 and code page 932 are in that one;
// - bytes valid in both are UTF-8 when they hold a character of three or four bytes (every kana and kanji in
//   UTF-8), or when they read more plausibly so: accented Latin letters beside ASCII letters (José, Müller)
//   are UTF-8, runs of half-width katakana on their own (a reading ﾅｶ) are Shift-JIS;
// - bytes valid in neither are Windows-1252 when every other byte is a Latin letter inside an ASCII word
//   (Jos\xE9), else whichever of the two loses fewer bytes.
// guessed: the bytes could have been meant otherwise, so what they were read as must be shown to be checked.
struct CharsetGuess {
    ContactCharset charset = ContactCharset::Utf8;
    bool guessed = false;
};
CharsetGuess GuessCharset(std::string_view bytes);

// The name of a charset as warnings show it: "UTF-8", "Shift-JIS", "Windows-1252" ...
const char* CharsetName(ContactCharset charset);

// The bytes without a last character that the cut of a long value left incomplete (UTF-8, Shift-JIS), so that
// the cut is not taken for bytes the charset does not define.
std::string_view WithoutIncompleteEnd(std::string_view bytes, ContactCharset charset);

// UTF-16 text as UTF-8, each unit that is no character (a lone surrogate, an odd last byte) written U+FFFD,
// so that the value it was in can be named.
std::string Utf8FromUtf16Marked(std::string_view bytes, bool bigEndian);
// The UTF-8 text without its U+FFFD (what a decoder could not read); their number.
std::size_t RemoveReplacementCharacters(std::string& utf8);

// Shift-JIS bytes of ISO-2022-JP text (its escape sequences between ASCII, JIS X 0201 Roman, JIS X 0208 and
// the half-width katakana set); what it cannot map is left out and counted in badBytes.
std::string ShiftJisFromIso2022Jp(std::string_view bytes, std::size_t& badBytes);
