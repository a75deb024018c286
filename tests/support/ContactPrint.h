#pragma once

#include "data/contacts/ContactEntry.h"
#include "data/entry/PhoneEntry.h"

#include <iconv.h>

#include <ostream>
#include <string>
#include <string_view>

// Entries and warnings of the contacts import in failure messages as readable text (UTF-8).
inline std::string Utf8OfShiftJis(std::string_view cp932) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string in(cp932);
    std::string out(in.size() * 3 + 1, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = cd != reinterpret_cast<iconv_t>(-1) &&
                    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        iconv_close(cd);
    }
    out.resize(out.size() - outLeft);
    return ok ? out : "(not Shift-JIS) " + std::string(cp932);
}

inline void PrintTo(const PhoneEntry& e, std::ostream* os) {
    *os << '{' << e.memoryNumber << " \"" << Utf8OfShiftJis(e.name) << "\" \"" << Utf8OfShiftJis(e.reading) << "\" "
        << e.phone1 << ' ' << e.phone2 << ' ' << e.phone3 << " g" << e.group << '}';
}

inline void PrintTo(const ContactWarning& w, std::ostream* os) {
    *os << "{kind " << static_cast<int>(w.kind) << " \"" << w.detail << '"';
    if (!w.converted.empty()) {
        *os << " -> \"" << w.converted << '"';
    }
    *os << '}';
}
