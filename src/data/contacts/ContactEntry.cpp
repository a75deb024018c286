#include "data/contacts/ContactEntry.h"

#include "data/contacts/AsciiCase.h"
#include "data/contacts/ContactText.h"
#include "data/entry/CsvLine.h"
#include "data/entry/FieldRules.h"
#include "data/entry/HalfWidthKana.h"
#include "data/entry/ReadingGuess.h"
#include "data/entry/ShiftJis.h"
#include "data/entry/ShiftJisReplacement.h"
#include "data/files/TextEncoding.h"
#include "platform/ShiftJisCodec.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>
#include <utility>

namespace {

using Codec = platform::ShiftJisCodec;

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

// The number part of a tel: URI; its ext= parameter in extension.
std::string FromTelUri(std::string_view uri, std::string& extension) {
    const std::size_t semicolon = std::min(uri.find(';'), uri.size());
    std::string_view params = uri.substr(semicolon);
    for (std::size_t start = 0; start < params.size();) {
        const std::size_t end = std::min(params.find(';', start + 1), params.size());
        const std::string_view param = params.substr(start + 1, end - start - 1);
        if (StartsWithIgnoringCase(param, "ext=")) {
            extension = std::string(param.substr(4));
        }
        start = end;
    }
    return std::string(uri.substr(0, semicolon));
}

// The number and its extension where one is written after it: 内線 234, ext. 234, ext 234, x234, ;ext=234.
std::string_view WithoutExtension(std::string_view text, std::string& extension) {
    static constexpr std::string_view kMarks[] = {"\xE5\x86\x85\xE7\xB7\x9A" /* 内線 */, ";ext=", "ext.", "ext", "x"};
    std::size_t best = std::string_view::npos;
    std::size_t markLength = 0;
    for (std::string_view mark : kMarks) {
        for (std::size_t at = 0; at + mark.size() <= text.size(); ++at) {
            if (!EqualsIgnoringCase(text.substr(at, mark.size()), mark)) {
                continue;
            }
            // x is a mark only between the number and digits: 0312345678x12, 03-1234-5678 x 12.
            const std::string_view after = TrimBlanks(text.substr(at + mark.size()));
            const bool digitsAfter = !after.empty() && after.front() >= '0' && after.front() <= '9';
            const bool digitBefore = text.find_first_of("0123456789") < at;
            if (digitsAfter && digitBefore && at < best) {
                best = at;
                markLength = mark.size();
            }
            break;
        }
    }
    if (best == std::string_view::npos) {
        return text;
    }
    std::string_view after = text.substr(best + markLength);
    while (!after.empty() &&
           (after.front() == ' ' || after.front() == '.' || after.front() == ':' || after.front() == '=')) {
        after.remove_prefix(1);
    }
    while (!after.empty() && (after.back() == ' ' || after.back() == ')' || after.back() == ']')) {
        after.remove_suffix(1);
    }
    extension = std::string(after);
    return text.substr(0, best);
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

// A reading with a half-width katakana byte: kana, a sound mark or Japanese punctuation, as a reading of
// full-width kana becomes (a reading of full-width letters is no reading but romaji).
bool HasKana(std::string_view reading) {
    return std::any_of(reading.begin(), reading.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xA1 && b <= 0xDF;
    });
}

std::string Joined(const NameParts& parts) {
    const std::string_view family = TrimBlanks(parts.family);
    const std::string_view given = TrimBlanks(parts.given);
    if (family.empty() || given.empty()) {
        return std::string(family.empty() ? given : family);
    }
    return std::string(family) + ' ' + std::string(given);
}

// Line breaks and other control characters have no place in a name: each is noted as removed.
std::string WithoutControls(std::string_view text, std::vector<CharacterChange>& removed) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            removed.push_back({std::string(1, c), {}});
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
            Warn(NoteKind(note.kind), note.detail, note.converted);
        }
        const std::string fullName = Name();
        Reading(fullName);
        Numbers();
        Group();
        const bool hasName = !row_.entry.name.empty();
        const bool hasNumber = !row_.entry.phone1.empty();
        row_.passedOver = !hasName && !hasNumber && row_.readingOrigin != ReadingOrigin::File;
        if (!hasName) {
            // Nothing to guess a reading from: the flag says it.
            std::erase_if(row_.warnings, [](const ContactWarning& w) {
                return w.kind == ContactWarning::Kind::NoReading || w.kind == ContactWarning::Kind::NoDictionary;
            });
        }
        if (row_.passedOver) {
            Warn(ContactWarning::Kind::NoNameNoNumber, {});
            return std::move(row_);
        }
        // The flags first: they say why the row is unchecked.
        if (!hasNumber) {
            row_.warnings.insert(row_.warnings.begin(), {ContactWarning::Kind::NoNumber, {}, {}});
        }
        if (!hasName) {
            row_.warnings.insert(row_.warnings.begin(), {ContactWarning::Kind::NoName, {}, {}});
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
        case ContactNote::Kind::CharsetGuessed:
            return ContactWarning::Kind::CharsetGuessed;
        case ContactNote::Kind::LeadingZero:
            return ContactWarning::Kind::LeadingZero;
        case ContactNote::Kind::TooManyPhones:
            break;
        }
        return ContactWarning::Kind::TooManyPhones;
    }

    void Warn(ContactWarning::Kind kind, std::string detail, std::string converted = {}) {
        row_.warnings.push_back({kind, std::move(detail), std::move(converted)});
    }

    // Sets the entry's name from the first candidate that is not empty once made Shift-JIS; returns it before
    // the cut, for the reading's guess.
    std::string Name() {
        const std::string joined = Joined(contact_.name);
        std::vector<CharacterChange> replaced;
        std::vector<CharacterChange> removed;
        std::unordered_set<std::string> seen; // each character once over the candidates
        std::string full;
        for (std::string_view candidate :
             {TrimBlanks(contact_.formattedName), std::string_view(joined), TrimBlanks(contact_.organization)}) {
            if (candidate.empty()) {
                continue;
            }
            std::vector<CharacterChange> changes;
            ShiftJisFit fit = FitToShiftJis(WithoutControls(candidate, changes));
            changes.insert(changes.end(), std::make_move_iterator(fit.changes.begin()),
                           std::make_move_iterator(fit.changes.end()));
            for (CharacterChange& change : changes) {
                if (seen.insert(change.from).second) {
                    (change.to.empty() ? removed : replaced).push_back(std::move(change));
                }
            }
            full = std::move(fit.bytes);
            TrimField(full); // full-width blanks too
            if (!full.empty()) {
                break;
            }
        }
        if (!replaced.empty()) {
            Warn(ContactWarning::Kind::NameCharsReplaced, ChangesText(replaced));
        }
        if (!removed.empty()) {
            Warn(ContactWarning::Kind::NameCharsRemoved, ChangesText(removed));
        }
        row_.entry.name = CutToBytes(full, kNameMaxBytes);
        if (row_.entry.name.size() < full.size()) {
            Warn(ContactWarning::Kind::NameCut, Excerpt(Codec::ToUtf8(full)));
        }
        return full;
    }

    // The reading a phonetic text gives: itself when it is all ReadingChars already (NTT, ﾔﾏﾀﾞ, as an export
    // wrote it), its half-width kana when it holds kana; nothing otherwise.
    static std::optional<std::string> ReadingOf(const std::string& phonetic) {
        if (const std::optional<std::string> sjis = Codec::FromUtf8(phonetic);
            sjis && KeepAllowedChars(*sjis, ReadingChars) == *sjis) {
            return sjis;
        }
        std::optional<std::string> half = ReadingCharsOf(phonetic);
        if (half && HasKana(*half)) {
            return half;
        }
        return std::nullopt;
    }

    void Reading(const std::string& name) {
        for (std::size_t s = 0; s < static_cast<std::size_t>(PhoneticSource::Count); ++s) {
            const std::string phonetic = Joined(contact_.phonetic[s]);
            if (phonetic.empty()) {
                continue;
            }
            const std::optional<std::string> reading = ReadingOf(phonetic);
            if (!reading) {
                Warn(ContactWarning::Kind::ReadingNotKana, Excerpt(phonetic));
                continue;
            }
            row_.entry.reading = CutReading(*reading);
            row_.readingOrigin = ReadingOrigin::File;
            if (row_.entry.reading.size() < std::string_view(*reading).find_last_not_of(' ') + 1) {
                Warn(ContactWarning::Kind::ReadingCut, Excerpt(Codec::ToUtf8(*reading)));
            }
            // A reading found: the sources after it are not looked at, nor their warnings kept.
            std::erase_if(row_.warnings,
                          [](const ContactWarning& w) { return w.kind == ContactWarning::Kind::ReadingNotKana; });
            return;
        }
        // The guess reads the start of a long name only (ReadingGuess::kGuessedNameBytes).
        const ReadingGuess::Result result = guess_.Guess(name);
        switch (result.outcome) {
        case ReadingGuess::Outcome::Guessed:
            row_.entry.reading = result.reading;
            row_.readingOrigin = ReadingOrigin::Guessed;
            break;
        case ReadingGuess::Outcome::NoDictionary:
            Warn(ContactWarning::Kind::NoDictionary, Excerpt(Codec::ToUtf8(result.unreadable)));
            break;
        case ReadingGuess::Outcome::Unreadable:
        case ReadingGuess::Outcome::NoName:
            Warn(ContactWarning::Kind::NoReading, Excerpt(Codec::ToUtf8(result.unreadable)));
            break;
        }
    }

    void Numbers() {
        struct Number {
            DialString dial;
            std::string written;
            PhoneKind kind;
            int preference;
        };
        // The same number written twice is one number, as preferred as the most preferred of them.
        const auto mergeInto = [](Number& kept, int preference) {
            if (preference > 0 && (kept.preference == 0 || preference < kept.preference)) {
                kept.preference = preference;
            }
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
                Warn(ContactWarning::Kind::NumberNotDialable, Excerpt(phone.number));
                continue;
            case DialString::Problem::TooLong:
                Warn(ContactWarning::Kind::NumberTooLong, Excerpt(phone.number));
                continue;
            }
            auto same = std::find_if(numbers.begin(), numbers.end(), [&](const Number& n) {
                return n.dial.digits == dial.digits && n.kind != phone.kind;
            });
            if (same != numbers.end()) {
                mergeInto(*same, phone.preference); // under two kinds, as some phones write a number that is both
                continue;
            }
            numbers.push_back({std::move(dial), phone.number, phone.kind, phone.preference});
        }
        std::string* slots[] = {&row_.entry.phone1, &row_.entry.phone2, &row_.entry.phone3};
        if (numbers.size() > std::size(slots)) {
            // Under one kind a number is kept twice while the places hold every number: an entry may hold a
            // number twice, and its export writes it so (TEL;CELL twice), which must come back whole. With more
            // numbers than places, a repeat (a phone's export writing the same TEL;CELL twice) would push another
            // number out: it goes.
            std::vector<Number> distinct;
            for (Number& number : numbers) {
                auto first = std::find_if(distinct.begin(), distinct.end(),
                                          [&number](const Number& n) { return n.dial.digits == number.dial.digits; });
                if (first != distinct.end()) {
                    mergeInto(*first, number.preference);
                } else {
                    distinct.push_back(std::move(number));
                }
            }
            numbers = std::move(distinct);
        }
        // Preferred numbers first, the most preferred first; then by kind; file order within each.
        const auto order = [](const Number& n) {
            return n.preference > 0 ? std::pair(n.preference, 0) : std::pair(1000, KindRank(n.kind));
        };
        std::stable_sort(numbers.begin(), numbers.end(),
                         [&order](const Number& a, const Number& b) { return order(a) < order(b); });
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            Number& number = numbers[i];
            if (i >= std::size(slots)) {
                Warn(ContactWarning::Kind::NumberBeyondThree, Excerpt(number.written));
                continue;
            }
            if (number.dial.foreign) {
                Warn(ContactWarning::Kind::NumberForeign, Excerpt(number.written), number.dial.digits);
            }
            if (!number.dial.extension.empty()) {
                Warn(ContactWarning::Kind::NumberExtension, Excerpt(number.written), Excerpt(number.dial.extension));
            }
            *slots[i] = std::move(number.dial.digits);
        }
    }

    void Group() {
        const std::string written(TrimBlanks(contact_.group));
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
            Warn(ContactWarning::Kind::GroupOutOfRange, Excerpt(written)); // 0: a phone's "no group"
        }
    }

    const Contact& contact_;
    ReadingGuess& guess_;
    ContactRow row_;
};

} // namespace

DialString DialStringOf(std::string_view utf8) {
    DialString dial;
    std::string text = ToHalfWidthKana(TrimBlanks(utf8), HalfWidthScope::KanaAndAscii);
    if (StartsWithIgnoringCase(text, "tel:")) {
        text = FromTelUri(std::string_view(text).substr(4), dial.extension);
    } else {
        text = std::string(WithoutExtension(text, dial.extension));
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
        std::string_view national = std::string_view(kept).substr(1);
        if (national.empty() || national.front() < '1' || national.front() > '9') {
            dial.problem = DialString::Problem::OtherCharacters;
            return dial;
        }
        std::string dialled;
        if (national.starts_with("81")) {
            national.remove_prefix(2);
            if (national.starts_with('0')) {
                national.remove_prefix(1); // +81 (0)3 ...: the trunk 0 written in brackets
            }
            if (national.empty() || national.front() < '1' || national.front() > '9') {
                dial.problem = DialString::Problem::OtherCharacters;
                return dial;
            }
            dialled = "0";
        } else {
            dialled = "010"; // Japan's international prefix, then the country code and the number
            dial.foreign = true;
        }
        dialled.append(national);
        kept = std::move(dialled);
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
