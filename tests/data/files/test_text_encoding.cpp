#include "support/ShiftJis.h"

#include "data/files/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Which encoding a file is read in. No Shift-JIS file that the program read before changes meaning: only
// bytes that hold a character UTF-8 writes in three or four bytes, or that Shift-JIS cannot read, are UTF-8.
TEST(TextEncoding, DetectsTheEncodingOfAFile) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        std::size_t bom;
    };
    const Case cases[] = {
        {"ASCII only", "0001,Tanaka,,0312345678\r\n", TextEncoding::ShiftJis, 0},
        {"Shift-JIS kanji and kana", ShiftJis("0001,山田 太郎,ﾔﾏﾀﾞ ﾀﾛｳ,0312345678\r\n"), TextEncoding::ShiftJis, 0},
        // ﾅｶ is C5 B6 and ﾐｰ D0 B0: valid two-byte UTF-8 (Ŷ, а), yet a Shift-JIS reading.
        {"half-width kana pairs that are valid UTF-8", ShiftJis("0001,Naka,ﾅｶ\r\n0002,Mina,ﾐｰ\r\n"),
         TextEncoding::ShiftJis, 0},
        {"UTF-8 kanji", "0001,山田 太郎,,0312345678\r\n", TextEncoding::Utf8, 0},
        {"UTF-8 kana that are valid Shift-JIS too", "あい", TextEncoding::Utf8, 0},
        {"UTF-8 with only two-byte characters that Shift-JIS cannot read", "0001,\xC3\x97", TextEncoding::Utf8, 0},
        {"a UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "0001,a",
         TextEncoding::Utf8, 3},
        {"a byte-order mark before bytes that are not UTF-8", "\xEF\xBB\xBF\x96\xBC", TextEncoding::Utf8, 3},
        {"UTF-16 little-endian", Utf16Le(u"0001,a"), TextEncoding::Utf16LE, 2},
        {"UTF-16 big-endian", std::string("\xFE\xFF\x00\x61", 4), TextEncoding::Utf16BE, 2},
        {"an overlong UTF-8 form is Shift-JIS", "\xC0\xAF", TextEncoding::ShiftJis, 0},
        {"a UTF-8 surrogate is Shift-JIS", "\xED\xA0\x80", TextEncoding::ShiftJis, 0},
        {"a cut UTF-8 character is Shift-JIS", "\xE5\xB1", TextEncoding::ShiftJis, 0},
    };
    for (const Case& c : cases) {
        const DetectedEncoding detected = DetectEncoding(c.bytes);
        EXPECT_EQ(detected.encoding, c.encoding) << c.what;
        EXPECT_EQ(detected.bomLength, c.bom) << c.what;
    }
}

// The rare Shift-JIS text that is valid UTF-8 with a three-byte character: a level-2 kanji whose second byte
// is 0x80 to 0xBF followed by a lead byte from that range. 陟 (E8 A0) then ア (83 41) reads as U+8803 and A.
// Such bytes are read as UTF-8; a real file would need every character of it to line up that way.
TEST(TextEncoding, TheOneShapeOfShiftJisThatReadsAsUtf8) {
    const std::string bytes = ShiftJis("陟ア");
    ASSERT_EQ(bytes, "\xE8\xA0\x83\x41");
    EXPECT_EQ(DetectEncoding(bytes).encoding, TextEncoding::Utf8);
    // One more ordinary character and it is Shift-JIS again.
    EXPECT_EQ(DetectEncoding(ShiftJis("陟ア山田")).encoding, TextEncoding::ShiftJis);
}

TEST(TextEncoding, ShiftJisFromUtf8LeavesOutAndListsWhatItCannotHold) {
    const ShiftJisConversion conversion = ShiftJisFromUtf8("山田😀\nｶﾞ é〜\n");
    EXPECT_EQ(conversion.bytes, ShiftJis("山田\nｶﾞ 〜\n"));
    EXPECT_EQ(conversion.lostCount, 2u);
    const std::vector<LostCharacter> lost = {{1, "😀"}, {2, "é"}};
    EXPECT_EQ(conversion.lost, lost);

    const ShiftJisConversion capped = ShiftJisFromUtf8("😀😀😀", 2);
    EXPECT_EQ(capped.lostCount, 3u);
    EXPECT_EQ(capped.lost.size(), 2u);
}

TEST(TextEncoding, APhonebookInUtf8BecomesShiftJisAndAShiftJisOneStaysAsItIs) {
    std::string utf8 = "\xEF\xBB\xBF"
                       "0001,山田 太郎,ヤマダ,0312345678\r\n0002,スマイル😀,,0311112222\r\n";
    const PhonebookEncoding converted = MakePhonebookShiftJis(utf8);
    EXPECT_TRUE(converted.converted);
    EXPECT_EQ(converted.from, TextEncoding::Utf8);
    EXPECT_EQ(utf8, ShiftJis("0001,山田 太郎,ヤマダ,0312345678\r\n0002,スマイル,,0311112222\r\n"));
    ASSERT_EQ(converted.lost.size(), 1u);
    EXPECT_EQ(converted.lost[0], (LostCharacter{2, "😀"}));

    const std::string original = ShiftJis("0001,ﾅｶ,ﾅｶ\r\n0002,表示,ﾋｮｳｼﾞ\r\n");
    std::string sjis = original;
    EXPECT_FALSE(MakePhonebookShiftJis(sjis).converted);
    EXPECT_EQ(sjis, original);

    std::string utf16 = Utf16Le(u"0001,山田\r\n");
    EXPECT_TRUE(MakePhonebookShiftJis(utf16).converted);
    EXPECT_EQ(utf16, ShiftJis("0001,山田\r\n"));
}

TEST(TextEncoding, BytesAnEncodingDoesNotDefineAreLeftOutAndCounted) {
    const DecodedText sjis = Utf8FromCp932(std::string("a\x85\x40"
                                                       "b\x80",
                                                       5));
    EXPECT_EQ(sjis.utf8, "ab");
    EXPECT_EQ(sjis.badBytes, 3u);
    const DecodedText utf8 = CheckedUtf8("a\xE5\xB1"
                                         "b");
    EXPECT_EQ(utf8.utf8, "ab");
    EXPECT_EQ(utf8.badBytes, 2u);
    const DecodedText utf16 = Utf8FromUtf16(std::string("a\0\x00\xD8", 4), false); // a lone surrogate
    EXPECT_EQ(utf16.utf8, "a");
    EXPECT_EQ(utf16.badBytes, 2u);
}

} // namespace
