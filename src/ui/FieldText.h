#pragma once

#include <QString>

#include <cstddef>

class CharSet;

// A field's text as the entry dialog checks it: Qt text in the widget, measured and tested as the Shift-JIS
// bytes it will be stored as. Positions are those of the QString, so they can select characters in the
// field; a character is one code point (code page 932 has one code point per character).
namespace FieldText {

// From the first to just after the last character that a rule refuses; empty when none is refused.
struct Range {
    qsizetype start = -1;
    qsizetype end = -1;
    bool IsEmpty() const { return start < 0; }
};

// The characters that code page 932 cannot hold (an emoji, 𠮷, a Latin letter with an accent).
Range Unsupported(const QString& text);
// The characters outside the set: every double-byte character, every single-byte one the set lacks.
Range Outside(const QString& text, const CharSet& set);
// The text made of its characters in the set, in order.
QString KeepInSet(const QString& text, const CharSet& set);
// Length in Shift-JIS bytes; a character that code page 932 cannot hold counts 2.
std::size_t ByteLength(const QString& text);
// The longest prefix of at most maxBytes bytes that ends on a character boundary.
QString CutToBytes(const QString& text, std::size_t maxBytes);

} // namespace FieldText
