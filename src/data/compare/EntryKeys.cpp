/*
 * Turns an entry's name, reading and three numbers into comparison keys, and judges from those
 * keys whether two entries are one person. Names are first converted to full-width kana in Shift
 * JIS. ASCII and full-width spaces are dropped, ASCII letters are lowered, and full-width digits
 * and letters become half-width lower case. Readings only lose their spaces. Numbers keep only the
 * dialable characters, and Japan's +81 becomes a leading 0.
 */
#include "data/compare/EntryKeys.h"

#include "data/entry/HalfWidthKana.h"
#include "data/entry/ShiftJis.h"

namespace {

constexpr unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The half-width form of a full-width digit or letter (code page 932: ０ 82 4F, Ａ 82 60, ａ 82 81), in lower
// case; 0 for any other double-byte character.
char HalfWidthAlnum(unsigned char lead, unsigned char trail) {
    // Lead byte 0x82 holds the full-width digits and Latin letters. Upper and lower case fold to
    // the same letter: trail 0x62 (upper) and 0x83 (lower) both give 'c'.
    if (lead != 0x82) {
        return 0;
    }
    if (trail >= 0x4F && trail <= 0x58) {
        return static_cast<char>('0' + (trail - 0x4F));
    }
    if (trail >= 0x60 && trail <= 0x79) {
        return static_cast<char>('a' + (trail - 0x60));
    }
    if (trail >= 0x81 && trail <= 0x9A) {
        return static_cast<char>('a' + (trail - 0x81));
    }
    return 0;
}

bool IsFullWidthSpace(unsigned char lead, unsigned char trail) {
    return lead == 0x81 && trail == 0x40;
}

} // namespace

std::string NameKey(std::string_view name) {
    const std::string full = FullWidthKanaInShiftJis(name);
    std::string key;
    key.reserve(full.size());
    // The loop steps one character at a time by CharLengthAt. The two-byte branch takes lead and
    // trail together, so a trail byte is never tested on its own as a space or letter.
    for (std::size_t pos = 0; pos < full.size();) {
        const std::size_t length = CharLengthAt(full, pos);
        if (length == 1) {
            if (full[pos] != ' ') {
                key += LowerAscii(full[pos]);
            }
        } else {
            const unsigned char lead = Byte(full[pos]);
            const unsigned char trail = Byte(full[pos + 1]);
            if (const char alnum = HalfWidthAlnum(lead, trail)) {
                key += alnum;
            } else if (!IsFullWidthSpace(lead, trail)) {
                key.append(full, pos, 2);
            }
        }
        pos += length;
    }
    return key;
}

std::string ReadingKey(std::string_view reading) {
    std::string key;
    key.reserve(reading.size());
    for (char c : reading) {
        if (c != ' ') {
            key += c;
        }
    }
    return key;
}

std::string NumberKey(std::string_view number) {
    std::string key;
    // Leading spaces are skipped so that the + test sees the first real character. A number that
    // is all blank gives an empty key.
    std::size_t pos = number.find_first_not_of(' ');
    if (pos == std::string_view::npos) {
        return key;
    }
    if (number[pos] == '+') {
        ++pos;
        // Japan's country code is the trunk prefix 0 dialled at home; any other country keeps its +.
        if (number.substr(pos).starts_with("81")) {
            key = "0";
            pos += 2;
            // The trunk 0 is sometimes written after the country code as well: +81 (0)3 ..., +81 090 ...
            const std::size_t next = number.find_first_not_of(" -", pos);
            if (next != std::string_view::npos && number.substr(next).starts_with("(0)")) {
                pos = next + 3;
            } else if (next != std::string_view::npos && number[next] == '0') {
                pos = next + 1;
            }
        } else {
            key = "+";
        }
    }
    const std::size_t prefix = key.size();
    while (pos < number.size()) {
        // Only single-byte characters count; a double-byte character is skipped whole. The pause p
        // or P becomes P so that both spellings match. Hyphens, parentheses and spaces drop out.
        const std::size_t length = CharLengthAt(number, pos);
        const char c = number[pos];
        if (length == 1) {
            if ((c >= '0' && c <= '9') || c == '#' || c == '*') {
                key += c;
            } else if (c == 'p' || c == 'P') {
                key += 'P';
            }
        }
        pos += length;
    }
    if (key.size() == prefix) {
        key.clear(); // a + or +81 with nothing dialable after it
    }
    return key;
}

EntryKeys EntryKeys::Of(const PhoneEntry& entry) {
    return {NameKey(entry.name),
            ReadingKey(entry.reading),
            {NumberKey(entry.phone1), NumberKey(entry.phone2), NumberKey(entry.phone3)}};
}

std::array<std::string, 3> EntryKeys::ReadingWithNumbers() const {
    std::array<std::string, 3> keys;
    // Without a reading there are no reading-with-number keys at all. An empty number leaves its
    // slot empty, and JoinByKey ignores empty keys.
    if (reading.empty()) {
        return keys;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!numbers[i].empty()) {
            keys[i] = reading + '\0' + numbers[i]; // neither key holds a NUL
        }
    }
    return keys;
}

// Empty numbers on a's side are skipped. An empty slot on b's side can therefore never match, and
// two entries without numbers share none.
bool SharesNumber(const EntryKeys& a, const EntryKeys& b) {
    for (const std::string& number : a.numbers) {
        if (number.empty()) {
            continue;
        }
        for (const std::string& other : b.numbers) {
            if (number == other) {
                return true;
            }
        }
    }
    return false;
}

bool SamePerson(const EntryKeys& a, const EntryKeys& b) {
    if (!a.name.empty() && a.name == b.name) {
        return true;
    }
    return !a.reading.empty() && a.reading == b.reading && SharesNumber(a, b);
}
