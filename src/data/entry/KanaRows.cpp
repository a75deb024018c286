/*
 * Maps the first byte of a Shift-JIS reading to a tab row, and weights every byte value for
 * sorting readings. Both 256-entry tables are built once, on first use, by function-local statics
 * and only read afterwards. KanaRowOfReading reads the row table and CompareReadings reads the
 * weight table, so no call has to come before another.
 */
#include "data/entry/KanaRows.h"

namespace {

// First bytes of the rows, as half-width katakana bytes of code page 932.
constexpr std::uint8_t kSmallA = 0xA7;   // ｧ
constexpr std::uint8_t kSmallO = 0xAB;   // ｫ
constexpr std::uint8_t kSmallYa = 0xAC;  // ｬ
constexpr std::uint8_t kSmallYo = 0xAE;  // ｮ
constexpr std::uint8_t kSmallTsu = 0xAF; // ｯ
constexpr std::uint8_t kWo = 0xA6;       // ｦ

// Each small kana joins the row of its full-size form, and ｦ joins ﾜ ﾝ. Every byte not set here
// stays in 他, including the lead byte of any double-byte character.
std::array<std::uint8_t, 256> MakeRowTable() {
    std::array<std::uint8_t, 256> rows{};
    rows.fill(ListIndex::OtherRow);
    auto set = [&rows](int from, int to, int row) {
        for (int b = from; b <= to; ++b) {
            rows[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(row);
        }
    };
    set(0xB1, 0xB5, 0); // ｱ to ｵ
    set(kSmallA, kSmallO, 0);
    set(0xB6, 0xBA, 1); // ｶ to ｺ
    set(0xBB, 0xBF, 2); // ｻ to ｿ
    set(0xC0, 0xC4, 3); // ﾀ to ﾄ
    set(kSmallTsu, kSmallTsu, 3);
    set(0xC5, 0xC9, 4); // ﾅ to ﾉ
    set(0xCA, 0xCE, 5); // ﾊ to ﾎ
    set(0xCF, 0xD3, 6); // ﾏ to ﾓ
    set(0xD4, 0xD6, 7); // ﾔ ﾕ ﾖ
    set(kSmallYa, kSmallYo, 7);
    set(0xD7, 0xDB, 8); // ﾗ to ﾛ
    set(0xDC, 0xDD, 9); // ﾜ ﾝ
    set(kWo, kWo, 9);
    return rows;
}

// ｱ to ﾜ take weights 1 to 44 in byte order (0xDC - 0xB1 + 1 = 44), ｦ takes 45, ﾝ 46, and the
// small kana 48 to 56 after them. Bytes not set keep 255 and sort last, while 0x00 and 0xFF weigh
// 0 and sort first.
std::array<std::uint8_t, 256> MakeCollation() {
    std::array<std::uint8_t, 256> w{};
    w.fill(255);
    w[0x00] = 0;
    w[0xFF] = 0;
    for (int b = 0xB1; b <= 0xDC; ++b) { // ｱ to ﾜ
        w[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b - 0xB1 + 1);
    }
    w[kWo] = 45;
    w[0xDD] = 46;                                // ﾝ
    for (int b = kSmallA; b <= kSmallTsu; ++b) { // small kana after ﾝ
        w[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b - kSmallA + 48);
    }
    auto run = [&w](int from, int to, int first) {
        for (int b = from; b <= to; ++b) {
            w[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(first + (b - from));
        }
    };
    run('A', 'Z', 65);
    run('a', 'z', 91);
    run('0', '9', 128);
    w[0xDE] = 160;        // ﾞ
    w[0xDF] = 161;        // ﾟ
    w[0xB0] = 162;        // ｰ
    run(0xA1, 0xA5, 163); // ｡ ｢ ｣ ､ ･
    run(0x5B, 0x5F, 168);
    w[0x20] = 173;
    run(0x21, 0x2F, 174);
    run(0x3A, 0x40, 189);
    run(0x7B, 0x7E, 196);
    w[0x7F] = 200;
    return w;
}

const std::array<std::uint8_t, 256>& RowTable() {
    static const std::array<std::uint8_t, 256> table = MakeRowTable();
    return table;
}

} // namespace

// Only the first byte counts: ｶﾞ starts with 0xB6 and lands in row 1, and ｯ lands in row 3.
int KanaRowOfReading(std::string_view reading) {
    if (reading.empty()) {
        return ListIndex::OtherRow;
    }
    return RowTable()[static_cast<std::uint8_t>(reading[0])];
}

const char* SortColumnName(int sortColumn) {
    switch (sortColumn) {
    case SortColumn::MemoryNumber:
        return "MEMORYNUMBER";
    case SortColumn::Name:
        return "NAME";
    case SortColumn::Reading:
        return "READ";
    case SortColumn::Group:
        return "GROUPNUMBER";
    default:
        return nullptr;
    }
}

const std::array<std::uint8_t, 256>& ReadingCollation() {
    static const std::array<std::uint8_t, 256> weights = MakeCollation();
    return weights;
}

// Bytes are weighted one by one, not per character, so each byte of a double-byte character takes
// the weight of its own value. Example: ｱ against ｱｲ matches over the one common byte, so the
// shorter gives -1.
int CompareReadings(std::string_view a, std::string_view b) {
    const auto& w = ReadingCollation();
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t wa = w[static_cast<std::uint8_t>(a[i])];
        std::uint8_t wb = w[static_cast<std::uint8_t>(b[i])];
        if (wa != wb) {
            return wa < wb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}
