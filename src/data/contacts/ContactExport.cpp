#include "data/contacts/ContactExport.h"

#include "data/contacts/ContactText.h"
#include "data/entry/FieldRules.h"
#include "data/entry/HalfWidthKana.h"
#include "data/entry/ShiftJis.h"
#include "data/files/TextEncoding.h"
#include "platform/ShiftJisCodec.h"

namespace {

using Codec = platform::ShiftJisCodec;

constexpr std::string_view kLineEnd = "\r\n";

bool IsMobile(const std::string& phone) {
    return phone.starts_with("070") || phone.starts_with("080") || phone.starts_with("090");
}

// A text value with the characters escaped that separate values; comma only in 3.0, where it parts lists.
// Shift-JIS text is walked character by character, so a second byte 0x5C is never escaped.
std::string Escaped(std::string_view text, bool sjis, bool comma) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = sjis ? CharLengthAt(text, pos) : 1;
        if (length == 1 && (text[pos] == '\\' || text[pos] == ';' || (comma && text[pos] == ','))) {
            out += '\\';
        }
        out.append(text.substr(pos, length));
        pos += length;
    }
    return out;
}

// No line comes near the 75 bytes after which 3.0 folds: a name and a reading are at most 16 Shift-JIS bytes.
void Line(std::string& out, std::string_view line) {
    out.append(line);
    out.append(kLineEnd);
}

// A name parted at its first space: family and given.
std::pair<std::string_view, std::string_view> AtFirstSpace(std::string_view text) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, space), text.substr(space + 1)};
}

// A reading parted at its first space where the import joins the parts back into the same reading (one space
// between two parts without blanks at their ends); else whole, as the family part.
std::pair<std::string_view, std::string_view> ReadingParts(std::string_view reading) {
    const auto [family, given] = AtFirstSpace(reading);
    const auto blankAtEnd = [](std::string_view part) {
        return part.empty() || part.front() == ' ' || part.back() == ' ';
    };
    if (blankAtEnd(family) || blankAtEnd(given)) {
        return {reading, {}};
    }
    return {family, given};
}

// The TEL types of the entry's numbers: CELL or VOICE by the number, so long as the import's order (the PREF
// number, then mobile before other) gives the entry's order back; else VOICE for all.
std::vector<bool> MobileTypes(const PhoneEntry& entry) {
    std::vector<bool> mobile;
    for (const std::string* phone : {&entry.phone1, &entry.phone2, &entry.phone3}) {
        if (!phone->empty()) {
            mobile.push_back(IsMobile(*phone));
        }
    }
    for (std::size_t i = 2; i < mobile.size(); ++i) {
        if (mobile[i] && !mobile[i - 1]) {
            return std::vector<bool>(mobile.size(), false);
        }
    }
    return mobile;
}

void Phones(std::string& out, const PhoneEntry& entry, bool v21) {
    const std::vector<bool> mobile = MobileTypes(entry);
    std::size_t i = 0;
    for (const std::string* phone : {&entry.phone1, &entry.phone2, &entry.phone3}) {
        if (phone->empty()) {
            continue;
        }
        std::string line =
            v21 ? (mobile[i] ? "TEL;CELL" : "TEL;VOICE") : (mobile[i] ? "TEL;TYPE=CELL" : "TEL;TYPE=VOICE");
        if (i == 0) {
            line += v21 ? ";PREF" : ",PREF";
        }
        Line(out, line + ":" + *phone);
        ++i;
    }
}

void VCard30(std::string& out, const PhoneEntry& entry) {
    const std::string name = Codec::ToUtf8(entry.name);
    const auto [family, given] = AtFirstSpace(name);
    Line(out, "BEGIN:VCARD");
    Line(out, "VERSION:3.0");
    Line(out, "N:" + Escaped(family, false, true) + ";" + Escaped(given, false, true) + ";;;");
    Line(out, "FN:" + Escaped(name, false, true));
    if (!entry.reading.empty()) {
        const auto [readingFamily, readingGiven] = ReadingParts(entry.reading);
        Line(out, "X-PHONETIC-LAST-NAME:" + Escaped(FullWidthKatakana(readingFamily), false, true));
        if (!readingGiven.empty()) {
            Line(out, "X-PHONETIC-FIRST-NAME:" + Escaped(FullWidthKatakana(readingGiven), false, true));
        }
    }
    Phones(out, entry, false);
    Line(out, "X-GNO:" + std::to_string(entry.group));
    Line(out, "END:VCARD");
}

void VCard21(std::string& out, const PhoneEntry& entry) {
    const auto [family, given] = AtFirstSpace(entry.name); // a space is one byte in Shift-JIS, never a second one
    Line(out, "BEGIN:VCARD");
    Line(out, "VERSION:2.1");
    Line(out, "N;CHARSET=SHIFT_JIS:" + Escaped(family, true, false) + ";" + Escaped(given, true, false) + ";;;");
    Line(out, "FN;CHARSET=SHIFT_JIS:" + Escaped(entry.name, true, false));
    if (!entry.reading.empty()) {
        const auto [readingFamily, readingGiven] = ReadingParts(entry.reading);
        Line(out, "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:" + Escaped(readingFamily, true, false) + ";" +
                      Escaped(readingGiven, true, false) + ";;;");
    }
    Phones(out, entry, true);
    Line(out, "X-GNO:" + std::to_string(entry.group));
    Line(out, "END:VCARD");
}

// A CSV cell: after an apostrophe when a spreadsheet would take it for a number or a formula; between double
// quotes, each doubled, when it holds a comma, a quote or a line break.
std::string Cell(std::string_view value) {
    const std::string text = NeedsTextMark(value) ? "'" + std::string(value) : std::string(value);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string cell = "\"";
    for (char c : text) {
        cell += c;
        if (c == '"') {
            cell += '"';
        }
    }
    return cell + '"';
}

void CsvRow(std::string& out, const PhoneEntry& entry) {
    const std::string cells[] = {MemoryNumberText(entry.memoryNumber),
                                 Codec::ToUtf8(entry.name),
                                 Codec::ToUtf8(entry.reading),
                                 entry.phone1,
                                 entry.phone2,
                                 entry.phone3,
                                 std::to_string(entry.group)};
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        out += i == 0 ? "" : ",";
        out += Cell(cells[i]);
    }
    out.append(kLineEnd);
}

} // namespace

std::string ExportContacts(const std::vector<PhoneEntry>& entries, ContactFormat format) {
    std::string out;
    out.reserve(entries.size() * 160);
    if (format == ContactFormat::SpreadsheetCsv) {
        out = "\xEF\xBB\xBF";
        out += kSpreadsheetHeader;
        out.append(kLineEnd);
    }
    for (const PhoneEntry& entry : entries) {
        switch (format) {
        case ContactFormat::VCard30:
            VCard30(out, entry);
            break;
        case ContactFormat::VCard21:
            VCard21(out, entry);
            break;
        case ContactFormat::SpreadsheetCsv:
            CsvRow(out, entry);
            break;
        }
    }
    return out;
}
