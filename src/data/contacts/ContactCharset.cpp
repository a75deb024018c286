#include "data/contacts/ContactCharset.h"

#include "data/contacts/AsciiCase.h"
#include "platform/Iconv.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool NameIs(std::string_view name, std::initializer_list<std::string_view> spellings) {
    return std::any_of(spellings.begin(), spellings.end(),
                       [name](std::string_view spelling) { return EqualsIgnoringCase(name, spelling); });
}

DecodedText DecodeWith(platform::IconvConverter& converter, std::string_view bytes) {
    DecodedText text;
    converter.Convert(bytes, text.utf8, [&text](const char*, std::size_t, std::string&) -> std::size_t {
        ++text.badBytes;
        return 1;
    });
    return text;
}

constexpr char kEscape = 0x1B;

} // namespace

std::optional<ContactCharset> ContactCharsetNamed(std::string_view name) {
    if (NameIs(name, {"UTF-8", "UTF8", "US-ASCII", "ASCII"})) {
        return ContactCharset::Utf8;
    }
    if (NameIs(name, {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "X-SJIS", "CP932", "MS932", "WINDOWS-31J", "CSSHIFTJIS",
                      "X-MS-CP932", "SHIFTJIS"})) {
        return ContactCharset::ShiftJis;
    }
    if (NameIs(name, {"ISO-2022-JP", "CSISO2022JP", "ISO2022JP", "JIS"})) {
        return ContactCharset::Iso2022Jp;
    }
    if (NameIs(name, {"EUC-JP", "EUCJP", "X-EUC-JP"})) {
        return ContactCharset::EucJp;
    }
    if (NameIs(name, {"UTF-16", "UTF16"})) {
        return ContactCharset::Utf16;
    }
    if (NameIs(name, {"ISO-8859-1", "ISO8859-1", "LATIN1"})) {
        return ContactCharset::Latin1;
    }
    if (NameIs(name, {"WINDOWS-1252", "CP1252"})) {
        return ContactCharset::Windows1252;
    }
    return std::nullopt;
}

std::string ShiftJisFromIso2022Jp(std::string_view bytes, std::size_t& badBytes) {
    enum class Set { Ascii, Jis0208, Katakana, Unknown };
    Set set = Set::Ascii;
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        if (byte == kEscape) {
            const std::string_view rest = bytes.substr(pos + 1);
            struct Designation {
                std::string_view sequence;
                Set set;
            };
            static constexpr Designation kDesignations[] = {
                {"(B", Set::Ascii},    {"(J", Set::Ascii},    {"$B", Set::Jis0208},  {"$@", Set::Jis0208},
                {"(I", Set::Katakana}, {"$(D", Set::Unknown}, {"$(O", Set::Unknown}, {"$(Q", Set::Unknown},
            }; // JIS X 0212 and 0213 have no place in code page 932
            std::size_t length = 0;
            for (const Designation& designation : kDesignations) {
                if (rest.starts_with(designation.sequence)) {
                    set = designation.set;
                    length = designation.sequence.size();
                    break;
                }
            }
            if (length == 0) {
                ++badBytes;
                ++pos;
            } else {
                pos += 1 + length;
            }
            continue;
        }
        if (byte == '\r' || byte == '\n') {
            set = Set::Ascii; // each line starts in ASCII
        }
        if (byte >= 0x80 || set == Set::Unknown) {
            ++badBytes;
            ++pos;
            continue;
        }
        if (set == Set::Ascii || byte < 0x21 || byte > 0x7E) {
            out += static_cast<char>(byte);
            ++pos;
            continue;
        }
        if (set == Set::Katakana) {
            if (byte <= 0x5F) {
                out += static_cast<char>(byte + 0x80);
            } else {
                ++badBytes;
            }
            ++pos;
            continue;
        }
        const unsigned j1 = byte;
        const unsigned j2 = pos + 1 < bytes.size() ? static_cast<unsigned char>(bytes[pos + 1]) : 0;
        if (j2 < 0x21 || j2 > 0x7E) {
            ++badBytes;
            ++pos;
            continue;
        }
        // JIS row and cell to Shift-JIS's lead and second byte.
        const unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
        const unsigned s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
        out += static_cast<char>(s1);
        out += static_cast<char>(s2);
        pos += 2;
    }
    return out;
}

DecodedText DecodeCharset(std::string_view bytes, ContactCharset charset) {
    switch (charset) {
    case ContactCharset::Utf8:
        return CheckedUtf8(bytes);
    case ContactCharset::ShiftJis:
        return Utf8FromCp932(bytes);
    case ContactCharset::Iso2022Jp: {
        std::size_t bad = 0;
        DecodedText text = Utf8FromCp932(ShiftJisFromIso2022Jp(bytes, bad));
        text.badBytes += bad;
        return text;
    }
    case ContactCharset::EucJp: {
        thread_local platform::IconvConverter converter("UTF-8", "EUC-JP-MS");
        return DecodeWith(converter, bytes);
    }
    case ContactCharset::Utf16: {
        const bool big = !bytes.starts_with("\xFF\xFE");
        const std::size_t bom = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ? 2 : 0;
        return Utf8FromUtf16(bytes.substr(bom), big);
    }
    case ContactCharset::Latin1: {
        thread_local platform::IconvConverter converter("UTF-8", "ISO-8859-1");
        return DecodeWith(converter, bytes);
    }
    case ContactCharset::Windows1252: {
        thread_local platform::IconvConverter converter("UTF-8", "WINDOWS-1252");
        return DecodeWith(converter, bytes);
    }
    }
    return CheckedUtf8(bytes);
}
