#include "data/contacts/ContactCharset.h"

#include "data/contacts/AsciiCase.h"
#include "data/entry/ShiftJis.h"
#include "data/entry/Utf8.h"
#include "platform/Iconv.h"

#include <algorithm>
#include <bitset>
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
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool IsAsciiLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Calls each(previous, current, next) for the code points of valid UTF-8 text (0 before the first and after
// the last), without holding them all: a file of many megabytes is walked as it is.
template <typename Each>
void ForEachCodePoint(std::string_view utf8, Each each) {
    const auto decode = [utf8](std::size_t& pos) { return DecodeUtf8At(utf8, pos); };
    std::size_t pos = 0;
    char32_t previous = 0;
    bool more = !utf8.empty();
    char32_t current = more ? decode(pos) : 0;
    while (more) {
        more = pos < utf8.size();
        const char32_t next = more ? decode(pos) : 0;
        each(previous, current, next);
        previous = current;
        current = next;
    }
}

// How many accented Latin letters stand beside an ASCII letter (or another of them) in the text as UTF-8.
std::size_t LatinLettersInWords(std::string_view utf8) {
    const auto latin = [](char32_t c) { return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7; };
    const auto letter = [&latin](char32_t c) { return IsAsciiLetter(c) || latin(c); };
    std::size_t count = 0;
    ForEachCodePoint(utf8, [&](char32_t previous, char32_t c, char32_t next) {
        count += latin(c) && (letter(previous) || letter(next)) ? 1 : 0;
    });
    return count;
}

// How many runs of half-width katakana stand on their own (touching no ASCII letter) in the bytes as code
// page 932: a reading is such a run, a misread é (ﾃｩ in Josﾃｩ) is not.
std::size_t KatakanaRunsOnTheirOwn(std::string_view cp932) {
    const auto kana = [](unsigned char b) { return b >= 0xA1 && b <= 0xDF; };
    std::size_t count = 0;
    bool letterBefore = false; // the character before the run in progress is an ASCII letter
    bool inRun = false;
    for (std::size_t pos = 0; pos < cp932.size();) {
        const std::size_t length = CharLengthAt(cp932, pos);
        const auto b = static_cast<unsigned char>(cp932[pos]);
        const bool isKana = length == 1 && kana(b);
        const bool isLetter = length == 1 && IsAsciiLetter(b);
        if (isKana && !inRun) {
            inRun = true;
        } else if (!isKana && inRun) {
            inRun = false;
            count += letterBefore || isLetter ? 0 : 1;
        }
        if (!inRun) {
            letterBefore = isLetter;
        }
        pos += length;
    }
    if (inRun && !letterBefore) {
        ++count;
    }
    return count;
}

// True when every byte beyond ASCII is a Latin-1 letter beside an ASCII letter, as a Western program writes
// a name with an accent.
bool LooksLikeLatin1(std::string_view bytes) {
    const auto letter = [bytes](std::size_t at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    };
    bool any = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            continue;
        }
        const bool beside = (i > 0 && letter(i - 1)) || (i + 1 < bytes.size() && letter(i + 1));
        if (b < 0xC0 || b == 0xD7 || b == 0xF7 || !beside) {
            return false;
        }
        any = true;
    }
    return any;
}

// Which byte sequences code page 932 defines, as the program's converter reads them: each sequence asked once,
// so that a file of megabytes is judged in one walk over its bytes (the converter, given a whole file of
// half-width katakana, spends seconds on it).
class Cp932Table {
public:
    static const Cp932Table& Get() {
        static const Cp932Table table;
        return table;
    }
    // The length of the defined character at pos, or 0 when the bytes there are none.
    std::size_t DefinedAt(std::string_view bytes, std::size_t pos) const {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (!IsDBCSLeadByte(lead)) {
            return single_[lead] ? 1 : 0;
        }
        if (pos + 1 >= bytes.size()) {
            return 0;
        }
        return pairs_[static_cast<std::size_t>(lead) << 8 | static_cast<unsigned char>(bytes[pos + 1])] ? 2 : 0;
    }

private:
    Cp932Table() {
        for (int b = 0; b < 256; ++b) {
            single_[static_cast<std::size_t>(b)] = b < 0x80 || (!IsDBCSLeadByte(static_cast<std::uint8_t>(b)) &&
                                                                IsValidCp932(std::string(1, static_cast<char>(b))));
            if (!IsDBCSLeadByte(static_cast<std::uint8_t>(b))) {
                continue;
            }
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const std::string pair{static_cast<char>(b), static_cast<char>(trail)};
                pairs_[static_cast<std::size_t>(b) << 8 | static_cast<std::size_t>(trail)] = IsValidCp932(pair);
            }
        }
    }

    std::bitset<256> single_;
    std::bitset<65536> pairs_;
};

// The bytes that code page 932 does not define, counted as Utf8FromCp932 leaves them out.
std::size_t BadCp932Bytes(std::string_view bytes, bool stopAtFirst) {
    const Cp932Table& table = Cp932Table::Get();
    std::size_t bad = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (const std::size_t length = table.DefinedAt(bytes, pos)) {
            pos += length;
            continue;
        }
        if (stopAtFirst) {
            return 1;
        }
        const auto next = pos + 1 < bytes.size() ? static_cast<unsigned char>(bytes[pos + 1]) : 0;
        const std::size_t skip = IsDBCSLeadByte(bytes[pos]) && next >= 0x40 && next <= 0xFC && next != 0x7F ? 2 : 1;
        bad += skip;
        pos += skip;
    }
    return bad;
}

// The bytes that UTF-8 does not define, counted as CheckedUtf8 leaves them out, a piece at a time.
std::size_t BadUtf8Bytes(std::string_view bytes) {
    constexpr std::size_t kPiece = 64 * 1024;
    std::size_t bad = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = std::min(start + kPiece, bytes.size());
        while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) {
            ++end; // never inside a character
        }
        bad += CheckedUtf8(bytes.substr(start, end - start)).badBytes;
        start = end;
    }
    return bad;
}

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
    case ContactCharset::Utf8: {
        DecodedText text = CheckedUtf8(bytes);
        text.badBytes += RemoveReplacementCharacters(text.utf8); // what an earlier decoder could not read
        return text;
    }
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
        DecodedText text;
        text.utf8 = Utf8FromUtf16Marked(bytes.substr(bom), big);
        text.badBytes = RemoveReplacementCharacters(text.utf8);
        return text;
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

CharsetGuess GuessCharset(std::string_view bytes) {
    const Utf8Shape shape = ExamineUtf8(bytes);
    if (!shape.multiByte && shape.valid) {
        return {ContactCharset::Utf8, false}; // ASCII
    }
    const bool cp932 = BadCp932Bytes(bytes, true) == 0;
    if (shape.valid && !cp932) {
        return {ContactCharset::Utf8, false};
    }
    if (cp932 && !shape.valid) {
        // Latin-1 can be valid code page 932 too (caf\xE9s is a kanji after caf): accented letters between ASCII
        // letters are Latin-1, unless half-width katakana stand on their own as a reading does (ﾊﾅ would be ÈÅ).
        const bool latin1 = LooksLikeLatin1(bytes);
        if (latin1 && KatakanaRunsOnTheirOwn(bytes) == 0) {
            return {ContactCharset::Windows1252, true};
        }
        return {ContactCharset::ShiftJis, latin1};
    }
    if (shape.valid) {
        if (shape.longSequence) {
            return {ContactCharset::Utf8, false};
        }
        const bool utf8 = LatinLettersInWords(bytes) > KatakanaRunsOnTheirOwn(bytes);
        return {utf8 ? ContactCharset::Utf8 : ContactCharset::ShiftJis, true};
    }
    if (LooksLikeLatin1(bytes)) {
        return {ContactCharset::Windows1252, true};
    }
    const bool utf8 = BadUtf8Bytes(bytes) < BadCp932Bytes(bytes, false);
    return {utf8 ? ContactCharset::Utf8 : ContactCharset::ShiftJis, true};
}

const char* CharsetName(ContactCharset charset) {
    switch (charset) {
    case ContactCharset::Utf8:
        return "UTF-8";
    case ContactCharset::ShiftJis:
        return "Shift-JIS";
    case ContactCharset::Iso2022Jp:
        return "ISO-2022-JP";
    case ContactCharset::EucJp:
        return "EUC-JP";
    case ContactCharset::Utf16:
        return "UTF-16";
    case ContactCharset::Latin1:
        return "ISO-8859-1";
    case ContactCharset::Windows1252:
        return "Windows-1252";
    }
    return "";
}

std::string Utf8FromUtf16Marked(std::string_view bytes, bool bigEndian) {
    thread_local platform::IconvConverter little("UTF-8", "UTF-16LE");
    thread_local platform::IconvConverter big("UTF-8", "UTF-16BE");
    platform::IconvConverter& converter = bigEndian ? big : little;
    std::string text;
    converter.Convert(bytes, text, [](const char*, std::size_t left, std::string& out) -> std::size_t {
        out += kReplacement;
        return std::min<std::size_t>(left, 2); // a lone surrogate, or a last odd byte
    });
    return text;
}

std::size_t RemoveReplacementCharacters(std::string& utf8) {
    if (utf8.find(kReplacement) == std::string::npos) {
        return 0;
    }
    std::size_t count = 0;
    std::size_t kept = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (std::string_view(utf8).substr(pos, kReplacement.size()) == kReplacement) {
            ++count;
            pos += kReplacement.size();
        } else {
            utf8[kept++] = utf8[pos++];
        }
    }
    utf8.resize(kept);
    return count;
}

std::string_view WithoutIncompleteEnd(std::string_view bytes, ContactCharset charset) {
    if (charset == ContactCharset::Utf8) {
        for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
            const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
            if ((byte & 0xC0) != 0x80) {
                const std::size_t length = Utf8SequenceLength(byte);
                return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
            }
        }
    } else if (charset == ContactCharset::ShiftJis) {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const std::size_t length = CharLengthAt(bytes, pos);
            if (length == 1 && IsDBCSLeadByte(bytes[pos]) && pos + 1 == bytes.size()) {
                return bytes.substr(0, pos);
            }
            pos += length;
        }
    }
    return bytes;
}

std::size_t UndefinedBytes(std::string_view bytes, ContactCharset charset) {
    return charset == ContactCharset::ShiftJis ? BadCp932Bytes(bytes, false) : DecodeCharset(bytes, charset).badBytes;
}
