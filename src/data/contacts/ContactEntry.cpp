#include "data/contacts/ContactEntry.h"

#include "data/contacts/AsciiCase.h"
#include "data/entry/CsvLine.h"
#include "data/entry/FieldRules.h"
#include "data/entry/HalfWidthKana.h"
#include "data/entry/ReadingGuess.h"
#include "data/entry/ShiftJis.h"
#include "data/files/TextEncoding.h"
#include "platform/ShiftJisCodec.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

using Codec = platform::ShiftJisCodec;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The separators people write between the groups of a number's digits, in UTF-8 after the half-width
// conversion: blanks, hyphens and dashes of every kind (ー typed for a hyphen turns into ｰ), dots, brackets.
bool IsVisualSeparator(std::string_view character) {
    static constexpr std::string_view kSeparators[] = {" ",
                                                       "\t",
                                                       "-",
                                                       ".",
                                                       "(",
                                                       ")",
                                                       "[",
                                                       "]",
                                                       "/",
                                                       "\xEF\xBD\xB0" /* ｰ */,
                                                       "\xE2\x80\x90" /* ‐ */,
                                                       "\xE2\x80\x91",
                                                       "\xE2\x80\x92",
                                                       "\xE2\x80\x93",
                                                       "\xE2\x80\x94",
                                                       "\xE2\x80\x95",
                                                       "\xE2\x88\x92" /* − */,
                                                       "\xC2\xA0" /* no-break space */,
                                                       "\xEF\xB9\xA3" /* ﹣ */};
    return std::find(std::begin(kSeparators), std::end(kSeparators), character) != std::end(kSeparators);
}

// The number part of a tel: URI, with an extension dialled after a pause.
std::string FromTelUri(std::string_view uri) {
    const std::size_t semicolon = uri.find(';');
    std::string number(uri.substr(0, semicolon));
    while (semicolon != std::string_view::npos && semicolon < uri.size()) {
        std::string_view params = uri.substr(semicolon + 1);
        for (std::size_t start = 0; start <= params.size();) {
            const std::size_t end = std::min(params.find(';', start), params.size());
            const std::string_view param = params.substr(start, end - start);
            if (StartsWithIgnoringCase(param, "ext=")) {
                number += 'p';
                number.append(param.substr(4));
            }
            start = end + 1;
        }
        break;
    }
    return number;
}

int KindRank(PhoneKind kind) {
    switch (kind) {
    case PhoneKind::Mobile:
        return 1;
    case PhoneKind::Home:
        return 2;
    case PhoneKind::Work:
        return 3;
    case PhoneKind::Other:
        return 4;
    case PhoneKind::Fax:
    case PhoneKind::Pager:
        break;
    }
    return 5;
}

bool HasKana(std::string_view reading) {
    return std::any_of(reading.begin(), reading.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xA6 && b <= 0xDD; // ｦ to ﾝ, the small kana and ｰ included
    });
}

std::string Joined(const NameParts& parts) {
    const std::string_view family = Trim(parts.family);
    const std::string_view given = Trim(parts.given);
    if (family.empty() || given.empty()) {
        return std::string(family.empty() ? given : family);
    }
    return std::string(family) + ' ' + std::string(given);
}

// Line breaks and other control characters have no place in a name.
std::string WithoutControls(std::string_view text, std::string& removed) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            if (removed.find(c) == std::string::npos) {
                removed += c == '\n' ? std::string_view("\\n") : std::string_view("?");
            }
            continue;
        }
        kept += c;
    }
    return kept;
}

class Proposal {
public:
    Proposal(const Contact& contact, ReadingGuess& guess) : contact_(contact), guess_(guess) {
        row_.line = contact.line;
        row_.index = contact.index;
    }

    ContactRow Make() {
        for (const ContactNote& note : contact_.notes) {
            Warn(NoteKind(note.kind), note.detail);
        }
        const std::string fullName = Name();
        Reading(fullName);
        Numbers();
        Group();
        row_.passedOver = row_.entry.name.empty() && row_.entry.phone1.empty();
        if (row_.passedOver) {
            // Nothing to guess a reading from, nothing to add: only why it is passed over matters.
            std::erase_if(row_.warnings, [](const ContactWarning& w) {
                return w.kind == ContactWarning::Kind::NoReading || w.kind == ContactWarning::Kind::NoDictionary;
            });
            Warn(ContactWarning::Kind::NoNameNoNumber, {});
        }
        return std::move(row_);
    }

private:
    static ContactWarning::Kind NoteKind(ContactNote::Kind kind) {
        switch (kind) {
        case ContactNote::Kind::BadBytes:
            return ContactWarning::Kind::BadBytes;
        case ContactNote::Kind::UnknownCharset:
            return ContactWarning::Kind::UnknownCharset;
        case ContactNote::Kind::UnreadableLine:
            return ContactWarning::Kind::UnreadableLine;
        case ContactNote::Kind::TooManyPhones:
            break;
        }
        return ContactWarning::Kind::TooManyPhones;
    }

    void Warn(ContactWarning::Kind kind, std::string detail) { row_.warnings.push_back({kind, std::move(detail)}); }

    // Sets the entry's name; returns it in Shift-JIS before the cut, for the reading's guess.
    std::string Name() {
        std::string name(Trim(contact_.formattedName));
        if (name.empty()) {
            name = Joined(contact_.name);
        }
        if (name.empty()) {
            name = std::string(Trim(contact_.organization));
        }
        std::string removed;
        name = WithoutControls(name, removed);
        ShiftJisConversion sjis = ShiftJisFromUtf8(name);
        for (const LostCharacter& lost : sjis.lost) {
            if (removed.find(lost.character) == std::string::npos) {
                removed += lost.character;
            }
        }
        if (!removed.empty()) {
            Warn(ContactWarning::Kind::NameCharsRemoved, removed);
        }
        std::string full = std::move(sjis.bytes);
        TrimField(full); // full-width blanks too
        row_.entry.name = CutToBytes(full, kNameMaxBytes);
        if (row_.entry.name.size() < full.size()) {
            Warn(ContactWarning::Kind::NameCut, Codec::ToUtf8(full));
        }
        return full;
    }

    void Reading(const std::string& name) {
        for (std::size_t s = 0; s < static_cast<std::size_t>(PhoneticSource::Count); ++s) {
            const std::string phonetic = Joined(contact_.phonetic[s]);
            if (phonetic.empty()) {
                continue;
            }
            const std::optional<std::string> half = ReadingCharsOf(phonetic);
            if (!half || !HasKana(*half)) {
                Warn(ContactWarning::Kind::ReadingNotKana, phonetic);
                continue;
            }
            row_.entry.reading = CutReading(*half);
            row_.readingOrigin = ReadingOrigin::File;
            if (row_.entry.reading.size() < std::string_view(*half).find_last_not_of(' ') + 1) {
                Warn(ContactWarning::Kind::ReadingCut, Codec::ToUtf8(*half));
            }
            // A reading found: the sources after it are not looked at, nor their warnings kept.
            std::erase_if(row_.warnings,
                          [](const ContactWarning& w) { return w.kind == ContactWarning::Kind::ReadingNotKana; });
            return;
        }
        const ReadingGuess::Result result = guess_.Guess(name);
        switch (result.outcome) {
        case ReadingGuess::Outcome::Guessed:
            row_.entry.reading = result.reading;
            row_.readingOrigin = ReadingOrigin::Guessed;
            break;
        case ReadingGuess::Outcome::NoDictionary:
            Warn(ContactWarning::Kind::NoDictionary, Codec::ToUtf8(result.unreadable));
            break;
        case ReadingGuess::Outcome::Unreadable:
        case ReadingGuess::Outcome::NoName:
            Warn(ContactWarning::Kind::NoReading, Codec::ToUtf8(result.unreadable));
            break;
        }
    }

    void Numbers() {
        struct Number {
            std::string digits;
            std::string written;
            PhoneKind kind;
            int preference;
        };
        std::vector<Number> numbers;
        for (const ContactPhone& phone : contact_.phones) {
            DialString dial = DialStringOf(phone.number);
            switch (dial.problem) {
            case DialString::Problem::None:
                break;
            case DialString::Problem::Empty:
                continue;
            case DialString::Problem::OtherCharacters:
                Warn(ContactWarning::Kind::NumberNotDialable, phone.number);
                continue;
            case DialString::Problem::OtherCountry:
                Warn(ContactWarning::Kind::NumberForeign, phone.number);
                continue;
            case DialString::Problem::TooLong:
                Warn(ContactWarning::Kind::NumberTooLong, phone.number);
                continue;
            }
            auto same =
                std::find_if(numbers.begin(), numbers.end(), [&](const Number& n) { return n.digits == dial.digits; });
            if (same != numbers.end()) {
                // The same number under two labels (as some phones write it) is one number, as preferred as
                // the most preferred of them.
                if (phone.preference > 0 && (same->preference == 0 || phone.preference < same->preference)) {
                    same->preference = phone.preference;
                }
                continue;
            }
            numbers.push_back({std::move(dial.digits), phone.number, phone.kind, phone.preference});
        }
        // Preferred numbers first, the most preferred first; then by kind; file order within each.
        const auto order = [](const Number& n) {
            return n.preference > 0 ? std::pair(n.preference, 0) : std::pair(1000, KindRank(n.kind));
        };
        std::stable_sort(numbers.begin(), numbers.end(),
                         [&order](const Number& a, const Number& b) { return order(a) < order(b); });
        std::string* slots[] = {&row_.entry.phone1, &row_.entry.phone2, &row_.entry.phone3};
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (i < std::size(slots)) {
                *slots[i] = std::move(numbers[i].digits);
            } else {
                Warn(ContactWarning::Kind::NumberBeyondThree, numbers[i].written);
            }
        }
    }

    void Group() {
        const std::string written(Trim(contact_.group));
        row_.entry.group = kMinGroup;
        if (written.empty()) {
            return;
        }
        const std::string half = ToHalfWidthKana(written, HalfWidthScope::KanaAndAscii);
        const bool digits = std::all_of(half.begin(), half.end(), [](char c) { return DigitChars.Contains(c); });
        const int value = digits ? DecimalValue(half) : -1;
        if (value >= kMinGroup && value <= kMaxGroup) {
            row_.entry.group = value;
        } else if (value != 0) {
            Warn(ContactWarning::Kind::GroupOutOfRange, written); // 0: a phone's "no group"
        }
    }

    const Contact& contact_;
    ReadingGuess& guess_;
    ContactRow row_;
};

} // namespace

DialString DialStringOf(std::string_view utf8) {
    DialString dial;
    std::string text = ToHalfWidthKana(Trim(utf8), HalfWidthScope::KanaAndAscii);
    if (StartsWithIgnoringCase(text, "tel:")) {
        text = FromTelUri(std::string_view(text).substr(4));
    }
    std::string kept;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[pos])), 1);
        const std::string_view character = std::string_view(text).substr(pos, length);
        pos += length;
        if (IsVisualSeparator(character)) {
            continue;
        }
        const char c = character.size() == 1 ? character.front() : '\0';
        if (c == 'p' || c == 'P' || c == ',') {
            kept += 'P';
        } else if (c == '+' && kept.empty()) {
            kept += '+';
        } else if ((c >= '0' && c <= '9') || c == '#' || c == '*') {
            kept += c;
        } else {
            dial.problem = DialString::Problem::OtherCharacters;
            return dial;
        }
    }
    if (kept.starts_with('+')) {
        if (!kept.starts_with("+81")) {
            dial.problem = DialString::Problem::OtherCountry;
            return dial;
        }
        std::string_view national = std::string_view(kept).substr(3);
        if (national.starts_with('0')) {
            national.remove_prefix(1); // +81 (0)3 ...: the trunk 0 written in brackets
        }
        if (national.empty() || national.front() < '1' || national.front() > '9') {
            dial.problem = DialString::Problem::OtherCharacters;
            return dial;
        }
        std::string domestic;
        domestic.reserve(national.size() + 1);
        domestic += '0';
        domestic.append(national);
        kept = std::move(domestic);
    }
    if (kept.empty()) {
        dial.problem = DialString::Problem::Empty;
        return dial;
    }
    if (kept.size() > kPhoneMaxBytes) {
        dial.problem = DialString::Problem::TooLong;
        return dial;
    }
    dial.digits = std::move(kept);
    return dial;
}

ContactRow ProposeEntry(const Contact& contact, ReadingGuess& guess) {
    return Proposal(contact, guess).Make();
}
