/*
 * Turns the header row of a contact table into one role per column, then reads every row into a
 * Contact by those roles. GuessColumnMapping asks GuessColumnRole for each header. GuessColumnRole
 * normalizes the header, then tries Google's numbered phone columns, then the kNames lookup built
 * once by Names(). Only when some column already names a person or phone does it sample the cells
 * of each still unnamed column with RoleByCells. ContactsOfTable then reads each row left to
 * right. It takes the first filled cell of each name-like role and passes every phone cell through
 * AddNumbers, which caps, splits and repairs numbers and records notes on the contact.
 */
#include "data/contacts/ContactColumns.h"

#include "data/contacts/ContactEntry.h"
#include "data/contacts/ContactTable.h"
#include "data/contacts/ContactText.h"
#include "data/contacts/PhoneLabels.h"
#include "data/entry/HalfWidthKana.h"
#include "data/files/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

// One row of kNames; text is normalized by NormalizedHeader before it becomes a key, so it may be
// written in any width or spacing.
struct Name {
    const char* text;
    ColumnRole role;
};

// Header names as spreadsheets, phones, Google Contacts and Outlook write them. They are compared after
// NormalizedHeader, so width, case, blanks, brackets and hiragana against katakana do not matter, and a number
// at the end (電話番号1, Home Phone 2) neither.
constexpr Name kNames[] = {
    {"氏名", ColumnRole::Name},
    {"名前", ColumnRole::Name},
    {"表示名", ColumnRole::Name},
    {"フルネーム", ColumnRole::Name},
    {"氏名(漢字)", ColumnRole::Name},
    {"名前(漢字)", ColumnRole::Name},
    {"Name", ColumnRole::Name},
    {"Display Name", ColumnRole::Name},
    {"Full Name", ColumnRole::Name},
    {"姓", ColumnRole::FamilyName},
    {"名字", ColumnRole::FamilyName},
    {"苗字", ColumnRole::FamilyName},
    {"Family Name", ColumnRole::FamilyName},
    {"Last Name", ColumnRole::FamilyName},
    {"Surname", ColumnRole::FamilyName},
    {"名", ColumnRole::GivenName},
    {"Given Name", ColumnRole::GivenName},
    {"First Name", ColumnRole::GivenName},
    {"フリガナ", ColumnRole::Reading},
    {"よみ", ColumnRole::Reading},
    {"読み", ColumnRole::Reading},
    {"よみがな", ColumnRole::Reading},
    {"読み仮名", ColumnRole::Reading},
    {"氏名(フリガナ)", ColumnRole::Reading},
    {"フリガナ(氏名)", ColumnRole::Reading},
    {"名前(フリガナ)", ColumnRole::Reading},
    {"名前(よみ)", ColumnRole::Reading},
    {"Phonetic", ColumnRole::Reading},
    {"Phonetic Name", ColumnRole::Reading},
    {"Yomi", ColumnRole::Reading},
    {"Yomi Name", ColumnRole::Reading},
    {"Reading", ColumnRole::Reading},
    {"Furigana", ColumnRole::Reading},
    {"姓(フリガナ)", ColumnRole::ReadingFamily},
    {"フリガナ(姓)", ColumnRole::ReadingFamily},
    {"姓のフリガナ", ColumnRole::ReadingFamily},
    {"姓(よみ)", ColumnRole::ReadingFamily},
    {"よみ(姓)", ColumnRole::ReadingFamily},
    {"姓(読み)", ColumnRole::ReadingFamily},
    {"読み(姓)", ColumnRole::ReadingFamily},
    {"姓の読み", ColumnRole::ReadingFamily},
    {"セイ", ColumnRole::ReadingFamily},
    {"Phonetic Last Name", ColumnRole::ReadingFamily},
    {"Family Name Yomi", ColumnRole::ReadingFamily},
    {"Last Name Yomi", ColumnRole::ReadingFamily},
    {"Yomi Last Name", ColumnRole::ReadingFamily},
    {"名(フリガナ)", ColumnRole::ReadingGiven},
    {"フリガナ(名)", ColumnRole::ReadingGiven},
    {"名のフリガナ", ColumnRole::ReadingGiven},
    {"名(よみ)", ColumnRole::ReadingGiven},
    {"よみ(名)", ColumnRole::ReadingGiven},
    {"名(読み)", ColumnRole::ReadingGiven},
    {"読み(名)", ColumnRole::ReadingGiven},
    {"名の読み", ColumnRole::ReadingGiven},
    {"メイ", ColumnRole::ReadingGiven},
    {"Phonetic First Name", ColumnRole::ReadingGiven},
    {"Given Name Yomi", ColumnRole::ReadingGiven},
    {"First Name Yomi", ColumnRole::ReadingGiven},
    {"Yomi First Name", ColumnRole::ReadingGiven},
    {"会社名", ColumnRole::Organization},
    {"勤務先名", ColumnRole::Organization},
    {"会社", ColumnRole::Organization},
    {"所属", ColumnRole::Organization},
    {"Company", ColumnRole::Organization},
    {"Organization", ColumnRole::Organization},
    {"Organization Name", ColumnRole::Organization},
    {"Organisation", ColumnRole::Organization},
    {"Organization 1 - Name", ColumnRole::Organization}, // Google's older exports
    {"携帯", ColumnRole::PhoneMobile},
    {"携帯電話", ColumnRole::PhoneMobile},
    {"携帯番号", ColumnRole::PhoneMobile},
    {"携帯電話番号", ColumnRole::PhoneMobile},
    {"携帯TEL", ColumnRole::PhoneMobile},
    {"TEL(携帯)", ColumnRole::PhoneMobile},
    {"電話番号(携帯)", ColumnRole::PhoneMobile},
    {"電話(携帯)", ColumnRole::PhoneMobile},
    {"ケータイ", ColumnRole::PhoneMobile},
    {"ケイタイ", ColumnRole::PhoneMobile},
    {"スマホ", ColumnRole::PhoneMobile},
    {"スマートフォン", ColumnRole::PhoneMobile},
    {"Mobile", ColumnRole::PhoneMobile},
    {"Mobile Phone", ColumnRole::PhoneMobile},
    {"Phone (Mobile)", ColumnRole::PhoneMobile},
    {"Cell", ColumnRole::PhoneMobile},
    {"Cell Phone", ColumnRole::PhoneMobile},
    {"自宅", ColumnRole::PhoneHome},
    {"自宅電話", ColumnRole::PhoneHome},
    {"自宅電話番号", ColumnRole::PhoneHome},
    {"自宅の電話", ColumnRole::PhoneHome},
    {"電話番号(自宅)", ColumnRole::PhoneHome},
    {"電話(自宅)", ColumnRole::PhoneHome},
    {"自宅TEL", ColumnRole::PhoneHome},
    {"TEL(自宅)", ColumnRole::PhoneHome},
    {"Home", ColumnRole::PhoneHome},
    {"Home Phone", ColumnRole::PhoneHome},
    {"Phone (Home)", ColumnRole::PhoneHome},
    {"勤務先", ColumnRole::PhoneWork},
    {"勤務先電話", ColumnRole::PhoneWork},
    {"勤務先電話番号", ColumnRole::PhoneWork},
    {"勤務先の電話", ColumnRole::PhoneWork},
    {"会社電話", ColumnRole::PhoneWork},
    {"会社電話番号", ColumnRole::PhoneWork},
    {"電話番号(会社)", ColumnRole::PhoneWork},
    {"電話番号(勤務先)", ColumnRole::PhoneWork},
    {"電話(会社)", ColumnRole::PhoneWork},
    {"会社TEL", ColumnRole::PhoneWork},
    {"TEL(会社)", ColumnRole::PhoneWork},
    {"代表電話", ColumnRole::PhoneWork},
    {"代表電話番号", ColumnRole::PhoneWork},
    {"会社代表電話", ColumnRole::PhoneWork},
    {"Work", ColumnRole::PhoneWork},
    {"Work Phone", ColumnRole::PhoneWork},
    {"Phone (Work)", ColumnRole::PhoneWork},
    {"Business Phone", ColumnRole::PhoneWork},
    {"Company Main Phone", ColumnRole::PhoneWork},
    {"電話", ColumnRole::PhoneOther},
    {"電話番号", ColumnRole::PhoneOther},
    {"TEL", ColumnRole::PhoneOther},
    {"Phone", ColumnRole::PhoneOther},
    {"Telephone", ColumnRole::PhoneOther},
    {"Phone Number", ColumnRole::PhoneOther},
    {"Primary Phone", ColumnRole::PhonePreferred}, // Outlook
    {"Other Phone", ColumnRole::PhoneOther},
    {"その他の電話", ColumnRole::PhoneOther},
    {"Car Phone", ColumnRole::PhoneOther},
    {"Callback", ColumnRole::PhoneOther},
    {"Radio Phone", ColumnRole::PhoneOther},
    {"Assistant's Phone", ColumnRole::PhoneOther},
    {"FAX", ColumnRole::PhoneFax},
    {"ファックス", ColumnRole::PhoneFax},
    {"FAX番号", ColumnRole::PhoneFax},
    {"自宅FAX", ColumnRole::PhoneFax},
    {"勤務先FAX", ColumnRole::PhoneFax},
    {"会社FAX", ColumnRole::PhoneFax},
    {"自宅FAX番号", ColumnRole::PhoneFax},
    {"勤務先FAX番号", ColumnRole::PhoneFax},
    {"会社FAX番号", ColumnRole::PhoneFax},
    {"勤務先ファックス", ColumnRole::PhoneFax},
    {"自宅ファックス", ColumnRole::PhoneFax},
    {"ファクス", ColumnRole::PhoneFax},
    {"Home Fax", ColumnRole::PhoneFax},
    {"Business Fax", ColumnRole::PhoneFax},
    {"Other Fax", ColumnRole::PhoneFax},
    {"Pager", ColumnRole::PhonePager},
    {"ポケベル", ColumnRole::PhonePager},
    {"ポケットベル", ColumnRole::PhonePager},
    {"グループ", ColumnRole::Group},
    {"グループ番号", ColumnRole::Group},
    {"Group", ColumnRole::Group},
};

// The header's name as the table compares it: half-width, ASCII in lower case, without blanks, hyphens,
// underscores, dots, colons, brackets of every kind and middle dots.
std::string NormalizedHeader(std::string_view utf8) {
    // Multi-byte brackets and the middle dot that the loop drops; single-byte ones are dropped by
    // the ASCII list below instead.
    static constexpr std::string_view kLeftOut[] = {
        "\xEF\xBD\xA2" /* ｢ */,  "\xEF\xBD\xA3" /* ｣ */,  "\xEF\xBD\xA5" /* ･ */,  "\xE3\x80\x90" /* 【 */,
        "\xE3\x80\x91" /* 】 */, "\xE3\x80\x8E" /* 『 */, "\xE3\x80\x8F" /* 』 */, "\xE3\x80\x94" /* 〔 */,
        "\xE3\x80\x95" /* 〕 */, "\xE3\x80\x88" /* 〈 */, "\xE3\x80\x89" /* 〉 */, "\xE3\x80\x8A" /* 《 */,
        "\xE3\x80\x8B" /* 》 */};
    // Width is made uniform first, so the checks below see one form of each character; this is why
    // the half-width ｢ ｣ ･ appear in kLeftOut.
    const std::string half = ToHalfWidthKana(utf8, HalfWidthScope::KanaAndAscii);
    std::string text;
    for (std::size_t pos = 0; pos < half.size();) {
        // A lead byte that Utf8SequenceLength gives 0 for still advances one byte, so the loop
        // always ends. A sequence cut short at the end yields a shorter substr and falls to the
        // multi-byte branch.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(half[pos])), 1);
        const std::string_view character = std::string_view(half).substr(pos, length);
        pos += length;
        if (length == 1) {
            const char c = character.front();
            // Only single bytes are lowered, so tolower never touches UTF-8 bytes; e.g. "Home
            // Phone 2" becomes "homephone2".
            if (std::string_view(" \t-_.:()[]{}<>").find(c) == std::string_view::npos) {
                text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        } else if (std::find(std::begin(kLeftOut), std::end(kLeftOut), character) == std::end(kLeftOut)) {
            text.append(character);
        }
    }
    return text;
}

// Strips trailing ASCII digits only, so "homephone2" gives "homephone" and "電話番号1" gives "電話番号"; a
// header of digits alone becomes empty.
std::string WithoutNumberAtEnd(std::string text) {
    while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return text;
}

// Built on the first call and shared afterwards (a function-local static). Keys are normalized the
// same way as headers, so both compare in one form. Where two entries share a normalized key,
// emplace keeps the earlier one.
const std::unordered_map<std::string, ColumnRole>& Names() {
    static const std::unordered_map<std::string, ColumnRole> names = [] {
        std::unordered_map<std::string, ColumnRole> map;
        for (const Name& name : kNames) {
            map.emplace(NormalizedHeader(name.text), name.role);
        }
        return map;
    }();
    return names;
}

// Google's "Phone 1 - Value" and "Phone 1 - Type" (older) or "Phone 1 - Label" (newer).
std::optional<ColumnRole> GoogleRole(const std::string& normalized) {
    // Runs before the name lookup, so "Phone 1 - Value" (normalized "phone1value") never reaches
    // kNames. Plain "Phone" leaves rest empty and returns nothing, then matches kNames as
    // PhoneOther.
    if (!normalized.starts_with("phone")) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(normalized).substr(5);
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
        rest.remove_prefix(1);
    }
    if (rest == "value") {
        return ColumnRole::PhoneLabelled;
    }
    if (rest == "type" || rest == "label") {
        return ColumnRole::PhoneLabel;
    }
    return std::nullopt;
}

// Depends on the enum declaring every phone role between PhoneMobile and PhoneLabelled; a new
// phone role placed outside that range would be ignored by ContactsOfTable and MapsContacts.
bool IsPhone(ColumnRole role) {
    return role >= ColumnRole::PhoneMobile && role <= ColumnRole::PhoneLabelled;
}

// PhonePreferred and PhoneOther fall to Other. PhoneLabelled never comes here, because its kind
// comes from the label column instead.
PhoneKind KindOf(ColumnRole role) {
    switch (role) {
    case ColumnRole::PhoneMobile:
        return PhoneKind::Mobile;
    case ColumnRole::PhoneHome:
        return PhoneKind::Home;
    case ColumnRole::PhoneWork:
        return PhoneKind::Work;
    case ColumnRole::PhoneFax:
        return PhoneKind::Fax;
    case ColumnRole::PhonePager:
        return PhoneKind::Pager;
    default:
        return PhoneKind::Other;
    }
}

// The first non-empty cell of the row among the columns of the role.
std::string FirstCell(const ContactTable& table, std::size_t row, const ColumnMapping& mapping, ColumnRole role) {
    // The leftmost filled column of the role wins. With both 氏名 and 表示名 mapped to Name, a row with
    // 氏名 empty takes 表示名; with none filled the result is an empty string.
    for (std::size_t column = 0; column < mapping.size(); ++column) {
        if (mapping[column] == role) {
            if (!table.CellEmpty(row, column)) {
                return table.Cell(row, column);
            }
        }
    }
    return {};
}

// A number of nine or ten digits that does not start with 0: a Japanese number (0AB-CDE-FGHJ, 0A0-BCDE-FGHJ)
// that a spreadsheet took for a number and wrote without its leading 0.
bool LostLeadingZero(std::string_view number) {
    // Digits only: "9012345678" (10 digits, no 0) is true; "0312345678" and "90-1234-5678" are
    // false.
    return (number.size() == 9 || number.size() == 10) && number.front() != '0' &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void AddNumbers(Contact& contact, std::string_view cell, bool text, PhoneKind kind, int preference,
                std::size_t& extra) {
    // Google keeps several numbers of one label in one cell: "090-1111-2222 ::: 03-3333-4444".
    while (!cell.empty()) {
        // Each pass takes the text up to the next ":::" and skips its three characters.
        // "090-1111-2222 ::: 03-3333-4444" gives two numbers, and an empty piece such as the tail
        // of "x ::: " is skipped.
        const std::size_t parting = cell.find(":::");
        const std::string_view number = TrimBlanks(cell.substr(0, parting));
        cell = parting == std::string_view::npos ? std::string_view() : cell.substr(parting + 3);
        if (number.empty()) {
            continue;
        }
        // Past the cap the loop keeps running only to count. extra is shared by every phone column
        // of the row, so the note gives the row's total.
        if (contact.phones.size() >= kMaxPhonesPerContact) {
            ++extra;
            continue;
        }
        std::string kept = KeptValue(std::string(number), kMaxNumberBytes);
        // A cell marked as text keeps its digits as written. The test uses the number before
        // KeptValue; the note records both the number as read and the repaired one, so the change
        // can be shown.
        if (!text && LostLeadingZero(number)) {
            kept.insert(kept.begin(), '0');
            contact.notes.push_back({ContactNote::Kind::LeadingZero, std::string(number), kept});
        }
        contact.phones.push_back({std::move(kept), kind, preference});
    }
}

// A cell that holds one telephone number as people write it: a number the terminal can dial that starts with
// 0 and has at least nine digits, one of another country (+), or one of nine or ten digits that lost its 0.
bool LooksLikeNumber(std::string_view cell) {
    // Tried first because a number that lost its 0 would fail the test below, which needs a
    // leading 0.
    if (LostLeadingZero(cell)) {
        return true;
    }
    // Digits are counted among dial.digits, which may hold other dial characters. A dial string of
    // ten digits starting with 0 passes; a four-digit extension fails; "+" is checked on the
    // trimmed cell itself.
    const DialString dial = DialStringOf(cell);
    if (dial.problem != DialString::Problem::None) {
        return false;
    }
    const auto digits = static_cast<std::size_t>(
        std::count_if(dial.digits.begin(), dial.digits.end(), [](char c) { return c >= '0' && c <= '9'; }));
    return TrimBlanks(cell).starts_with('+') || (dial.digits.starts_with('0') && digits >= 9);
}

// The role of a column whose name is not known, from its cells: numbers when most of its first non-empty cells
// are numbers, of the kind the name's words say; None otherwise.
ColumnRole RoleByCells(const ContactTable& table, std::size_t column) {
    // Empty cells are skipped and not counted, so a sparse column is still judged on up to 200
    // filled cells.
    constexpr std::size_t kLookedAt = 200; // enough to tell, quick on a file of 20 000 rows and 256 columns
    std::size_t cells = 0;
    std::size_t numbers = 0;
    for (std::size_t row = 0; row < table.Rows() && cells < kLookedAt; ++row) {
        if (table.CellEmpty(row, column)) {
            continue;
        }
        const std::string cell = table.Cell(row, column);
        ++cells;
        numbers += LooksLikeNumber(cell) ? 1 : 0;
    }
    // Needs a strict majority: 100 numbers out of 200 cells gives None, 101 gives a phone role. A
    // column with no filled cell is None.
    if (cells == 0 || numbers * 2 <= cells) {
        return ColumnRole::None;
    }
    // The header words pick the kind; a header PhoneKindOfLabel does not recognize gives
    // PhoneOther.
    switch (PhoneKindOfLabel(table.Header(column)).value_or(PhoneKind::Other)) {
    case PhoneKind::Mobile:
        return ColumnRole::PhoneMobile;
    case PhoneKind::Home:
        return ColumnRole::PhoneHome;
    case PhoneKind::Work:
        return ColumnRole::PhoneWork;
    case PhoneKind::Fax:
        return ColumnRole::PhoneFax;
    case PhoneKind::Pager:
        return ColumnRole::PhonePager;
    case PhoneKind::Other:
        break;
    }
    return ColumnRole::PhoneOther;
}

} // namespace

// Order of tries: an empty normalized name gives None, Google's pattern comes next, then the exact
// name, then the name without its trailing number. "Home Phone 2" misses as "homephone2" and hits
// "homephone" as PhoneHome.
ColumnRole GuessColumnRole(std::string_view headerUtf8) {
    const std::string normalized = NormalizedHeader(headerUtf8);
    if (normalized.empty()) {
        return ColumnRole::None;
    }
    if (const std::optional<ColumnRole> google = GoogleRole(normalized)) {
        return *google;
    }
    const auto& names = Names();
    auto found = names.find(normalized);
    if (found == names.end()) {
        found = names.find(WithoutNumberAtEnd(normalized));
    }
    return found == names.end() ? ColumnRole::None : found->second;
}

// inferred, when given, marks the columns whose role came from their cells rather than their
// header, one flag per column.
ColumnMapping GuessColumnMapping(const ContactTable& table, std::vector<bool>* inferred) {
    ColumnMapping mapping;
    mapping.reserve(table.Columns());
    for (std::size_t column = 0; column < table.Columns(); ++column) {
        mapping.push_back(GuessColumnRole(table.Header(column)));
    }
    if (inferred) {
        inferred->assign(mapping.size(), false);
    }
    // Only under a header of contacts: the first line of a file without one (the phonebook's own layout, a
    // list of numbers) names no column, and its other lines are no numbers of a contact.
    if (!MapsContacts(mapping)) {
        return mapping;
    }
    for (std::size_t column = 0; column < mapping.size(); ++column) {
        // Only unnamed columns are sampled, so a header's role is never overridden. A header that
        // itself looks like a number means the first line is data, so its column is left as None.
        if (mapping[column] != ColumnRole::None || LooksLikeNumber(table.Header(column))) {
            continue;
        }
        mapping[column] = RoleByCells(table, column);
        if (inferred) {
            (*inferred)[column] = mapping[column] != ColumnRole::None;
        }
    }
    return mapping;
}

// True when any column is a name, family name, given name or phone. Organization, readings or
// group alone are not enough, and an empty mapping gives false.
bool MapsContacts(const ColumnMapping& mapping) {
    return std::any_of(mapping.begin(), mapping.end(), [](ColumnRole role) {
        return role == ColumnRole::Name || role == ColumnRole::FamilyName || role == ColumnRole::GivenName ||
               IsPhone(role);
    });
}

// Columns past the end of mapping count as unmapped. A column is listed only if some row fills it;
// the result is in ascending column order.
std::vector<std::size_t> UnusedColumns(const ContactTable& table, const ColumnMapping& mapping) {
    std::vector<std::size_t> unused;
    for (std::size_t column = 0; column < table.Columns(); ++column) {
        if (column < mapping.size() && mapping[column] != ColumnRole::None) {
            continue;
        }
        for (std::size_t row = 0; row < table.Rows(); ++row) {
            if (!table.CellEmpty(row, column)) {
                unused.push_back(column);
                break;
            }
        }
    }
    return unused;
}

// index counts rows from 1, while line comes from the table, so the two can differ.
std::vector<Contact> ContactsOfTable(const ContactTable& table, const ColumnMapping& mapping) {
    std::vector<Contact> contacts;
    contacts.reserve(table.Rows());
    const std::size_t columns = std::min(mapping.size(), table.Columns());
    for (std::size_t row = 0; row < table.Rows(); ++row) {
        Contact contact;
        contact.line = table.Line(row);
        contact.index = static_cast<int>(row) + 1;
        contact.formattedName = FirstCell(table, row, mapping, ColumnRole::Name);
        contact.name = {FirstCell(table, row, mapping, ColumnRole::FamilyName),
                        FirstCell(table, row, mapping, ColumnRole::GivenName)};
        contact.organization = FirstCell(table, row, mapping, ColumnRole::Organization);
        // The family and given reading columns take precedence. A single Reading column is used
        // only when both are empty, and its whole text goes into family.
        NameParts reading{FirstCell(table, row, mapping, ColumnRole::ReadingFamily),
                          FirstCell(table, row, mapping, ColumnRole::ReadingGiven)};
        if (reading.Empty()) {
            reading.family = FirstCell(table, row, mapping, ColumnRole::Reading);
        }
        contact.Phonetic(PhoneticSource::Phonetic) = std::move(reading);
        contact.group = FirstCell(table, row, mapping, ColumnRole::Group);

        std::size_t extra = 0;
        // The label carries from a PhoneLabel column to the PhoneLabelled columns after it, so the
        // type or label column must come before its value. It is declared per row, so it never
        // leaks into the next row. A later value without its own label column reuses the last
        // label.
        std::string label;
        for (std::size_t column = 0; column < columns; ++column) {
            const ColumnRole role = mapping[column];
            if (role != ColumnRole::PhoneLabel && !IsPhone(role)) {
                continue;
            }
            const std::string cell = table.Cell(row, column);
            if (role == ColumnRole::PhoneLabel) {
                label = cell;
            } else if (role == ColumnRole::PhoneLabelled) {
                const PhoneKind kind = PhoneKindOfLabel(label).value_or(PhoneKind::Other);
                // A label starting with '*' or one IsPreferredLabel accepts gives preference 1,
                // the same as an Outlook "Primary Phone" column.
                const bool primary = label.starts_with('*') || IsPreferredLabel(label);
                AddNumbers(contact, cell, table.TextMarked(row, column), kind, primary ? 1 : 0, extra);
            } else if (IsPhone(role)) {
                AddNumbers(contact, cell, table.TextMarked(row, column), KindOf(role),
                           role == ColumnRole::PhonePreferred ? 1 : 0, extra);
            }
        }
        // The count goes into the note as decimal text.
        if (extra > 0) {
            contact.notes.push_back({ContactNote::Kind::TooManyPhones, std::to_string(extra), {}});
        }
        // A negative BadColumn means no column had bytes the charset does not define; otherwise
        // the note names that column's header.
        if (const int bad = table.BadColumn(row); bad >= 0) {
            contact.notes.push_back({ContactNote::Kind::BadBytes, table.Header(static_cast<std::size_t>(bad)), {}});
        }
        // Inserted at the front so it comes before the row's other notes. A row of ASCII alone
        // gets no such note.
        if (table.CharsetGuessed() && table.HasNonAscii(row)) {
            contact.notes.insert(contact.notes.begin(),
                                 {ContactNote::Kind::CharsetGuessed, CharsetName(table.Charset()), {}});
        }
        contacts.push_back(std::move(contact));
    }
    return contacts;
}
