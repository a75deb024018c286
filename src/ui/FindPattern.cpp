#include "ui/FindPattern.h"

#include "data/entry/FieldRules.h"
#include "data/entry/PhoneEntry.h"
#include "data/entry/ShiftJis.h"
#include "desktop/HalfWidthKana.h"
#include "desktop/ShiftJisText.h"

#include <cstring>
#include <optional>

namespace {

// The folded form of the character at text[pos] into out (one or two bytes); returns the character's length in
// text. Latin letters become lower case; the full-width Latin letters, digits and space of code page 932
// become their ASCII forms. Every other character stays as it is.
std::size_t FoldChar(std::string_view text, std::size_t pos, char out[2], std::size_t& outLength) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (CharLengthAt(text, pos) == 1) {
        out[0] = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
        outLength = 1;
        return 1;
    }
    const auto t = static_cast<unsigned char>(text[pos + 1]);
    outLength = 1;
    if (b == 0x82 && t >= 0x4F && t <= 0x58) { // ０ to ９
        out[0] = static_cast<char>('0' + (t - 0x4F));
    } else if (b == 0x82 && t >= 0x60 && t <= 0x79) { // Ａ to Ｚ
        out[0] = static_cast<char>('a' + (t - 0x60));
    } else if (b == 0x82 && t >= 0x81 && t <= 0x9A) { // ａ to ｚ
        out[0] = static_cast<char>('a' + (t - 0x81));
    } else if (b == 0x81 && t == 0x40) { // the ideographic space
        out[0] = ' ';
    } else {
        out[0] = static_cast<char>(b);
        out[1] = static_cast<char>(t);
        outLength = 2;
    }
    return 2;
}

std::string Folded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char folded[2];
        std::size_t length = 0;
        pos += FoldChar(text, pos, folded, length);
        out.append(folded, length);
    }
    return out;
}

// True when the folded text holds the folded needle starting at one of its character boundaries, so that an
// ASCII letter never matches the second byte of a double-byte character. The text is folded as it is walked:
// a row costs no copy.
bool ContainsFolded(std::string_view text, std::string_view needle) {
    if (needle.empty()) {
        return false;
    }
    for (std::size_t start = 0; start < text.size(); start += CharLengthAt(text, start)) {
        std::size_t pos = start;
        std::size_t matched = 0;
        while (matched < needle.size() && pos < text.size()) {
            char folded[2];
            std::size_t length = 0;
            pos += FoldChar(text, pos, folded, length);
            if (length > needle.size() - matched || std::memcmp(folded, needle.data() + matched, length) != 0) {
                break;
            }
            matched += length;
        }
        if (matched == needle.size()) {
            return true;
        }
    }
    return false;
}

bool IsPhoneSeparator(char16_t c) {
    switch (c) {
    case u'-':
    case u' ':
    case u'\u2010': // hyphen
    case u'\u2011': // non-breaking hyphen
    case u'\u2012': // figure dash
    case u'\u2013': // en dash
    case u'\u2014': // em dash
    case u'\u2015': // horizontal bar
    case u'\u2212': // minus sign
    case u'\u30FC': // ー: what a kana input method gives for the hyphen key
    case u'\uFF70': // ｰ
        return true;
    default:
        return false;
    }
}

// The text as a piece of a stored phone number (only 0-9 # * P, p taken as P), without the hyphens and spaces
// people write between digit groups; empty when it holds any other character.
std::string PhoneNeedle(const QString& halfWidth) {
    std::string needle;
    for (QChar qc : halfWidth) {
        const char16_t c = qc.unicode();
        if (IsPhoneSeparator(c)) {
            continue;
        }
        const char ascii = c < 0x80 ? static_cast<char>(c) : '\0';
        if (ascii == '\0' || !PhoneNumberChars.Contains(ascii)) {
            return {};
        }
        needle += ascii;
    }
    return needle;
}

// The text as a piece of a four-digit memory number; empty unless it is one to four digits.
std::string NumberNeedle(const QString& halfWidth) {
    if (halfWidth.isEmpty() || halfWidth.size() > 4) {
        return {};
    }
    std::string needle;
    for (QChar c : halfWidth) {
        if (c < u'0' || c > u'9') {
            return {};
        }
        needle += static_cast<char>(c.unicode());
    }
    return needle;
}

} // namespace

FindPattern::FindPattern(const QString& text) {
    std::optional<std::string> sjis = ShiftJisText::FromQString(text);
    if (!sjis || sjis->empty()) {
        return; // nothing can match
    }
    name_ = Folded(*sjis);
    const QString halfWidth = ToHalfWidthKana(text);
    if (std::optional<std::string> reading = ShiftJisText::FromQString(halfWidth)) {
        reading_ = Folded(*reading);
    }
    phone_ = Folded(PhoneNeedle(halfWidth)); // the rows' texts are folded as they are read: P as p
    number_ = NumberNeedle(halfWidth);
}

bool FindPattern::Matches(std::string_view number, std::string_view name, std::string_view reading,
                          std::string_view phone1, std::string_view phone2, std::string_view phone3) const {
    if (name_.empty()) {
        return false;
    }
    return ContainsFolded(name, name_) || ContainsFolded(reading, reading_) || ContainsFolded(phone1, phone_) ||
           ContainsFolded(phone2, phone_) || ContainsFolded(phone3, phone_) || ContainsFolded(number, number_);
}

bool FindPattern::Matches(const ListTarget::RowTexts& row) const {
    return Matches(row[FieldIndex::MemoryNumber], row[FieldIndex::Name], row[FieldIndex::Reading],
                   row[FieldIndex::Phone1], row[FieldIndex::Phone2], row[FieldIndex::Phone3]);
}

bool FindPattern::Matches(const PhoneEntry& entry) const {
    return Matches(MemoryNumberText(entry.memoryNumber), entry.name, entry.reading, entry.phone1, entry.phone2,
                   entry.phone3);
}
