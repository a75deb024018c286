#include "data/contacts/ContactExport.h"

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

void VCard30(std::string& out, const PhoneEntry& entry) {
    const std::string name = Escaped(Codec::ToUtf8(entry.name), false, true);
    Line(out, "BEGIN:VCARD");
    Line(out, "VERSION:3.0");
    Line(out, "N:" + name + ";;;;");
    Line(out, "FN:" + name);
    if (!entry.reading.empty()) {
        Line(out, "X-PHONETIC-LAST-NAME:" + Escaped(FullWidthKatakana(entry.reading), false, true));
    }
    for (const std::string* phone : {&entry.phone1, &entry.phone2, &entry.phone3}) {
        if (!phone->empty()) {
            Line(out, std::string(IsMobile(*phone) ? "TEL;TYPE=CELL,PREF:" : "TEL;TYPE=VOICE,PREF:") + *phone);
        }
    }
    Line(out, "X-GNO:" + std::to_string(entry.group));
    Line(out, "END:VCARD");
}

void VCard21(std::string& out, const PhoneEntry& entry) {
    const std::string name = Escaped(entry.name, true, false);
    Line(out, "BEGIN:VCARD");
    Line(out, "VERSION:2.1");
    Line(out, "N;CHARSET=SHIFT_JIS:" + name + ";;;;");
    Line(out, "FN;CHARSET=SHIFT_JIS:" + name);
    if (!entry.reading.empty()) {
        Line(out, "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:" + Escaped(entry.reading, true, false) + ";;;;");
    }
    for (const std::string* phone : {&entry.phone1, &entry.phone2, &entry.phone3}) {
        if (!phone->empty()) {
            Line(out, std::string(IsMobile(*phone) ? "TEL;CELL;PREF:" : "TEL;VOICE;PREF:") + *phone);
        }
    }
    Line(out, "X-GNO:" + std::to_string(entry.group));
    Line(out, "END:VCARD");
}

// A CSV cell: between double quotes, each doubled, when it holds a comma, a quote or a line break.
std::string Cell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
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
