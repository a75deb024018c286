#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/entry/FieldRules.h"
#include "data/entry/ReadingGuess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Outcome = ReadingGuess::Outcome;
using Places = std::vector<ReadingGuess::Dictionary>;

// Names as they come (UTF-8 here, Shift-JIS to the guess) with the reading the IPA dictionary gives them.
TEST(ReadingGuess, ReadsNamesLikeAPerson) {
    const std::pair<const char*, const char*> cases[] = {
        {"佐藤", "ｻﾄｳ"}, // surnames
        {"渡邊", "ﾜﾀﾅﾍﾞ"},
        {"東海林", "ｼｮｳｼﾞ"},
        {"花子", "ﾊﾅｺ"},                // a given name
        {"佐藤花子", "ｻﾄｳﾊﾅｺ"},         // a full name without a space
        {"山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ"},      // with a space, half-
        {"鈴木　一郎", "ｽｽﾞｷ ｲﾁﾛｳ"},    // or full-width
        {"  山田   太郎 ", "ﾔﾏﾀﾞ ﾀﾛｳ"}, // runs of spaces are one
        {"さとう はなこ", "ｻﾄｳ ﾊﾅｺ"},   // kana read as themselves
        {"ヴァイオリン教室", "ｳﾞｧｲｵﾘﾝｷｮｳｼﾂ"},
        {"田中ヶ丘", "ﾀﾅｶｹｵｶ"},
        {"日本電信電話", "ﾆﾎﾝﾃﾞﾝｼﾝﾃﾞﾝﾜ"}, // a company
        {"ABC商事", "ABCｼｮｳｼﾞ"},          // letters and digits as they are
        {"ＮＴＴ 123", "NTT 123"},
        {"株式会社ｸｲﾙﾓｱ", "ｶﾌﾞｼｷｶﾞｲｼｬｸｲﾙﾓｱ"}, // cut at 16 bytes
    };
    ReadingGuess guess;
    for (const auto& [name, reading] : cases) {
        const ReadingGuess::Result result = guess.Guess(ShiftJis(name));
        EXPECT_EQ(result.outcome, Outcome::Guessed) << name;
        EXPECT_EQ(result.reading, ShiftJis(reading)) << name;
    }
}

// The word without a reading is named whole: the dictionary splits 小鳥遊 into 小鳥 and 遊, and 遊 alone would
// tell the user nothing.
TEST(ReadingGuess, NoGuessRatherThanAWrongOneAndTheWordIsNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"髙橋", "髙橋"},                                                                      // not in the dictionary
        {"山﨑", "山﨑"}, {"小鳥遊", "小鳥遊"}, {"佐藤 小鳥遊 ♪", "小鳥遊"}, {"AT&T", "AT&T"}, // a symbol
        {"★", "★"},
    };
    ReadingGuess guess;
    for (const auto& [name, part] : cases) {
        const ReadingGuess::Result result = guess.Guess(ShiftJis(name));
        EXPECT_EQ(result.outcome, Outcome::Unreadable) << name;
        EXPECT_EQ(result.reading, "") << name;
        EXPECT_EQ(result.unreadable, ShiftJis(part)) << name;
    }
    for (const std::string& name : {std::string(), std::string("  "), ShiftJis("　")}) {
        EXPECT_EQ(guess.Guess(name).outcome, Outcome::NoName) << '"' << name << '"';
    }
}

TEST(ReadingGuess, AGuessHoldsOnlyReadingCharsAndSixteenBytes) {
    const std::string fifteen = ShiftJis("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ");
    ReadingGuess guess;
    EXPECT_EQ(guess.Guess(fifteen + ShiftJis("ガ")).reading, fifteen) << "ｶ is not cut from its ﾞ";
    EXPECT_EQ(guess.Guess(fifteen + ShiftJis("カキ")).reading, fifteen + ShiftJis("ｶ"));
    EXPECT_EQ(guess.Guess(fifteen + ShiftJis(" 山")).reading, fifteen);
    for (const char* name : {"長谷川 長谷川 長谷川 長谷川", "ＡＢＣ！", "ｶﾞ　ﾔ"}) {
        const std::string reading = guess.Guess(ShiftJis(name)).reading;
        EXPECT_LE(reading.size(), kReadingMaxBytes) << name;
        EXPECT_EQ(KeepAllowedChars(reading, ReadingChars), reading) << name;
    }
}

// Only the start of a long name is read: it gives more than the 16 bytes kept, and a name of megabytes would
// cost the dictionary seconds and hundreds of megabytes.
TEST(ReadingGuess, ALongNameIsReadFromItsStart) {
    ReadingGuess guess;
    std::string name = ShiftJis("山田 太郎 ");
    for (int i = 0; i < 40; ++i) {
        name += ShiftJis("あ");
    }
    const std::string unreadable = ShiftJis("髙橋寿限無");
    while (name.size() < 1000000) {
        name += unreadable;
    }
    const ReadingGuess::Result result = guess.Guess(name);
    EXPECT_EQ(result.outcome, Outcome::Guessed) << "the unreadable 髙 lies beyond what is read";
    EXPECT_EQ(result.reading, ShiftJis("ﾔﾏﾀﾞ ﾀﾛｳ ｱｱｱｱｱｱｱ"));
}

TEST(ReadingGuess, TheDictionaryOpensOnTheFirstNameThatNeedsIt) {
    ReadingGuess guess;
    EXPECT_FALSE(guess.DictionaryOpened()) << "not when the guess is made";
    EXPECT_EQ(guess.Guess(ShiftJis("やまだ ABC")).reading, ShiftJis("ﾔﾏﾀﾞ ABC"));
    EXPECT_FALSE(guess.DictionaryOpened()) << "kana, letters and digits need none";
    EXPECT_EQ(guess.Guess(ShiftJis("山田")).reading, ShiftJis("ﾔﾏﾀﾞ"));
    EXPECT_TRUE(guess.DictionaryOpened());
}

TEST(ReadingGuess, AMissingDictionaryIsReportedAndKanaStillRead) {
    TempDir dir;
    ReadingGuess guess(Places{{"/dev/null", dir.file("missing")}});
    const ReadingGuess::Result result = guess.Guess(ShiftJis("山田 はなこ"));
    EXPECT_EQ(result.outcome, Outcome::NoDictionary);
    EXPECT_EQ(result.unreadable, ShiftJis("山田"));
    EXPECT_NE(guess.DictionaryError().find(dir.file("missing")), std::string::npos) << guess.DictionaryError();
    EXPECT_EQ(guess.Guess(ShiftJis("はなこ")).reading, ShiftJis("ﾊﾅｺ"));
    EXPECT_EQ(guess.Guess(ShiftJis("花子")).outcome, Outcome::NoDictionary) << "tried once, failed for good";
}

// MeCab does not convert: the EUC-JP dictionary of mecab-ipadic would misread every name.
TEST(ReadingGuess, ADictionaryInAnotherEncodingIsRefused) {
    ReadingGuess guess(
        Places{{"/dev/null", "/var/lib/mecab/dic/ipadic"}, {"/dev/null", "/var/lib/mecab/dic/ipadic-utf8"}});
    EXPECT_EQ(guess.Guess(ShiftJis("花子")).reading, ShiftJis("ﾊﾅｺ")) << "the next place serves";
    ReadingGuess eucOnly(Places{{"/dev/null", "/var/lib/mecab/dic/ipadic"}});
    EXPECT_EQ(eucOnly.Guess(ShiftJis("花子")).outcome, Outcome::NoDictionary);
    EXPECT_NE(eucOnly.DictionaryError().find("EUC-JP"), std::string::npos) << eucOnly.DictionaryError();
}

} // namespace
