/*
 * Maps a phone label to a kind by substring search over a precedence-ordered word table. Tells
 * whether a label names the main number by comparing the whole label, stripped of decoration, with
 * a short word list.
 */
#include "data/contacts/PhoneLabels.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct Word {
    std::string_view text; // ASCII words in lower case
    PhoneKind kind;
};

// In the order of precedence: the first word found decides.
constexpr Word kWords[] = {
    {"fax", PhoneKind::Fax},
    {"ファックス", PhoneKind::Fax},
    {"ファクス", PhoneKind::Fax},
    {"ＦＡＸ", PhoneKind::Fax},
    {"pager", PhoneKind::Pager},
    {"ポケベル", PhoneKind::Pager},
    {"ポケットベル", PhoneKind::Pager},
    {"cell", PhoneKind::Mobile},
    {"mobile", PhoneKind::Mobile},
    {"iphone", PhoneKind::Mobile},
    {"pcs", PhoneKind::Mobile},
    {"携帯", PhoneKind::Mobile},
    {"ケータイ", PhoneKind::Mobile},
    {"スマホ", PhoneKind::Mobile},
    {"モバイル", PhoneKind::Mobile},
    {"home", PhoneKind::Home},
    {"自宅", PhoneKind::Home},
    {"work", PhoneKind::Work},
    {"business", PhoneKind::Work},
    {"company", PhoneKind::Work},
    {"勤務", PhoneKind::Work},
    {"会社", PhoneKind::Work},
    {"職場", PhoneKind::Work},
    {"仕事", PhoneKind::Work},
};

} // namespace

std::optional<PhoneKind> PhoneKindOfLabel(std::string_view utf8) {
    // Lowers ASCII letters byte by byte; the table's non-ASCII words are compared as written.
    std::string lower(utf8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // Table order decides, not position in the label: "Work Fax" gives Fax because fax comes
    // first. A word inside a longer one also counts, so "cellular" is Mobile.
    for (const Word& word : kWords) {
        if (lower.find(word.text) != std::string::npos) {
            return word.kind;
        }
    }
    return std::nullopt;
}

bool IsPreferredLabel(std::string_view utf8) {
    std::string word;
    for (char c : utf8) {
        // Drops blanks and Apple's decoration characters before comparing the whole label:
        // "_$!<Main>!$_" becomes "main", while "Main Phone" becomes "mainphone" and is no
        // preferred label.
        if (c != ' ' && c != '\t' && c != '*' && c != '_' && c != '$' && c != '!' && c != '<' && c != '>') {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    static constexpr std::string_view kWords[] = {"main", "primary", "pref", "preferred", "代表", "メイン"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}
