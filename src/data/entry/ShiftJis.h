#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Byte-level helpers for Shift-JIS (code page 932) text. Every text of the data layer is Shift-JIS bytes
// and every length limit counts bytes. Character boundaries are found by walking from the first byte.

// The lead byte of a double-byte character: 0x81 to 0x9F and 0xE0 to 0xFC.
constexpr bool IsDBCSLeadByte(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool IsDBCSLeadByte(char c) {
    return IsDBCSLeadByte(static_cast<std::uint8_t>(c));
}

// Byte length of the character that starts at pos: 2 for a lead byte followed by another byte, else 1.
// A lead byte that is the last byte of the text counts as a character of one byte.
inline std::size_t CharLengthAt(std::string_view text, std::size_t pos) {
    return (IsDBCSLeadByte(text[pos]) && pos + 1 < text.size()) ? 2 : 1;
}

// The longest prefix of at most maxBytes bytes that does not end inside a double-byte character.
std::string CutToBytes(std::string_view text, std::size_t maxBytes);
