#include "platform/ShiftJisCodec.h"

#include "platform/Iconv.h"

namespace platform {

namespace {

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string ShiftJisCodec::ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) {
        return std::string(cp932);
    }
    thread_local IconvConverter converter("UTF-8", "CP932");
    std::string out;
    converter.Convert(cp932, out, [](const char* at, std::size_t left, std::string& o) -> std::size_t {
        o += "\xEF\xBF\xBD"; // U+FFFD
        // A lead byte takes its second byte with it when that can be a second byte at all; an ASCII
        // character or a control byte after a stray lead byte still shows.
        auto byte = [at](std::size_t i) { return static_cast<unsigned char>(at[i]); };
        bool lead = (byte(0) >= 0x81 && byte(0) <= 0x9F) || (byte(0) >= 0xE0 && byte(0) <= 0xFC);
        bool trail = left >= 2 && byte(1) >= 0x40 && byte(1) <= 0xFC && byte(1) != 0x7F;
        return (lead && trail) ? 2 : 1;
    });
    return out;
}

std::optional<std::string> ShiftJisCodec::FromUtf8(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    thread_local IconvConverter converter("CP932", "UTF-8");
    std::string out;
    if (!converter.Convert(utf8, out, [](const char*, std::size_t, std::string&) -> std::size_t { return 0; })) {
        return std::nullopt;
    }
    return out;
}

} // namespace platform
