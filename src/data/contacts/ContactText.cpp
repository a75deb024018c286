/*
 * Trims, shortens and marks UTF-8 text for contacts and their warnings. Values are cut on
 * character boundaries and flagged as cut. Quoted excerpts are counted in characters rather than
 * bytes. Cells are tested for the apostrophe mark that the spreadsheet CSV needs.
 */
#include "data/contacts/ContactText.h"

#include "data/contacts/Contact.h"
#include "data/files/TextEncoding.h"

#include <algorithm>

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Excerpt(std::string_view utf8, std::size_t maxCharacters) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < utf8.size() && characters < maxCharacters; ++characters) {
        // Steps by the length that the lead byte announces, at least one so that a stray
        // continuation byte still advances; a sequence cut short by the end of the text can
        // overshoot, which the min below takes back.
        end += std::max<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(utf8[end])), 1);
    }
    end = std::min(end, utf8.size());
    // Nothing was left out, so the text comes back whole and without the ellipsis.
    if (end == utf8.size()) {
        return std::string(utf8);
    }
    return std::string(utf8.substr(0, end)) + "\xE2\x80\xA6"; // …
}

bool NeedsTextMark(std::string_view cell) {
    if (cell.empty()) {
        return false;
    }
    const char first = cell.front();
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\'' ||
           std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string KeptValue(std::string text, std::size_t maxBytes, bool cut) {
    if (text.size() > maxBytes) {
        std::size_t end = maxBytes;
        // Backs up over continuation bytes (10xxxxxx) so the cut falls just before a lead byte:
        // with maxBytes 4 and a three-byte character at bytes 3 to 5, end moves from 4 to 3.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end; // never inside a character
        }
        text.resize(end);
        cut = true;
    }
    if (cut) {
        text += kCutMark;
    }
    text.shrink_to_fit();
    return text;
}
