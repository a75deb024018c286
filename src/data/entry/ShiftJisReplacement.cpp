#include "data/entry/ShiftJisReplacement.h"

#include "data/entry/Utf8.h"
#include "platform/ShiftJisCodec.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

struct Replacement {
    char32_t from;
    const char* to; // UTF-8
};

// Variants of characters used in names that code page 932 does not have, and the form Japanese writes them in
// wherever only that code page is at hand (the terminal, mail of old, the forms of offices). Most come with
// JIS X 0213 (2004) and the 常用漢字 of 2010; the last three are the family names' 𠮷 (吉 with 土 on top,
// tsuchi-yoshi), 𡈽 (土 with a dot) and 𣘺 (橋 with its 喬 written 高). Sorted by code point. The CJK compatibility
// ideographs (U+F900 to U+FAFF) need no line: their canonical forms are the usual ones.
constexpr Replacement kNameVariants[] = {
    {U'\u4FE0', "侠"},     // 俠
    {U'\u525D', "剥"},     // 剝
    {U'\u537D', "即"},     // 卽
    {U'\u5653', "嘘"},     // 噓
    {U'\u56CA', "嚢"},     // 囊
    {U'\u5861', "填"},     // 塡
    {U'\u59F8', "妍"},     // 姸
    {U'\u5C5B', "屏"},     // 屛
    {U'\u5E77', "并"},     // 幷
    {U'\u5F65', "彦"},     // 彥
    {U'\u6451', "掴"},     // 摑
    {U'\u63ED', "掲"},     // 揭
    {U'\u6EAB', "温"},     // 溫
    {U'\u7626', "痩"},     // 瘦
    {U'\u784F', "研"},     // 硏
    {U'\u79B1', "祷"},     // 禱
    {U'\u7E61', "繍"},     // 繡
    {U'\u840A', "莱"},     // 萊
    {U'\u8523', "蒋"},     // 蔣
    {U'\u87EC', "蝉"},     // 蟬
    {U'\u91AC', "醤"},     // 醬
    {U'\u9830', "頬"},     // 頰
    {U'\u985A', "顛"},     // 顚
    {U'\u9A52', "騨"},     // 驒
    {U'\u9DD7', "鴎"},     // 鷗
    {U'\u9EB4', "麹"},     // 麴
    {U'\U00020B9F', "叱"}, // 𠮟
    {U'\U00020BB7', "吉"}, // 𠮷
    {U'\U0002123D', "土"}, // 𡈽
    {U'\U0002363A', "橋"}, // 𣘺
};

// Latin letters with no mark to take off, spelled as ASCII writes them.
constexpr Replacement kLatinLetters[] = {
    {U'\u00C6', "AE"}, {U'\u00D0', "D"},  {U'\u00D8', "O"},  {U'\u00DE', "Th"}, {U'\u00DF', "ss"}, {U'\u00E6', "ae"},
    {U'\u00F0', "d"},  {U'\u00F8', "o"},  {U'\u00FE', "th"}, {U'\u0110', "D"},  {U'\u0111', "d"},  {U'\u0126', "H"},
    {U'\u0127', "h"},  {U'\u0131', "i"},  {U'\u0141', "L"},  {U'\u0142', "l"},  {U'\u014A', "NG"}, {U'\u014B', "ng"},
    {U'\u0152', "OE"}, {U'\u0153', "oe"}, {U'\u0166', "T"},  {U'\u0167', "t"},  {U'\u0180', "b"},  {U'\u0192', "f"},
    {U'\u01E4', "G"},  {U'\u01E5', "g"},  {U'\u1E9E', "SS"},
};

const char* Lookup(const Replacement* begin, const Replacement* end, char32_t c) {
    const Replacement* found =
        std::lower_bound(begin, end, c, [](const Replacement& r, char32_t value) { return r.from < value; });
    return found != end && found->from == c ? found->to : nullptr;
}

// The code point of the UTF-8 character that starts the text, and its length; U+FFFD and 1 for a bad byte.
char32_t DecodeFirst(std::string_view utf8, std::size_t& length) {
    length = 0;
    return DecodeUtf8At(utf8, length);
}

// The compatibility decomposition of one character without its combining marks (the kana sound marks kept
// as ゛ ゜), each part that code page 932 cannot hold spelled by kLatinLetters: nothing when a part stays that
// it cannot hold, or when the decomposition changes nothing.
std::optional<std::string> PlainForm(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    UChar source[2];
    int32_t sourceLength = 0;
    UBool error = false;
    U16_APPEND(source, sourceLength, 2, static_cast<UChar32>(c), error);
    UChar decomposed[32];
    const int32_t length = unorm2_normalize(nfkd, source, sourceLength, decomposed, 32, &status);
    if (U_FAILURE(status) || error) {
        return std::nullopt;
    }
    std::string plain;
    for (int32_t i = 0; i < length;) {
        UChar32 part = 0;
        U16_NEXT(decomposed, i, length, part);
        if (part == 0x3099 || part == 0x309A) {
            part += 2; // ゛ ゜
        } else if (u_charType(part) == U_NON_SPACING_MARK || u_charType(part) == U_ENCLOSING_MARK) {
            continue;
        }
        std::string each;
        AppendUtf8(static_cast<char32_t>(part), each);
        if (!platform::ShiftJisCodec::FromUtf8(each)) {
            const char* spelled = Lookup(std::begin(kLatinLetters), std::end(kLatinLetters), part);
            if (!spelled) {
                return std::nullopt;
            }
            each = spelled;
        }
        plain += each;
    }
    if (plain.empty() || length == 0) {
        return std::nullopt;
    }
    return plain;
}

// What stands for a character that code page 932 cannot hold (UTF-8 of characters it holds); empty: nothing.
std::string FindReplacement(char32_t c) {
    if (const char* variant = Lookup(std::begin(kNameVariants), std::end(kNameVariants), c)) {
        return variant;
    }
    if (const char* spelled = Lookup(std::begin(kLatinLetters), std::end(kLatinLetters), c)) {
        return spelled;
    }
    return PlainForm(c).value_or(std::string());
}

// The same, remembered: a file of many names meets the same few characters again and again.
const std::string& ReplacementOf(char32_t c) {
    thread_local std::unordered_map<char32_t, std::string> known;
    if (known.size() > 4096) {
        known.clear();
    }
    auto found = known.find(c);
    if (found == known.end()) {
        found = known.emplace(c, FindReplacement(c)).first;
    }
    return found->second;
}

// The text with each run of a letter and its combining marks composed where Unicode has one character for it
// (e + U+0301 -> é, か + U+3099 -> が), as macOS and some phones write names decomposed. Characters outside such
// runs stay exactly as they are: composing them would turn a compatibility ideograph that code page 932 holds
// into another one.
std::string ComposedMarks(std::string_view utf8) {
    const auto isMark = [](char32_t c) {
        return u_getCombiningClass(static_cast<UChar32>(c)) != 0 || c == 0x3099 || c == 0x309A;
    };
    std::string out;
    std::size_t pos = 0;
    std::size_t runStart = 0; // where the run of the last base character began
    bool marks = false;
    const auto flush = [&](std::size_t end) {
        const std::string_view run = utf8.substr(runStart, end - runStart);
        if (!marks) {
            out.append(run);
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
        UChar source[64];
        int32_t sourceLength = 0;
        u_strFromUTF8(source, 64, &sourceLength, run.data(), static_cast<int32_t>(run.size()), &status);
        UChar composed[64];
        const int32_t length =
            U_SUCCESS(status) ? unorm2_normalize(nfc, source, sourceLength, composed, 64, &status) : 0;
        char bytes[256];
        int32_t byteLength = 0;
        if (U_SUCCESS(status)) {
            u_strToUTF8(bytes, 256, &byteLength, composed, length, &status);
        }
        out.append(U_SUCCESS(status) ? std::string_view(bytes, static_cast<std::size_t>(byteLength)) : run);
    };
    while (pos < utf8.size()) {
        std::size_t length = 0;
        const char32_t c = DecodeFirst(utf8.substr(pos), length);
        if (!isMark(c) || pos - runStart > 48) { // a run too long to compose is left as it is
            flush(pos);
            runStart = pos;
            marks = false;
        } else {
            marks = true;
        }
        pos += length;
    }
    flush(pos);
    return out;
}

bool HasCombiningMark(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t length = 0;
        const char32_t c = DecodeFirst(utf8.substr(pos), length);
        if (c >= 0x300 && (u_getCombiningClass(static_cast<UChar32>(c)) != 0 || c == 0x3099 || c == 0x309A)) {
            return true;
        }
        pos += length;
    }
    return false;
}

} // namespace

ShiftJisFit FitToShiftJis(std::string_view utf8) {
    ShiftJisFit fit;
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        fit.bytes = std::string(utf8);
        return fit;
    }
    std::string composed;
    if (HasCombiningMark(utf8)) {
        composed = ComposedMarks(utf8);
        utf8 = composed;
    }
    // Character by character, each one's form remembered: iconv would convert what follows a character it
    // cannot hold again after each one, which makes a name of many such characters cost its length squared.
    thread_local std::unordered_map<char32_t, std::optional<std::string>> shiftJis;
    if (shiftJis.size() > 8192) {
        shiftJis.clear();
    }
    std::unordered_set<char32_t> seen;
    fit.bytes.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            fit.bytes += utf8[pos++];
            continue;
        }
        std::size_t length = 0;
        const char32_t c = DecodeFirst(utf8.substr(pos), length);
        const std::string_view character = utf8.substr(pos, length);
        pos += length;
        auto known = shiftJis.find(c);
        if (known == shiftJis.end()) {
            known = shiftJis.emplace(c, platform::ShiftJisCodec::FromUtf8(character)).first;
        }
        if (known->second) {
            fit.bytes += *known->second;
            continue;
        }
        const std::string& replacement = ReplacementOf(c);
        // Every part of a replacement is one that code page 932 holds.
        fit.bytes += platform::ShiftJisCodec::FromUtf8(replacement).value_or(std::string());
        if (seen.insert(c).second) {
            fit.changes.push_back({std::string(character), replacement});
        }
    }
    return fit;
}

std::string CharacterWithCodePoint(std::string_view utf8Character) {
    std::size_t length = 0;
    const char32_t c = utf8Character.empty() ? 0xFFFD : DecodeFirst(utf8Character, length);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c < 0x20 || c == 0x7F) {
        return code; // a line break or another control character shows as nothing
    }
    return std::string(utf8Character.substr(0, length)) + " (" + code + ")";
}

std::string ChangesText(const std::vector<CharacterChange>& changes) {
    constexpr std::size_t kListed = 10;
    std::string text;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const CharacterChange& change = changes[i];
        if (!text.empty()) {
            text += ", ";
        }
        if (i == kListed) {
            text += "\xE2\x80\xA6"; // …
            break;
        }
        text += CharacterWithCodePoint(change.from);
        if (!change.to.empty()) {
            text += " \xE2\x86\x92 " + change.to; // →
        }
    }
    return text;
}
