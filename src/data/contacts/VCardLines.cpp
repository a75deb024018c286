/*
 * Splits vCard bytes into properties. ReadLine cuts physical lines, and PeekLine looks ahead
 * without moving. Next joins a property's continuation lines, splits its head into group, name and
 * parameters, and caps the value at kMaxValueBytes. Properties the wanted filter rejects, and
 * BASE64 ones, are read past without copying their value. The free functions then decode what Next
 * leaves: quoted-printable bytes, backslash escapes, and the lists separated by semicolons or
 * commas.
 */
#include "data/contacts/VCardLines.h"

#include "data/contacts/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace {

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), IsBlank);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Where the name and parameters end: the first colon outside double quotes; npos when there is none.
std::size_t ValueColon(std::string_view line) {
    // Toggling on each quote means an unbalanced quote hides every later colon, and the line is
    // then kept whole as no property.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ':' && !quoted) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The parts of "name;param;param" at each semicolon outside double quotes; at most kMaxHeadParts of them (no
// writer gives a property that many parameters; a hostile line of millions would take gigabytes).
constexpr std::size_t kMaxHeadParts = 64;
std::vector<std::string_view> SplitHead(std::string_view head) {
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    // The pass at i == head.size() closes the last part, so even an empty head gives one part,
    // which lets Next take front(); parts beyond kMaxHeadParts are dropped.
    for (std::size_t i = 0; i <= head.size() && parts.size() < kMaxHeadParts; ++i) {
        if (i < head.size() && head[i] == '"') {
            quoted = !quoted;
        } else if (i == head.size() || (head[i] == ';' && !quoted)) {
            parts.push_back(head.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string Unquoted(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (char c : value) {
        if (c != '"') {
            text += c;
        }
    }
    return text;
}

VCardParameter ParseParameter(std::string_view text) {
    // Capped before any copy: the whole parameter at 2 * kMaxValueBytes, and its value at
    // kMaxValueBytes plus room for its two quotes.
    text = text.substr(0, 2 * kMaxValueBytes);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        // 2.1 writes the value alone: TEL;CELL, N;QUOTED-PRINTABLE.
        const std::string value = UpperCase(text);
        // TEL;CELL gives {TYPE, CELL} and N;QUOTED-PRINTABLE gives {ENCODING, QUOTED-PRINTABLE},
        // which Next then finds through Param("ENCODING"); the value keeps its case as written.
        const bool encoding = value == "QUOTED-PRINTABLE" || value == "BASE64" || value == "8BIT" || value == "7BIT";
        return {encoding ? "ENCODING" : "TYPE", std::string(text.substr(0, kMaxValueBytes))};
    }
    // Unquoted drops every double quote in the value, not only the enclosing pair.
    return {UpperCase(text.substr(0, equals)),
            Unquoted(text.substr(equals + 1, kMaxValueBytes + 2))}; // its quotes, if any
}

} // namespace

const std::string* VCardProperty::Param(std::string_view paramName) const {
    for (const VCardParameter& param : params) {
        // Names are compared exactly; ParseParameter stores them in upper case, so callers pass
        // upper-case names.
        if (param.name == paramName) {
            return &param.value;
        }
    }
    return nullptr;
}

bool VCardProperty::HasType(std::string_view type) const {
    for (const VCardParameter& param : params) {
        if (param.name != "TYPE") {
            continue;
        }
        // TYPE=HOME,VOICE and TYPE=home;TYPE=voice both answer true for HasType("VOICE").
        for (std::string_view each : SplitAtCommas(param.value)) {
            if (EqualsIgnoringCase(each, type)) {
                return true;
            }
        }
    }
    return false;
}

VCardLines::VCardLines(std::string_view bytes, std::function<bool(std::string_view)> wanted)
    : bytes_(bytes), wanted_(std::move(wanted)) {}

bool VCardLines::ReadLine(std::string_view& line) {
    if (position_ >= bytes_.size()) {
        return false;
    }
    std::size_t end = position_;
    while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') {
        ++end;
    }
    line = bytes_.substr(position_, end - position_);
    // CR LF, LF, CR alone, and the CR CR LF of some phones each end one line.
    std::size_t next = end;
    // Examples: "A\r\r\nB" has one line end after A. In "A\r\rB" the read moves on one byte only,
    // so the second CR makes an empty line before B. "A\rB" has one line end.
    while (next < bytes_.size() && bytes_[next] == '\r') {
        ++next;
    }
    if (next < bytes_.size() && bytes_[next] == '\n') {
        ++next;
    } else if (next > end + 1) {
        next = end + 1; // CR CR without LF: two line ends
    }
    position_ = next;
    ++lineNumber_;
    return true;
}

bool VCardLines::PeekLine(std::string_view& line) {
    // Both counters are restored, so LineNumber keeps reporting the last consumed line.
    const std::size_t position = position_;
    const int lineNumber = lineNumber_;
    const bool found = ReadLine(line);
    position_ = position;
    lineNumber_ = lineNumber;
    return found;
}

bool VCardLines::Next(VCardProperty& property) {
    std::string_view line;
    // Blank lines are skipped first, so property.line is the number of the first line with text.
    do {
        if (!ReadLine(line)) {
            return false;
        }
    } while (IsBlankLine(line));

    property = VCardProperty();
    property.line = lineNumber_;
    const std::size_t colon = ValueColon(line);
    // A line without a colon, or with an empty name, comes back with an empty name and the line
    // itself as value, for the reader to report.
    const auto keepLine = [&property, line] {
        property.value = std::string(line.substr(0, kMaxValueBytes));
        property.cut = line.size() > kMaxValueBytes;
        return true;
    };
    if (colon == std::string_view::npos) {
        return keepLine();
    }
    const std::vector<std::string_view> head = SplitHead(line.substr(0, colon));
    std::string_view name = head.front();
    // The group ends at the first dot: "item1.TEL" gives group item1 and name TEL.
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
        property.group = std::string(name.substr(0, std::min(dot, kMaxValueBytes)));
        name.remove_prefix(dot + 1);
    }
    if (name.empty()) {
        return keepLine();
    }
    property.name = UpperCase(name.substr(0, kMaxValueBytes));
    for (std::size_t i = 1; i < head.size(); ++i) {
        property.params.push_back(ParseParameter(head[i]));
    }
    const std::string* encoding = property.Param("ENCODING");
    const bool quotedPrintable = encoding && EqualsIgnoringCase(*encoding, "QUOTED-PRINTABLE");
    property.base64 = encoding && (EqualsIgnoringCase(*encoding, "BASE64") || EqualsIgnoringCase(*encoding, "B"));
    // When keep is false raw stays empty while the loop below still consumes the continuation
    // lines, so unwanted or BASE64 values cost no copy.
    const bool keep = !property.base64 && (!wanted_ || wanted_(property.name));

    // Quoted-printable takes up to three bytes for one: enough of them to give the longest value kept.
    const std::size_t rawLimit = kMaxValueBytes * (quotedPrintable ? 3 : 1) + 3;
    std::string raw;
    bool rawCut = false;
    const auto append = [&](std::string_view part) {
        if (keep && !rawCut) {
            // room is what is left under rawLimit; once a part does not fit, rawCut stops every
            // further append, so later lines are consumed but not kept.
            const std::size_t room = rawLimit - std::min(raw.size(), rawLimit);
            raw.append(part.substr(0, room));
            rawCut = part.size() > room;
        }
    };
    append(line.substr(colon + 1));
    // A quoted-printable line ending in = continues on the next line whether or not that line
    // starts with a blank, since the soft break is tested before folding.
    bool softBreak = quotedPrintable && line.ends_with('=');
    std::string_view next;
    while (PeekLine(next)) {
        if (softBreak) {
            // Quoted-printable first: its soft line break joins the lines byte for byte, even inside a
            // character of several bytes, before any folding or charset.
            if (keep && !rawCut && !raw.empty()) {
                // Removes the = of the soft break; guarded so nothing is popped when the value is
                // not kept or was already cut.
                raw.pop_back();
            }
            append(next);
        } else if (!next.empty() && IsBlank(next.front())) {
            // For "NOTE:ab" followed by " cd", 2.1 gives "ab cd" and 3.0 or 4.0 gives "abcd".
            append(foldingKeepsBlank_ ? next : next.substr(1));
        } else if (property.base64 && !next.empty() && ValueColon(next) == std::string_view::npos) {
            // 2.1 writers do not always indent the lines of a photo; none of them holds a colon.
        } else if (property.base64 && IsBlankLine(next)) {
            ReadLine(next); // the blank line that ends a 2.1 photo belongs to it
            break;
        } else {
            break;
        }
        // Only here is the peeked line consumed and softBreak recomputed from it; each branch that
        // breaks leaves its line for the next call.
        ReadLine(next);
        softBreak = quotedPrintable && next.ends_with('=');
    }
    property.value = quotedPrintable ? DecodeQuotedPrintable(raw) : std::move(raw);
    // cut records either that raw stopped short or that the decoded value still exceeds
    // kMaxValueBytes; the resize then cuts by bytes and can part a character, as the header notes.
    property.cut = rawCut || property.value.size() > kMaxValueBytes;
    if (property.value.size() > kMaxValueBytes) {
        property.value.resize(kMaxValueBytes);
    }
    return true;
}

std::string DecodeQuotedPrintable(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "=4A" becomes byte 74 (4 * 16 + 10), while "=G1" or an = within the last two bytes stays
        // as written.
        if (text[i] == '=' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

std::string VCardText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // A backslash that is the last byte is kept as text.
        if (utf8[i] != '\\' || i + 1 >= utf8.size()) {
            text += utf8[i];
            continue;
        }
        const char next = utf8[i + 1];
        if (next == 'n' || next == 'N') {
            text += '\n';
        } else if (next == '\\' || next == ',' || next == ';' || next == ':') {
            text += next;
        } else {
            // continue skips the ++i below, so the character after the backslash is read on its
            // own: "\x" stays "\x".
            text += '\\'; // not an escape: the backslash is text (a 2.1 file may hold one)
            continue;
        }
        ++i;
    }
    return text;
}

std::vector<std::string> VCardComponents(std::string_view utf8) {
    std::vector<std::string> components;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (utf8[i] == '\\') {
            // Skipping two bytes keeps an escaped semicolon inside its component: "A;B\;C" gives
            // "A" and "B;C", with VCardText decoding the escape. A trailing backslash steps past
            // the end and ends the loop.
            i += 2; // the escaped character is no separator
        } else if (utf8[i] == ';') {
            components.push_back(VCardText(utf8.substr(start, i - start)));
            start = ++i;
        } else {
            ++i;
        }
    }
    // The last component is always added, so "A;" gives "A" and an empty second part, and an empty
    // value gives one empty part.
    components.push_back(VCardText(utf8.substr(std::min(start, utf8.size()))));
    return components;
}

std::vector<std::string_view> SplitAtCommas(std::string_view value) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // No quote handling here: "HOME,VOICE" gives HOME and VOICE, and an empty value still gives
    // one empty part.
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == ',') {
            parts.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}
