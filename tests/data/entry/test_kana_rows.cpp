#include "data/entry/KanaRows.h"

#include <gtest/gtest.h>

namespace {

TEST(KanaRows, FirstByteDecidesTheRow) {
    struct {
        const char* reading;
        int row;
    } cases[] = {
        {"\xA7\xB2", 0},             // ｧｲ
        {"\xB1", 0},                 // ｱ
        {"\xB5\xD3\xB2", 0},         // ｵﾓｲ
        {"\xB6\xDE\xAF\xBA\xB3", 1}, // ｶﾞｯｺｳ
        {"\xBB", 2},                 // ｻ
        {"\xAF", 3},                 // ｯ alone
        {"\xC0", 3},                 // ﾀ
        {"\xC5", 4},                 // ﾅ
        {"\xCA", 5},                 // ﾊ
        {"\xCF\xC2", 6},             // ﾏﾂ
        {"\xAC\xCF", 7},             // ｬﾏ
        {"\xD4\xCF", 7},             // ﾔﾏ
        {"\xD7", 8},                 // ﾗ
        {"\xA6\xC0", 9},             // ｦﾀ
        {"\xDD", 9},                 // ﾝ
        {"\xDC", 9},                 // ﾜ
        {"", 10},
        {"ABC", 10},
        {"123", 10},
        {"\xB0\xD9", 10}, // ｰﾙ
        {"\xDE", 10},     // ﾞ
        {"\xDF", 10},     // ﾟ
        {"\xA1", 10},     // ｡
        {"\xA5", 10},     // ･
        {" \xB1", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KanaRowOfReading(c.reading), c.row) << "reading bytes " << ::testing::PrintToString(c.reading);
    }
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(ReadingCollation, OrdersReadingsAsTheViewSortsThem) {
    struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"\xB1\xB2", "\xB1\xB2\xB3", -1}, // ｱｲ before ｱｲｳ
        {"\xB6\xB7", "\xB6\xDE", -1},     // ｶｷ before ｶﾞ
        {"\xDD", "\xA7", -1},             // ﾝ before ｧ
        {"\xDC", "\xA6", -1},             // ﾜ before ｦ
        {"\xA6", "\xDD", -1},             // ｦ before ﾝ
        {"\xB1", "A", -1},                // kana before Latin letters
        {"Z", "a", -1},
        {"z", "0", -1},    // letters before digits
        {"9", "\xDE", -1}, // digits before sound marks
        {"\xB0", "[", -1}, // ｰ before ASCII punctuation
        {"_", " ", -1},
        {" ", "!", -1},
        {"~", "\x7F", -1},
        {"\x7F", "`", -1}, // the grave accent weighs 255
        {"\xB1", "\xB1", 0},
        {"\x01", "\x02", 0}, // both weigh 255: equal, the view orders them by number
        {"", "\xB1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareReadings(c.a, c.b)), c.sign)
            << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
        EXPECT_EQ(Sign(CompareReadings(c.b, c.a)), -c.sign);
    }
    const auto& w = ReadingCollation();
    EXPECT_EQ(w[0x00], 0);
    EXPECT_EQ(w[0xFF], 0);
    EXPECT_EQ(w[0xB1], 1);
    EXPECT_EQ(w[0xDC], 44);
    EXPECT_EQ(w[0xAF], 56);
    EXPECT_EQ(w[0x40], 195);
    EXPECT_EQ(w[0xA0], 255);
    EXPECT_EQ(w[0xE0], 255);
}

} // namespace
