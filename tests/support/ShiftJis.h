#pragma once

#include <cstdlib>
#include <iconv.h>
#include <string>
#include <string_view>

// The Shift-JIS (code page 932) bytes of a UTF-8 text, so that tests can spell Japanese texts readably.
inline std::string ShiftJis(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::abort();
    }
    std::string in(utf8);
    std::string out(in.size() * 2 + 1, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        std::abort(); // a test text that code page 932 cannot hold
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}
