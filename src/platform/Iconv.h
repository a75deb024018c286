#pragma once

#include <cerrno>
#include <cstddef>
#include <iconv.h>
#include <string>
#include <string_view>

namespace platform {

// One iconv conversion descriptor: opening one is costly and it keeps state, so callers keep one per
// direction and thread (thread_local). glibc's iconv; no Qt.
class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvConverter() {
        if (IsOpen()) {
            iconv_close(cd_);
        }
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts in into out. At an invalid or unconvertible sequence (or one cut off at the end) it calls
    // onBad(at, left, out), which may append what stands for it and returns how many bytes to skip; 0 gives
    // up. False when it gave up or the descriptor could not be opened.
    template <typename OnBad>
    bool Convert(std::string_view in, std::string& out, OnBad onBad) {
        out.clear();
        if (!IsOpen()) {
            return false;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL (a sequence cut at the end): one bad character.
            const std::size_t skip = onBad(static_cast<const char*>(src), srcLeft, out);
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

} // namespace platform
