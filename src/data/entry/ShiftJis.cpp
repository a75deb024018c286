/*
 * Cuts by whole characters: with maxBytes 3, ｱ followed by a double-byte kanji keeps only ｱ, since
 * the kanji would end at byte 4.
 */
#include "data/entry/ShiftJis.h"

std::string CutToBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t len = CharLengthAt(text, pos);
        if (pos + len > maxBytes) {
            break;
        }
        pos += len;
    }
    return std::string(text.substr(0, pos));
}
