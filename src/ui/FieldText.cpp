/*
 * Measures and filters field text by splitting a QString into code points, each paired with its
 * code page 932 bytes or with none when it cannot be stored. Every public function walks that
 * split. Unsupported and Outside share one range finder, and the byte counts charge an unstorable
 * character two bytes.
 */
#include "ui/FieldText.h"

#include "data/entry/FieldRules.h"
#include "desktop/ShiftJisText.h"

#include <optional>
#include <string>
#include <vector>

namespace FieldText {

namespace {

struct Char {
    qsizetype start;
    qsizetype length;                 // 1, or 2 for a surrogate pair
    std::optional<std::string> bytes; // none when code page 932 cannot hold the character
};

std::optional<std::string> BytesOf(const QString& text, qsizetype start, qsizetype length) {
    const char16_t c = text.at(start).unicode();
    // Control characters are not shown by the terminal, and a line break (pasted from another program)
    // would split the entry's line in a saved file.
    if (length == 1 && (c < 0x20 || c == 0x7F)) {
        return std::nullopt;
    }
    if (length == 1 && c < 0x80) {
        return std::string(1, static_cast<char>(c));
    }
    if (length == 1 && c >= 0xFF61 && c <= 0xFF9F) { // half-width katakana: 0xA1 to 0xDF
        return std::string(1, static_cast<char>(c - 0xFF61 + 0xA1));
    }
    // Everything else, a surrogate pair included, goes through ShiftJisText; a failed conversion
    // leaves the character without bytes.
    return ShiftJisText::FromQString(text.mid(start, length));
}

std::size_t LengthOf(const Char& c) {
    return c.bytes ? c.bytes->size() : 2;
}

std::vector<Char> Split(const QString& text) {
    std::vector<Char> chars;
    chars.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        // A high surrogate pairs only with a following low one; a lone surrogate becomes a
        // character of length 1.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            length = 2;
        }
        chars.push_back(Char{i, length, BytesOf(text, i, length)});
        i += length;
    }
    return chars;
}

template <typename Refused>
Range Find(const QString& text, Refused refused) {
    // The range runs from the first refused character to the end of the last, so accepted
    // characters between them fall inside it: in "aXbY" with X and Y refused, start is 1 and end
    // is 4.
    Range range;
    for (const Char& c : Split(text)) {
        if (refused(c)) {
            if (range.IsEmpty()) {
                range.start = c.start;
            }
            range.end = c.start + c.length;
        }
    }
    return range;
}

bool InSet(const Char& c, const CharSet& set) {
    // Only single-byte characters can be in a set, so a double-byte character always counts as
    // outside.
    return c.bytes && c.bytes->size() == 1 && set.Contains((*c.bytes)[0]);
}

} // namespace

Range Unsupported(const QString& text) {
    return Find(text, [](const Char& c) { return !c.bytes; });
}

Range Outside(const QString& text, const CharSet& set) {
    return Find(text, [&set](const Char& c) { return !InSet(c, set); });
}

QString KeepInSet(const QString& text, const CharSet& set) {
    QString kept;
    for (const Char& c : Split(text)) {
        if (InSet(c, set)) {
            kept += text.mid(c.start, c.length);
        }
    }
    return kept;
}

std::size_t ByteLength(const QString& text) {
    std::size_t length = 0;
    for (const Char& c : Split(text)) {
        length += LengthOf(c);
    }
    return length;
}

QString CutToBytes(const QString& text, std::size_t maxBytes) {
    std::size_t length = 0;
    for (const Char& c : Split(text)) {
        length += LengthOf(c);
        if (length > maxBytes) {
            // The character that would pass the limit is dropped whole, so a surrogate pair or
            // double-byte character is never split: "ab" with maxBytes 1 gives "a", and maxBytes 0
            // gives an empty string.
            return text.left(c.start);
        }
    }
    return text;
}

} // namespace FieldText
