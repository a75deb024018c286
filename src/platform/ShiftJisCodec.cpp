#include "platform/ShiftJisCodec.h"

#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// One conversion descriptor per direction and thread: iconv_open is costly and a descriptor keeps state.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; on an invalid or unconvertible sequence calls onBad(out) and skips badLength(in) bytes,
    // or gives up when onBad is empty. Returns false when it gave up.
    template <typename OnBad>
    bool Convert(std::string_view in, std::string& out, OnBad onBad) {
        out.clear();
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            return false;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL (a sequence cut at the end): one bad character.
            std::size_t skip = onBad(src, srcLeft, out);
            if (skip == 0) {
                return false;
            }
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t cd_;
};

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
    thread_local Converter converter("UTF-8", "CP932");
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
    thread_local Converter converter("CP932", "UTF-8");
    std::string out;
    if (!converter.Convert(utf8, out, [](const char*, std::size_t, std::string&) -> std::size_t { return 0; })) {
        return std::nullopt;
    }
    return out;
}

} // namespace platform
