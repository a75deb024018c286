#include "support/ShiftJis.h"

#include "data/entry/HalfWidthKana.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(HalfWidthKana, KanaBecomeHalfWidthWithTheSoundMarksSplit) {
    const std::pair<const char*, const char*> cases[] = {
        {"やまだ", "ﾔﾏﾀﾞ"},
        {"がぎぐげご", "ｶﾞｷﾞｸﾞｹﾞｺﾞ"},
        {"ぱぴぷぺぽ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"きょうはゔぁ", "ｷｮｳﾊｳﾞｧ"},
        {"ヤマダ　タロウ", "ﾔﾏﾀﾞ ﾀﾛｳ"},
        {"ヴァイオリン", "ｳﾞｧｲｵﾘﾝ"},
        {"ヶヵゐゑゎヰヱヮ", "ｹｶｲｴﾜｲｴﾜ"}, // no half-width forms of their own
        {"ヸヹヷヺ", "ｲﾞｴﾞﾜﾞｦﾞ"},
        {"ー。、「」・゛゜", "ｰ｡､｢｣･ﾞﾟ"},
        {"か\u3099は\u309A", "ｶﾞﾊﾟ"}, // combining sound marks
        {"ＡＢＣ１２３！", "ABC123!"},
        {"ｶﾞ ﾀﾞ", "ｶﾞ ﾀﾞ"},
        {"山田ヽ〜", "山田ヽ〜"}, // no half-width form: left for the reading check to refuse
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ToHalfWidthKana(in), out) << in;
    }
    EXPECT_EQ(ToHalfWidthKana("ＡあＢ", HalfWidthScope::Kana), "Ａｱ\xEF\xBC\xA2") << "full-width letters stay";
}

// Readings read from files and pasted text: only the kana and the full-width space change; letters, kanji
// and every byte that is not a whole double-byte character stay for the reading's filter.
TEST(HalfWidthKana, InShiftJisOnlyKanaAndTheSpaceChange) {
    const std::pair<const char*, const char*> cases[] = {
        {"ヤマダ　たろう", "ﾔﾏﾀﾞ ﾀﾛｳ"},
        {"がっこう・ヴ", "ｶﾞｯｺｳ･ｳﾞ"},
        {"ﾔﾏﾀﾞ (ｼﾞﾀｸ)", "ﾔﾏﾀﾞ (ｼﾞﾀｸ)"},
        {"山田ＡＢＣ", "山田ＡＢＣ"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(HalfWidthKanaInShiftJis(ShiftJis(in)), ShiftJis(out)) << in;
    }
    EXPECT_EQ(HalfWidthKanaInShiftJis("\xB1\x83"), "\xB1\x83") << "a lead byte at the end stays";
    EXPECT_EQ(HalfWidthKanaInShiftJis("\x83\x41\x83"), "\xB1\x83");
}

TEST(HalfWidthKana, ReadingCharsOfAcceptsOnlyWhatAReadingMayHold) {
    EXPECT_EQ(ReadingCharsOf("サトウ　ハナコ"), ShiftJis("ｻﾄｳ ﾊﾅｺ"));
    EXPECT_EQ(ReadingCharsOf("ＮＴＴ-1"), "NTT-1");
    EXPECT_EQ(ReadingCharsOf(""), "");
    for (const char* refused : {"山", "a`b", "ヽ", "é", "\t", "\xFF"}) {
        EXPECT_EQ(ReadingCharsOf(refused), std::nullopt) << refused;
    }
}

TEST(HalfWidthKana, CutReadingKeepsAKanaWithItsSoundMark) {
    const std::string fifteen = ShiftJis("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ");
    const std::pair<std::string, std::string> cases[] = {
        {fifteen + ShiftJis("ｶﾞ"), fifteen}, // ｶ is byte 16, its ﾞ byte 17: both go
        {fifteen + ShiftJis("ﾊﾟ"), fifteen},
        {fifteen + ShiftJis("ｶｷ"), fifteen + ShiftJis("ｶ")}, // no mark: 16 bytes
        {fifteen + ShiftJis("ﾞ"), fifteen + ShiftJis("ﾞ")},  // 16 bytes: nothing to cut
        {fifteen + ShiftJis(" ｱ"), fifteen},                 // no space at the end
        {ShiftJis("ﾔﾏﾀﾞ "), ShiftJis("ﾔﾏﾀﾞ")},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CutReading(in), out) << in.size() << " bytes";
    }
}

} // namespace

namespace {

// The readings as phones keep them, and back: every half-width katakana with its own form returns as itself.
TEST(HalfWidthKana, FullWidthKatakanaOfAReading) {
    const std::pair<const char*, const char*> cases[] = {
        {"ﾔﾏﾀﾞ ﾀﾛｳ", "ヤマダ タロウ"},    {"ｳﾞｧｲｵﾘﾝ", "ヴァイオリン"},
        {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},     {"ｶｹｲｴﾜｦﾝｯｬｭｮ", "カケイエワヲンッャュョ"},
        {"ｲﾞｴﾞﾜﾞｦﾞ", "ヸヹヷヺ"},         {"ｰ｡､｢｣･ﾞﾟ", "ー。、「」・゛゜"},
        {"NTT ﾄﾞｺﾓ(1)", "NTT ドコモ(1)"}, {"", ""},
    };
    for (const auto& [reading, full] : cases) {
        EXPECT_EQ(FullWidthKatakana(ShiftJis(reading)), full) << reading;
        EXPECT_EQ(ToHalfWidthKana(full, HalfWidthScope::Kana), reading) << full;
    }
}

} // namespace

namespace {

TEST(HalfWidthKana, FullWidthInShiftJisJoinsTheSoundMarks) {
    const std::pair<const char*, const char*> cases[] = {
        {"ﾔﾏﾀﾞ ﾀﾛｳ", "ヤマダ タロウ"},
        {"ｶﾞｷﾞｸﾞﾊﾟﾋﾟ", "ガギグパピ"},
        {"ｳﾞｧｲｵﾘﾝ", "ヴァイオリン"},
        {"ｱﾞﾝﾟ", "ア゛ン゜"}, // no character of their own: the marks stay
        {"ｰ｡｢｣､･ﾞﾟ", "ー。「」、・゛゜"},
        {"山田ｶﾞABC", "山田ガABC"},
        {"ヤマダ", "ヤマダ"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(FullWidthKanaInShiftJis(ShiftJis(in)), ShiftJis(out)) << in;
    }
    EXPECT_EQ(FullWidthKanaInShiftJis("\xB6\x83"), ShiftJis("カ") + "\x83") << "a lead byte at the end stays";
    EXPECT_EQ(FullWidthKanaInShiftJis("\x83\xB6"), "\x83\xB6") << "a second byte is not a kana";
}

} // namespace
