#pragma once

#include "data/store/ListTarget.h"

#include <QString>

#include <string>
#include <string_view>

struct PhoneEntry;

// What the find bar looks for, prepared once from the typed text so that each row costs only a few byte
// comparisons on the store's Shift-JIS texts. A row matches when one of these holds:
// - its name contains the text, Latin letters compared without case and the full-width forms of Latin
//   letters, digits and the space taken as their ASCII forms on both sides;
// - its reading contains the text written as a reading (hiragana and full-width katakana as half-width
//   katakana, full-width ASCII as ASCII), Latin letters without case;
// - one of its phone numbers contains the text without its hyphens and spaces (p as P);
// - its memory number, as four digits, contains the text (one to four digits).
// A text that code page 932 cannot hold matches nothing. User-interface thread only (the reading
// conversion shares one transliterator).
class FindPattern {
public:
    explicit FindPattern(const QString& text);

    // True when no row can match: an empty text or one that code page 932 cannot hold.
    bool IsEmpty() const { return name_.empty(); }

    bool Matches(const ListTarget::RowTexts& row) const;
    bool Matches(const PhoneEntry& entry) const;

private:
    bool Matches(std::string_view number, std::string_view name, std::string_view reading, std::string_view phone1,
                 std::string_view phone2, std::string_view phone3) const;

    std::string name_;    // folded; empty: nothing to find
    std::string reading_; // folded half-width form; empty when the text is no reading
    std::string phone_;   // only phone-number characters; empty when the text cannot be in a phone number
    std::string number_;  // one to four digits; empty when the text cannot be in a memory number
};
