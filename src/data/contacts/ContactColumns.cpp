#include "data/contacts/ContactColumns.h"

#include "data/contacts/ContactTable.h"
#include "data/contacts/PhoneLabels.h"
#include "data/entry/HalfWidthKana.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

struct Name {
    const char* text;
    ColumnRole role;
};

// Header names as spreadsheets, phones, Google Contacts and Outlook write them. They are compared after
// NormalizedHeader, so width, case, blanks and hiragana against katakana do not matter, and a number at the end
// (電話番号1, Home Phone 2) neither.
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
    {"携帯", ColumnRole::PhoneMobile},
    {"携帯電話", ColumnRole::PhoneMobile},
    {"携帯番号", ColumnRole::PhoneMobile},
    {"携帯電話番号", ColumnRole::PhoneMobile},
    {"Mobile", ColumnRole::PhoneMobile},
    {"Mobile Phone", ColumnRole::PhoneMobile},
    {"Cell", ColumnRole::PhoneMobile},
    {"Cell Phone", ColumnRole::PhoneMobile},
    {"自宅", ColumnRole::PhoneHome},
    {"自宅電話", ColumnRole::PhoneHome},
    {"自宅電話番号", ColumnRole::PhoneHome},
    {"自宅の電話", ColumnRole::PhoneHome},
    {"電話番号(自宅)", ColumnRole::PhoneHome},
    {"Home", ColumnRole::PhoneHome},
    {"Home Phone", ColumnRole::PhoneHome},
    {"勤務先", ColumnRole::PhoneWork},
    {"勤務先電話", ColumnRole::PhoneWork},
    {"勤務先電話番号", ColumnRole::PhoneWork},
    {"勤務先の電話", ColumnRole::PhoneWork},
    {"会社電話", ColumnRole::PhoneWork},
    {"会社電話番号", ColumnRole::PhoneWork},
    {"電話番号(会社)", ColumnRole::PhoneWork},
    {"Work", ColumnRole::PhoneWork},
    {"Work Phone", ColumnRole::PhoneWork},
    {"Business Phone", ColumnRole::PhoneWork},
    {"Company Main Phone", ColumnRole::PhoneWork},
    {"電話", ColumnRole::PhoneOther},
    {"電話番号", ColumnRole::PhoneOther},
    {"TEL", ColumnRole::PhoneOther},
    {"Phone", ColumnRole::PhoneOther},
    {"Telephone", ColumnRole::PhoneOther},
    {"Phone Number", ColumnRole::PhoneOther},
    {"Primary Phone", ColumnRole::PhoneOther},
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
    {"Home Fax", ColumnRole::PhoneFax},
    {"Business Fax", ColumnRole::PhoneFax},
    {"Other Fax", ColumnRole::PhoneFax},
    {"Pager", ColumnRole::PhonePager},
    {"ポケベル", ColumnRole::PhonePager},
    {"グループ", ColumnRole::Group},
    {"グループ番号", ColumnRole::Group},
    {"Group", ColumnRole::Group},
};

// The header's name as the table compares it: half-width, ASCII in lower case, without blanks, hyphens,
// underscores, dots, colons and a number at its end.
std::string NormalizedHeader(std::string_view utf8) {
    const std::string half = ToHalfWidthKana(utf8, HalfWidthScope::KanaAndAscii);
    std::string text;
    for (char c : half) {
        if (c == ' ' || c == '\t' || c == '-' || c == '_' || c == '.' || c == ':') {
            continue;
        }
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string WithoutNumberAtEnd(std::string text) {
    while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return text;
}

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

bool IsPhone(ColumnRole role) {
    return role >= ColumnRole::PhoneMobile && role <= ColumnRole::PhoneLabelled;
}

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
    for (std::size_t column = 0; column < mapping.size(); ++column) {
        if (mapping[column] == role) {
            if (std::string_view cell = table.Cell(row, column); !cell.empty()) {
                return std::string(cell);
            }
        }
    }
    return {};
}

void AddNumbers(Contact& contact, std::string_view cell, PhoneKind kind, int preference, std::size_t& extra) {
    // Google keeps several numbers of one label in one cell: "090-1111-2222 ::: 03-3333-4444".
    while (!cell.empty()) {
        const std::size_t parting = cell.find(":::");
        std::string_view number = cell.substr(0, parting);
        cell = parting == std::string_view::npos ? std::string_view() : cell.substr(parting + 3);
        while (!number.empty() && number.front() == ' ') {
            number.remove_prefix(1);
        }
        while (!number.empty() && number.back() == ' ') {
            number.remove_suffix(1);
        }
        if (number.empty()) {
            continue;
        }
        if (contact.phones.size() >= kMaxPhonesPerContact) {
            ++extra;
            continue;
        }
        contact.phones.push_back({std::string(number), kind, preference});
    }
}

} // namespace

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

ColumnMapping GuessColumnMapping(const ContactTable& table) {
    ColumnMapping mapping;
    mapping.reserve(table.Columns());
    for (std::size_t column = 0; column < table.Columns(); ++column) {
        mapping.push_back(GuessColumnRole(table.Header(column)));
    }
    return mapping;
}

bool MapsContacts(const ColumnMapping& mapping) {
    return std::any_of(mapping.begin(), mapping.end(), [](ColumnRole role) {
        return role == ColumnRole::Name || role == ColumnRole::FamilyName || role == ColumnRole::GivenName ||
               IsPhone(role);
    });
}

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
        NameParts reading{FirstCell(table, row, mapping, ColumnRole::ReadingFamily),
                          FirstCell(table, row, mapping, ColumnRole::ReadingGiven)};
        if (reading.Empty()) {
            reading.family = FirstCell(table, row, mapping, ColumnRole::Reading);
        }
        contact.Phonetic(PhoneticSource::Phonetic) = std::move(reading);
        contact.group = FirstCell(table, row, mapping, ColumnRole::Group);

        std::size_t extra = 0;
        std::string_view label;
        for (std::size_t column = 0; column < columns; ++column) {
            const ColumnRole role = mapping[column];
            const std::string_view cell = table.Cell(row, column);
            if (role == ColumnRole::PhoneLabel) {
                label = cell;
            } else if (role == ColumnRole::PhoneLabelled) {
                const PhoneKind kind = PhoneKindOfLabel(label).value_or(PhoneKind::Other);
                AddNumbers(contact, cell, kind, label.starts_with('*') ? 1 : 0, extra);
            } else if (IsPhone(role)) {
                AddNumbers(contact, cell, KindOf(role), 0, extra);
            }
        }
        if (extra > 0) {
            contact.notes.push_back({ContactNote::Kind::TooManyPhones, std::to_string(extra)});
        }
        if (const int bad = table.BadColumn(row); bad >= 0) {
            contact.notes.push_back({ContactNote::Kind::BadBytes, table.Header(static_cast<std::size_t>(bad))});
        }
        contacts.push_back(std::move(contact));
    }
    return contacts;
}
