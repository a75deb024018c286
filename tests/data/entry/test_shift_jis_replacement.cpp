/*
 * Tests FitToShiftJis, which turns UTF-8 text into Shift-JIS bytes and lists the characters it had
 * to change, and the helpers that print such changes with their code points. Each case gives the
 * expected output as UTF-8, turned into Shift-JIS bytes for comparison, and the expected list of
 * changes in the order they were met.
 */
#include "support/ShiftJis.h"

#include "data/entry/ShiftJisReplacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What each character that code page 932 cannot hold becomes: its plain form, its usual form, or nothing.
TEST(ShiftJisReplacement, PlainAndUsualFormsOrNothing) {
    struct Case {
        const char* text;
        const char* shiftJis; // UTF-8 of what the Shift-JIS says
        // Each changed character is listed once, in the order it first appears: the two 😀 give one
        // entry, and an e followed by U+0301 is reported as the composed é it stands for.
        std::vector<CharacterChange> changes;
    };
    const Case cases[] = {
        {"山田 ﾀﾛｳ ABC", "山田 ﾀﾛｳ ABC", {}},
        {"José Müller", "Jose Muller", {{"é", "e"}, {"ü", "u"}}},
        {"Ångström Straße", "Angstrom Strasse", {{"Å", "A"}, {"ö", "o"}, {"ß", "ss"}}},
        {"Łódź Ærø", "Lodz AEro", {{"Ł", "L"}, {"ó", "o"}, {"ź", "z"}, {"Æ", "AE"}, {"ø", "o"}}},
        {"𠮷野家 森鷗外", "吉野家 森鴎外", {{"𠮷", "吉"}, {"鷗", "鴎"}}},
        {"剝 𠮟 頰 塡 噓", "剥 叱 頬 填 嘘", {{"剝", "剥"}, {"𠮟", "叱"}, {"頰", "頬"}, {"塡", "填"}, {"噓", "嘘"}}},
        {"\uFA30\uF900", "侮豈", {{"\uFA30", "侮"}, {"\uF900", "豈"}}}, // compatibility ideographs
        {"ﬁle", "file", {{"ﬁ", "fi"}}},
        {"😀山田😀", "山田", {{"😀", ""}}},
        {"한국", "", {{"한", ""}, {"국", ""}}},
        {"Jose\u0301 か\u3099", "Jose が", {{"é", "e"}}}, // written decomposed, as macOS does
        {"髙﨑", "髙﨑", {}},                             // in code page 932: as they are
    };
    for (const Case& c : cases) {
        const ShiftJisFit fit = FitToShiftJis(c.text);
        // ShiftJis converts the expected UTF-8, so the comparison is byte for byte with what
        // FitToShiftJis produced.
        EXPECT_EQ(fit.bytes, ShiftJis(c.shiftJis)) << c.text;
        EXPECT_EQ(fit.changes, c.changes) << c.text;
    }
}

TEST(ShiftJisReplacement, CharactersAreNamedByTheirCodePoints) {
    EXPECT_EQ(CharacterWithCodePoint("𠮷"), "𠮷 (U+20BB7)");
    EXPECT_EQ(CharacterWithCodePoint("é"), "é (U+00E9)");
    EXPECT_EQ(CharacterWithCodePoint("\n"), "U+000A") << "a control character shows nothing";
    // A character with nothing in its place shows only its code point, without an arrow.
    EXPECT_EQ(ChangesText({{"é", "e"}, {"😀", ""}}), "é (U+00E9) → e, 😀 (U+1F600)");
    std::vector<CharacterChange> many;
    for (const char* c : {"ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ", "ｊ", "ｋ"}) {
        many.push_back({c, ""});
    }
    // Eleven changes are given: only the first ten are written out, and the trailing ellipsis
    // stands for the rest.
    EXPECT_TRUE(ChangesText(many).ends_with("ｊ (U+FF4A), …")) << "the first ten";
}

} // namespace
