#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Conversion between code page 932 (Shift-JIS as Windows writes it) and UTF-8, through glibc's iconv
// "CP932": unlike "SHIFT_JIS" it takes ～ and the NEC and IBM rows, and it keeps 〜 ¥ − as the bytes the
// terminal uses. The widget and clipboard boundary calls it, and the readings made from names and from
// full-width kana. Safe on any thread.
class ShiftJisCodec {
public:
    // The UTF-8 text of Shift-JIS bytes. A byte sequence that code page 932 does not define becomes U+FFFD,
    // so text from a file or the terminal always shows.
    static std::string ToUtf8(std::string_view cp932);
    // The Shift-JIS bytes of UTF-8 text, or nothing when a character has no code page 932 form: such a
    // character is never replaced by another one.
    static std::optional<std::string> FromUtf8(std::string_view utf8);
};

} // namespace platform
