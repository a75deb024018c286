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

// Shift-JIS bytes of ISO-2022-JP text (its escape sequences between ASCII, JIS X 0201 Roman, JIS X 0208 and
// the half-width katakana set); what it cannot map is left out and counted in badBytes.
std::string ShiftJisFromIso2022Jp(std::string_view bytes, std::size_t& badBytes);
