#include "data/contacts/VCardReader.h"

#include "data/contacts/AsciiCase.h"
#include "data/contacts/ContactCharset.h"
#include "data/contacts/ContactText.h"
#include "data/contacts/PhoneLabels.h"
#include "data/contacts/VCardLines.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

namespace {

bool Wanted(std::string_view name) {
    static constexpr std::string_view kNames[] = {"BEGIN",
                                                  "END",
                                                  "VERSION",
                                                  "FN",
                                                  "N",
                                                  "ORG",
                                                  "TEL",
                                                  "X-PHONETIC-LAST-NAME",
                                                  "X-PHONETIC-FIRST-NAME",
                                                  "SOUND",
                                                  "SORT-STRING",
                                                  "X-GNO",
                                                  "X-ABLABEL"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::string Trimmed(std::string_view text) {
    return std::string(TrimBlanks(text));
}

std::string At(const std::vector<std::string>& parts, std::size_t i) {
    return i < parts.size() ? Trimmed(parts[i]) : std::string();
}

// Which of two kinds a number with both types is: a work fax is a fax, a work mobile a mobile.
int Precedence(PhoneKind kind) {
    switch (kind) {
    case PhoneKind::Fax:
        return 0;
    case PhoneKind::Pager:
        return 1;
    case PhoneKind::Mobile:
        return 2;
    case PhoneKind::Home:
        return 3;
    case PhoneKind::Work:
        return 4;
    case PhoneKind::Other:
        break;
    }
    return 5;
}

// The kind of a number by its TYPE values, each read as a label.
PhoneKind KindOfTypes(const VCardProperty& property) {
    PhoneKind best = PhoneKind::Other;
    for (const VCardParameter& param : property.params) {
        if (param.name != "TYPE") {
            continue;
        }
        for (std::string_view type : SplitAtCommas(param.value)) {
            const std::optional<PhoneKind> kind = PhoneKindOfLabel(type);
            if (kind && Precedence(*kind) < Precedence(best)) {
                best = *kind;
            }
        }
    }
    return best;
}

int PreferenceOf(const VCardProperty& property) {
    if (const std::string* pref = property.Param("PREF")) {
        int value = 0;
        for (char c : *pref) {
            if (c < '0' || c > '9') {
                break;
            }
            value = std::min(value * 10 + (c - '0'), 100);
        }
        return std::clamp(value, 1, 100);
    }
    // Google marks the main number of a contact TYPE=MAIN.
    return property.HasType("PREF") || property.HasType("MAIN") ? 1 : 0;
}

// Where a property that no entry field takes is counted; Count: not counted (the card's own bookkeeping, such
// as PRODID, REV, UID, or a vendor's property).
LeftOutField LeftOutKind(std::string_view name) {
    struct Kind {
        std::string_view name;
        LeftOutField field;
    };
    static constexpr Kind kKinds[] = {
        {"EMAIL", LeftOutField::Email},
        {"ADR", LeftOutField::Address},
        {"LABEL", LeftOutField::Address},
        {"PHOTO", LeftOutField::Photo},
        {"LOGO", LeftOutField::Photo},
        {"URL", LeftOutField::Url},
        {"NOTE", LeftOutField::Note},
        {"BDAY", LeftOutField::Birthday},
        {"ANNIVERSARY", LeftOutField::Birthday},
        {"X-ANNIVERSARY", LeftOutField::Birthday},
        {"TITLE", LeftOutField::Title},
        {"ROLE", LeftOutField::Title},
        {"NICKNAME", LeftOutField::Nickname},
        {"IMPP", LeftOutField::Messenger},
        {"X-AIM", LeftOutField::Messenger},
        {"X-ICQ", LeftOutField::Messenger},
        {"X-JABBER", LeftOutField::Messenger},
        {"X-MSN", LeftOutField::Messenger},
        {"X-YAHOO", LeftOutField::Messenger},
        {"X-SKYPE", LeftOutField::Messenger},
        {"X-SKYPE-USERNAME", LeftOutField::Messenger},
        {"X-GOOGLE-TALK", LeftOutField::Messenger},
        {"X-QQ", LeftOutField::Messenger},
    };
    for (const Kind& kind : kKinds) {
        if (kind.name == name) {
            return kind.field;
        }
    }
    return LeftOutField::Count;
}

// A number written as a tel: URI (4.0's VALUE=uri) keeps its URI: the entry's rules read it. The properties
// of a card are held until its end, since the charset of those without one is decided for the card as a
// whole.
class CardReader {
public:
    CardReader(std::string_view bytes, DetectedEncoding encoding) : lines_(bytes, Wanted), encoding_(encoding) {}

    void Run(VCardFile& file) {
        VCardProperty property;
        while (lines_.Next(property)) {
            if (EqualsIgnoringCase(property.name, "BEGIN") && EqualsIgnoringCase(TrimBlanks(property.value), "VCARD")) {
                Finish(file); // a card without its END ends here
                Begin(file, property.line);
            } else if (EqualsIgnoringCase(property.name, "END") &&
                       EqualsIgnoringCase(TrimBlanks(property.value), "VCARD")) {
                Finish(file);
            } else if (inCard_) {
                Hold(file, std::move(property));
            }
        }
        Finish(file);
    }

private:
    bool Utf16() const {
        return encoding_.encoding == TextEncoding::Utf16LE || encoding_.encoding == TextEncoding::Utf16BE;
    }

    void Begin(VCardFile& file, int line) {
        ++file.cards;
        inCard_ = true;
        keep_ = file.contacts.size() < kMaxContacts;
        contact_ = Contact();
        contact_.line = line;
        contact_.index = static_cast<int>(file.cards);
        held_.clear();
        heldCount_.clear();
        version_.clear();
        phoneGroups_.clear();
        labels_.clear();
        extraPhones_ = 0;
        lines_.SetFoldingKeepsBlank(false);
    }

    void Hold(VCardFile& file, VCardProperty&& property) {
        if (property.name == "VERSION") {
            version_ = std::string(TrimBlanks(property.value));
            lines_.SetFoldingKeepsBlank(version_ == "2.1");
            return;
        }
        if (!keep_) {
            return;
        }
        if (!property.name.empty() && (property.base64 || !Wanted(property.name))) {
            if (const LeftOutField kind = LeftOutKind(property.name); kind != LeftOutField::Count) {
                ++file.leftOut[static_cast<std::size_t>(kind)];
            }
            return;
        }
        // A card holds no more of a property than it can use: the numbers an entry takes (the rest counted),
        // the lines that are no property its notes can name, the first few of the others, of which it takes
        // the first that is not empty. A card of millions of lines then costs no more than a small one.
        const bool number = property.name == "TEL";
        const std::size_t limit = number || property.name.empty() ? kMaxPhonesPerContact
                                  : property.name == "X-ABLABEL"  ? 2 * kMaxPhonesPerContact
                                                                  : 4;
        std::size_t& held = heldCount_[property.name];
        if (held >= limit) {
            extraPhones_ += number && !TrimBlanks(property.value).empty() ? 1 : 0;
            return;
        }
        ++held;
        held_.push_back(std::move(property));
    }

    void Finish(VCardFile& file) {
        if (!inCard_) {
            return;
        }
        inCard_ = false;
        if (!keep_) {
            return;
        }
        DecideCharset();
        for (const VCardProperty& property : held_) {
            Take(property);
        }
        held_.clear();
        // Apple's labels name the number of their group, written before or after it.
        for (std::size_t i = 0; i < phoneGroups_.size(); ++i) {
            auto label = labels_.find(phoneGroups_[i]);
            if (!phoneGroups_[i].empty() && label != labels_.end()) {
                if (const std::optional<PhoneKind> kind = PhoneKindOfLabel(label->second)) {
                    contact_.phones[i].kind = *kind;
                }
                if (IsPreferredLabel(label->second)) {
                    contact_.phones[i].preference = 1;
                }
            }
        }
        if (extraPhones_ > 0) {
            contact_.notes.push_back({ContactNote::Kind::TooManyPhones, std::to_string(extraPhones_)});
        }
        file.contacts.push_back(std::move(contact_));
    }

    // The charset of the card's values that name none.
    void DecideCharset() {
        cardCharset_ = ContactCharset::Utf8;
        if (Utf16() || encoding_.bomLength > 0) {
            return; // decoded already, or a UTF-8 byte-order mark
        }
        std::string unnamed;
        for (const VCardProperty& property : held_) {
            if (property.name.empty() || property.Param("CHARSET")) {
                continue;
            }
            unnamed.append(property.value).append("\n");
            if (const std::string* sortAs = property.Param("SORT-AS")) {
                unnamed.append(*sortAs).append("\n");
            }
        }
        const bool modern = version_ == "3.0" || version_ == "4.0";
        const Utf8Shape shape = ExamineUtf8(unnamed);
        if (!shape.multiByte && shape.valid) {
            return; // ASCII
        }
        if (modern && shape.valid) {
            return; // as the version says
        }
        CharsetGuess guess = GuessCharset(unnamed);
        cardCharset_ = guess.charset;
        if (guess.guessed || modern) {
            Note(ContactNote::Kind::CharsetGuessed, CharsetName(guess.charset));
        }
    }

    // The property's value as UTF-8 (escapes not yet decoded); nothing when its charset is unknown.
    std::optional<std::string> Decode(const VCardProperty& property, std::string_view bytes) {
        ContactCharset charset = cardCharset_;
        const std::string* named = property.Param("CHARSET");
        if (named && !Utf16()) { // a UTF-16 file was decoded whole: its own CHARSET no longer applies
            const std::optional<ContactCharset> known = ContactCharsetNamed(*named);
            if (!known) {
                Note(ContactNote::Kind::UnknownCharset, property.name + ": " + Excerpt(*named));
                return std::nullopt;
            }
            charset = *known;
        }
        if (property.cut) {
            bytes = WithoutIncompleteEnd(bytes, charset);
        }
        DecodedText text = DecodeCharset(bytes, charset);
        if (text.badBytes > 0) {
            Note(ContactNote::Kind::BadBytes, property.name);
        }
        return KeptValue(std::move(text.utf8), kMaxValueBytes, property.cut);
    }

    void Note(ContactNote::Kind kind, std::string detail) {
        if (keep_ && contact_.notes.size() < kMaxPhonesPerContact) {
            contact_.notes.push_back({kind, std::move(detail), {}});
        }
    }

    void Take(const VCardProperty& property) {
        const std::string& name = property.name;
        if (name.empty()) {
            Note(ContactNote::Kind::UnreadableLine, Excerpt(property.value));
            return;
        }
        const std::optional<std::string> value = Decode(property, property.value);
        if (!value) {
            return;
        }
        if (name == "FN") {
            if (contact_.formattedName.empty()) {
                contact_.formattedName = Trimmed(VCardText(*value));
            }
        } else if (name == "N") {
            if (contact_.name.Empty()) {
                const std::vector<std::string> parts = VCardComponents(*value);
                contact_.name = {At(parts, 0), At(parts, 1)};
            }
            if (const std::string* sortAs = property.Param("SORT-AS")) {
                const std::optional<std::string> sort = Decode(property, *sortAs);
                NameParts& phonetic = contact_.Phonetic(PhoneticSource::Sort);
                if (sort && phonetic.Empty()) {
                    const std::vector<std::string_view> parts = SplitAtCommas(*sort);
                    phonetic = {Trimmed(parts[0]), parts.size() > 1 ? Trimmed(parts[1]) : std::string()};
                }
            }
        } else if (name == "ORG") {
            if (contact_.organization.empty()) {
                contact_.organization = At(VCardComponents(*value), 0);
            }
        } else if (name == "X-PHONETIC-LAST-NAME" || name == "X-PHONETIC-FIRST-NAME") {
            NameParts& phonetic = contact_.Phonetic(PhoneticSource::Phonetic);
            std::string& part = name == "X-PHONETIC-LAST-NAME" ? phonetic.family : phonetic.given;
            if (part.empty()) {
                part = Trimmed(VCardText(*value));
            }
        } else if (name == "SOUND") {
            NameParts& phonetic = contact_.Phonetic(PhoneticSource::Sound);
            if (property.HasType("X-IRMC-N") && phonetic.Empty()) {
                const std::vector<std::string> parts = VCardComponents(*value);
                phonetic = {At(parts, 0), At(parts, 1)};
            }
        } else if (name == "SORT-STRING") {
            NameParts& phonetic = contact_.Phonetic(PhoneticSource::Sort);
            if (phonetic.Empty()) {
                phonetic.family = Trimmed(VCardText(*value));
            }
        } else if (name == "TEL") {
            if (contact_.phones.size() >= kMaxPhonesPerContact) {
                ++extraPhones_;
                return;
            }
            std::string number = KeptValue(Trimmed(VCardText(*value)), kMaxNumberBytes);
            if (number.empty()) {
                return;
            }
            contact_.phones.push_back({std::move(number), KindOfTypes(property), PreferenceOf(property)});
            phoneGroups_.push_back(property.group);
        } else if (name == "X-GNO") {
            if (contact_.group.empty()) {
                contact_.group = Trimmed(VCardText(*value));
            }
        } else if (name == "X-ABLABEL") {
            if (!property.group.empty()) {
                labels_.emplace(property.group, VCardText(*value));
            }
        }
    }

    VCardLines lines_;
    DetectedEncoding encoding_;
    bool inCard_ = false;
    bool keep_ = false; // the card is stored (within kMaxContacts)
    Contact contact_;
    std::vector<VCardProperty> held_; // the card's properties that an entry may use, until its end
    std::unordered_map<std::string, std::size_t> heldCount_; // how many of each name are held
    std::string version_;
    ContactCharset cardCharset_ = ContactCharset::Utf8;
    std::vector<std::string> phoneGroups_; // the group of each of the card's numbers
    std::unordered_map<std::string, std::string> labels_;
    std::size_t extraPhones_ = 0;
};

} // namespace

VCardFile ReadVCards(std::string_view bytes) {
    VCardFile file;
    // The byte-order mark only: each card decides the charset of its values itself.
    file.encoding = DetectEncoding(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4)));
    if (file.encoding.bomLength == 0) {
        file.encoding.encoding = TextEncoding::ShiftJis;
    }
    if (file.encoding.encoding == TextEncoding::Utf16LE || file.encoding.encoding == TextEncoding::Utf16BE) {
        // Decoded whole; a unit that is no character stays U+FFFD, so its property can be named.
        const std::string text =
            Utf8FromUtf16Marked(bytes.substr(file.encoding.bomLength), file.encoding.encoding == TextEncoding::Utf16BE);
        CardReader(text, file.encoding).Run(file);
        return file;
    }
    CardReader(bytes.substr(file.encoding.bomLength), file.encoding).Run(file);
    return file;
}

bool LooksLikeVCard(std::string_view bytes) {
    std::string start;
    const DetectedEncoding encoding = DetectEncoding(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4)));
    if (encoding.encoding == TextEncoding::Utf16LE || encoding.encoding == TextEncoding::Utf16BE) {
        const std::string_view head = bytes.substr(encoding.bomLength, 512);
        start = Utf8FromUtf16(head.substr(0, head.size() & ~std::size_t{1}), encoding.encoding == TextEncoding::Utf16BE)
                    .utf8;
    } else {
        start = std::string(bytes.substr(encoding.bomLength, 512));
    }
    std::string_view text = start;
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    return text.size() >= 11 && EqualsIgnoringCase(text.substr(0, 11), "BEGIN:VCARD");
}
