#pragma once

#include <string>
#include <string_view>

// Code points in and out of UTF-8 text, for the conversions of the data layer that walk a text character by
// character. No Qt; any thread.

// Decodes the UTF-8 character at pos and moves pos past it; a malformed byte is U+FFFD and one byte long.
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos);

void AppendUtf8(char32_t c, std::string& out);
