#include "data/entry/HalfWidthKana.h"

#include "data/entry/FieldRules.h"
#include "data/entry/ShiftJis.h"
#include "data/entry/Utf8.h"
#include "platform/ShiftJisCodec.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char32_t kVoiced = 0xFF9E;     // ﾞ
constexpr char32_t kSemiVoiced = 0xFF9F; // ﾟ

// The half-width forms of the full-width katakana ァ (U+30A1) to ヺ (U+30FA), in code order.
constexpr std::u32string_view kKatakana[] = {
    U"ｧ",  U"ｱ",  U"ｨ", U"ｲ",  U"ｩ",  U"ｳ",  U"ｪ",  U"ｴ",  U"ｫ",  U"ｵ",  // ァ ア ィ イ ゥ ウ ェ エ ォ オ
    U"ｶ",  U"ｶﾞ", U"ｷ", U"ｷﾞ", U"ｸ",  U"ｸﾞ", U"ｹ",  U"ｹﾞ", U"ｺ",  U"ｺﾞ", // カ ガ キ ギ ク グ ケ ゲ コ ゴ
    U"ｻ",  U"ｻﾞ", U"ｼ", U"ｼﾞ", U"ｽ",  U"ｽﾞ", U"ｾ",  U"ｾﾞ", U"ｿ",  U"ｿﾞ", // サ ザ シ ジ ス ズ セ ゼ ソ ゾ
    U"ﾀ",  U"ﾀﾞ", U"ﾁ", U"ﾁﾞ", U"ｯ",  U"ﾂ",  U"ﾂﾞ", U"ﾃ",  U"ﾃﾞ", U"ﾄ",  // タ ダ チ ヂ ッ ツ ヅ テ デ ト
    U"ﾄﾞ", U"ﾅ",  U"ﾆ", U"ﾇ",  U"ﾈ",  U"ﾉ",  U"ﾊ",  U"ﾊﾞ", U"ﾊﾟ", U"ﾋ",  // ド ナ ニ ヌ ネ ノ ハ バ パ ヒ
    U"ﾋﾞ", U"ﾋﾟ", U"ﾌ", U"ﾌﾞ", U"ﾌﾟ", U"ﾍ",  U"ﾍﾞ", U"ﾍﾟ", U"ﾎ",  U"ﾎﾞ", // ビ ピ フ ブ プ ヘ ベ ペ ホ ボ
    U"ﾎﾟ", U"ﾏ",  U"ﾐ", U"ﾑ",  U"ﾒ",  U"ﾓ",  U"ｬ",  U"ﾔ",  U"ｭ",  U"ﾕ",  // ポ マ ミ ム メ モ ャ ヤ ュ ユ
    U"ｮ",  U"ﾖ",  U"ﾗ", U"ﾘ",  U"ﾙ",  U"ﾚ",  U"ﾛ",  U"ﾜ",  U"ﾜ",  U"ｲ",  // ョ ヨ ラ リ ル レ ロ ヮ ワ ヰ
    U"ｴ",  U"ｦ",  U"ﾝ", U"ｳﾞ", U"ｶ",  U"ｹ",  U"ﾜﾞ", U"ｲﾞ", U"ｴﾞ", U"ｦﾞ", // ヱ ヲ ン ヴ ヵ ヶ ヷ ヸ ヹ ヺ
};
constexpr char32_t kFirstKatakana = 0x30A1;
static_assert(std::size(kKatakana) == 0x30FA - kFirstKatakana + 1);

// The half-width form of one character, or an empty view when the scope has none for it.
std::u32string_view HalfWidthOf(char32_t c, HalfWidthScope scope, char32_t& ascii) {
    if (c >= 0x3041 && c <= 0x3096) {
        c += 0x60; // hiragana: the katakana of the same sound
    }
    if (c >= kFirstKatakana && c < kFirstKatakana + std::size(kKatakana)) {
        return kKatakana[c - kFirstKatakana];
    }
    switch (c) {
    case 0x3000:
        return U" ";
    case 0x3001:
        return U"､";
    case 0x3002:
        return U"｡";
    case 0x300C:
        return U"｢";
    case 0x300D:
        return U"｣";
    case 0x30FB:
        return U"･";
    case 0x30FC:
        return U"ｰ";
    case 0x3099: // combining
    case 0x309B:
        return U"ﾞ";
    case 0x309A: // combining
    case 0x309C:
        return U"ﾟ";
    default:
        break;
    }
    if (scope == HalfWidthScope::KanaAndAscii && c >= 0xFF01 && c <= 0xFF5E) {
        ascii = c - 0xFF01 + U'!';
        return {&ascii, 1};
    }
    return {};
}

// The single Shift-JIS byte of an ASCII or half-width katakana character; 0 for any other character.
unsigned char SingleByteOf(char32_t c) {
    if (c >= 0x20 && c < 0x7F) {
        return static_cast<unsigned char>(c);
    }
    if (c >= 0xFF61 && c <= 0xFF9F) {
        return static_cast<unsigned char>(c - 0xFF61 + 0xA1);
    }
    return 0;
}

// The half-width bytes of the double-byte characters whose lead byte is 0x81 to 0x83 (where code page 932
// keeps its kana, marks and the full-width space), made once from the table above through the codec.
class ShiftJisKanaTable {
public:
    ShiftJisKanaTable() {
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::string utf8 = platform::ShiftJisCodec::ToUtf8(std::string_view(bytes, 2));
                std::size_t pos = 0;
                const char32_t c = utf8.empty() ? 0 : DecodeUtf8At(utf8, pos);
                char32_t ascii = 0;
                std::string half;
                for (char32_t h : HalfWidthOf(c, HalfWidthScope::Kana, ascii)) {
                    half += static_cast<char>(SingleByteOf(h));
                }
                forms_[Index(bytes[0], bytes[1])] = half;
            }
        }
    }
    // The half-width bytes of the character, empty when it has no half-width form here.
    const std::string& Of(char lead, char trail) const {
        static const std::string none;
        const auto l = static_cast<unsigned char>(lead);
        return l >= kFirstLead && l <= kLastLead ? forms_[Index(lead, trail)] : none;
    }

private:
    static constexpr unsigned kFirstLead = 0x81;
    static constexpr unsigned kLastLead = 0x83;
    static std::size_t Index(char lead, char trail) {
        return (static_cast<unsigned char>(lead) - kFirstLead) * 256u + static_cast<unsigned char>(trail);
    }
    std::array<std::string, (kLastLead - kFirstLead + 1) * 256> forms_;
};

// The full-width katakana of each half-width form of kKatakana (one or two characters), the kana that share
// a half-width form with another (ヮ ヰ ヱ ヵ ヶ) left out, and the marks and punctuation.
class FullWidthTable {
public:
    FullWidthTable() {
        for (std::size_t i = 0; i < std::size(kKatakana); ++i) {
            const char32_t full = kFirstKatakana + static_cast<char32_t>(i);
            if (full == U'ヮ' || full == U'ヰ' || full == U'ヱ' || full == U'ヵ' || full == U'ヶ') {
                continue;
            }
            forms_.push_back({std::u32string(kKatakana[i]), full});
        }
        const std::pair<char32_t, char32_t> marks[] = {{U'ｰ', U'ー'},    {U'｡', U'。'},       {U'｢', U'「'},
                                                       {U'｣', U'」'},    {U'､', U'、'},       {U'･', U'・'},
                                                       {kVoiced, U'゛'}, {kSemiVoiced, U'゜'}};
        for (const auto& [half, full] : marks) {
            forms_.push_back({std::u32string(1, half), full});
        }
        // Two characters first, so that ｶﾞ is read as ガ and not as カ and ゛.
        std::stable_sort(forms_.begin(), forms_.end(),
                         [](const Form& a, const Form& b) { return a.half.size() > b.half.size(); });
    }
    // The full-width form of the half-width text at its start, and how many characters it took; 0 for none.
    std::size_t Match(std::u32string_view half, char32_t& full) const {
        for (const Form& form : forms_) {
            if (half.starts_with(form.half)) {
                full = form.full;
                return form.half.size();
            }
        }
        return 0;
    }

private:
    struct Form {
        std::u32string half;
        char32_t full;
    };
    std::vector<Form> forms_;
};

// The full-width Shift-JIS form of each half-width byte 0xA1 to 0xDF, alone and followed by ﾞ or ﾟ (empty
// where the pair is not one character: ｱﾞ stays ア and ゛), made once from FullWidthKatakana through the codec.
class FullWidthShiftJisTable {
public:
    FullWidthShiftJisTable() {
        for (unsigned b = kFirst; b <= kLast; ++b) {
            const char half = static_cast<char>(b);
            alone_[b - kFirst] = ShiftJisOf(std::string(1, half));
            for (std::size_t mark = 0; mark < 2; ++mark) {
                const std::string pair = ShiftJisOf(std::string{half, static_cast<char>(kMarks[mark])});
                if (pair.size() == 2) {
                    marked_[mark][b - kFirst] = pair;
                }
            }
        }
    }
    static bool IsHalfWidth(unsigned char b) { return b >= kFirst && b <= kLast; }
    const std::string& Alone(unsigned char b) const { return alone_[b - kFirst]; }
    // The one character of the kana b with the mark m (ﾞ or ﾟ); empty when there is none.
    const std::string& Marked(unsigned char b, unsigned char m) const {
        static const std::string none;
        return m == kMarks[0] ? marked_[0][b - kFirst] : m == kMarks[1] ? marked_[1][b - kFirst] : none;
    }

private:
    static constexpr unsigned kFirst = 0xA1;
    static constexpr unsigned kLast = 0xDF;
    static constexpr unsigned char kMarks[] = {0xDE, 0xDF}; // ﾞ ﾟ
    static std::string ShiftJisOf(const std::string& half) {
        return platform::ShiftJisCodec::FromUtf8(FullWidthKatakana(half)).value_or(half);
    }
    std::array<std::string, kLast - kFirst + 1> alone_;
    std::array<std::array<std::string, kLast - kFirst + 1>, 2> marked_;
};

} // namespace

std::string FullWidthKanaInShiftJis(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() * 2);
    for (std::size_t pos = 0; pos < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[pos]);
        if (!FullWidthShiftJisTable::IsHalfWidth(b)) {
            const std::size_t length = CharLengthAt(cp932, pos);
            out.append(cp932.substr(pos, length));
            pos += length;
            continue;
        }
        // Built on the first half-width character: most names never have one.
        static const FullWidthShiftJisTable table;
        if (pos + 1 < cp932.size()) {
            const std::string& marked = table.Marked(b, static_cast<unsigned char>(cp932[pos + 1]));
            if (!marked.empty()) {
                out += marked;
                pos += 2;
                continue;
            }
        }
        out += table.Alone(b);
        ++pos;
    }
    return out;
}

std::string FullWidthKatakana(std::string_view reading) {
    static const FullWidthTable table;
    std::u32string half;
    for (char c : reading) {
        const auto b = static_cast<unsigned char>(c);
        half += b >= 0xA1 && b <= 0xDF ? static_cast<char32_t>(b - 0xA1 + 0xFF61) : static_cast<char32_t>(b);
    }
    std::string out;
    for (std::size_t pos = 0; pos < half.size();) {
        char32_t full = 0;
        const std::size_t taken = table.Match(std::u32string_view(half).substr(pos), full);
        if (taken == 0) {
            AppendUtf8(half[pos], out);
            ++pos;
            continue;
        }
        AppendUtf8(full, out);
        pos += taken;
    }
    return out;
}

std::string ToHalfWidthKana(std::string_view utf8, HalfWidthScope scope) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t c = DecodeUtf8At(utf8, pos);
        char32_t ascii = 0;
        const std::u32string_view half = HalfWidthOf(c, scope, ascii);
        if (half.empty()) {
            out.append(utf8.substr(start, pos - start));
            continue;
        }
        for (char32_t h : half) {
            AppendUtf8(h, out);
        }
    }
    return out;
}

std::string HalfWidthKanaInShiftJis(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size());
    for (std::size_t pos = 0; pos < cp932.size();) {
        const std::size_t length = CharLengthAt(cp932, pos);
        if (length == 2) {
            // Built on the first double-byte character: most readings never have one.
            static const ShiftJisKanaTable table;
            const std::string& half = table.Of(cp932[pos], cp932[pos + 1]);
            out.append(half.empty() ? cp932.substr(pos, 2) : std::string_view(half));
        } else {
            out += cp932[pos];
        }
        pos += length;
    }
    return out;
}

std::optional<std::string> ReadingCharsOf(std::string_view utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = DecodeUtf8At(utf8, pos);
        char32_t ascii = 0;
        std::u32string_view half = HalfWidthOf(c, HalfWidthScope::KanaAndAscii, ascii);
        if (half.empty()) {
            half = std::u32string_view(&c, 1);
        }
        for (char32_t h : half) {
            const unsigned char b = SingleByteOf(h);
            if (b == 0 || !ReadingChars.Contains(b)) {
                return std::nullopt;
            }
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string CutReading(std::string_view reading, std::size_t maxBytes) {
    std::size_t end = std::min(reading.size(), maxBytes);
    const auto isMark = [&](std::size_t i) {
        const auto b = static_cast<unsigned char>(reading[i]);
        return b == SingleByteOf(kVoiced) || b == SingleByteOf(kSemiVoiced);
    };
    if (end < reading.size() && end > 0 && isMark(end)) {
        --end; // the kana goes with its mark
    }
    while (end > 0 && reading[end - 1] == ' ') {
        --end;
    }
    return std::string(reading.substr(0, end));
}
