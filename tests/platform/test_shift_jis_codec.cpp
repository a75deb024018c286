#include "platform/ShiftJisCodec.h"

#include <gtest/gtest.h>

namespace {

using platform::ShiftJisCodec;

TEST(ShiftJisCodec, RoundTripsTheTerminalsCharacters) {
    // UTF-8 text and its code page 932 bytes: kana, the wave dash and full-width tilde, the yen sign's
    // full-width form, the minus sign, NEC row 13 and an IBM extension, half-width katakana.
    const std::pair<const char*, const char*> cases[] = {
        {"ABC 123", "ABC 123"}, {"山田", "\x8E\x52\x93\x63"}, {"ｱｲｳﾞ", "\xB1\xB2\xB3\xDE"},
        {"～", "\x81\x60"},     {"－", "\x81\x7C"},           {"￥", "\x81\x8F"},
        {"①", "\x87\x40"},      {"髙", "\xFB\xFC"},
    };
    for (const auto& [utf8, cp932] : cases) {
        EXPECT_EQ(ShiftJisCodec::FromUtf8(utf8).value_or("<none>"), cp932) << utf8;
        EXPECT_EQ(ShiftJisCodec::ToUtf8(cp932), utf8) << utf8;
    }
}

TEST(ShiftJisCodec, CharactersOutsideTheCodePageAreRefusedNotReplaced) {
    for (const char* text : {"😀", "한국어", "A\xC3\xA9"}) { // emoji, Hangul, é
        EXPECT_FALSE(ShiftJisCodec::FromUtf8(text).has_value()) << text;
    }
}

TEST(ShiftJisCodec, UndefinedBytesShowAsReplacementCharacters) {
    // A lead byte without its second byte at the end, and an unassigned pair: each becomes U+FFFD.
    EXPECT_EQ(ShiftJisCodec::ToUtf8("A\x81"), "A\xEF\xBF\xBD");
    EXPECT_EQ(ShiftJisCodec::ToUtf8("\x85\x40Z"), "\xEF\xBF\xBDZ");
    EXPECT_EQ(ShiftJisCodec::ToUtf8(std::string("\0B", 2)), std::string("\0B", 2));
    // A stray lead byte before a byte that cannot follow it: that byte still shows.
    EXPECT_EQ(ShiftJisCodec::ToUtf8("\x81 AB"), "\xEF\xBF\xBD AB");
    EXPECT_EQ(ShiftJisCodec::ToUtf8("\xE0\x31\xB1"), "\xEF\xBF\xBD"
                                                     "1\xEF\xBD\xB1"); // ?1ｱ
}

} // namespace
