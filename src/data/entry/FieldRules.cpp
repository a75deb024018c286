/*
 * Holds the field rules: filtering Shift-JIS text through a CharSet, reading decimal numbers,
 * checking and repairing a field list, and turning a list into an entry and back. CheckFieldList
 * repairs a list in place, and EntryFromFields then reads that repaired list. Every filter walks
 * the text one character at a time with CharLengthAt, so a double-byte character is kept or
 * dropped whole. FieldsFromEntry writes the texts that SplitLine and CheckFieldList read back.
 */
#include "data/entry/FieldRules.h"

#include "data/entry/HalfWidthKana.h"
#include "data/entry/ShiftJis.h"
#include "data/entry/StoreResult.h"

#include <cstdio>
#include <limits>

// Drops every character CharLengthAt measures as two bytes. It also drops a lead byte it measures
// as one byte, so a lone lead byte never reaches the result.
std::string KeepAllowedChars(std::string_view text, const CharSet& set) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = CharLengthAt(text, pos);
        if (len == 1 && !IsDBCSLeadByte(text[pos]) && set.Contains(text[pos])) {
            kept.push_back(text[pos]);
        }
        pos += len;
    }
    return kept;
}

// Blanks are the space and the bytes TAB to CR. For example, "  -0042x" gives -42, "" gives 0,
// "99999999999" gives INT32_MAX and "-99999999999" gives INT32_MIN.
std::int32_t DecimalValue(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > limit) {
            value = limit + 1; // keep saturating without overflowing the 64-bit accumulator
        }
    }
    if (negative) {
        return value > limit ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(-value);
    }
    return value > limit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

namespace {

bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (!DigitChars.Contains(c)) {
            return false;
        }
    }
    return true;
}

// A name longer than 16 bytes is cut to 16, or to 15 when a double-byte character begins at byte 15.
std::string CutName(const std::string& name) {
    return name.size() > kNameMaxBytes ? CutToBytes(name, kNameMaxBytes) : name;
}

// After the filter every byte is one character, so resize cannot split a double-byte character.
// The uppercase step then writes every pause as 'P'.
std::string RepairPhone(std::string_view phone) {
    std::string kept = KeepAllowedChars(phone, PhoneNumberChars);
    if (kept.size() > kPhoneMaxBytes) {
        kept.resize(kPhoneMaxBytes);
    }
    for (char& c : kept) {
        if (c == 'p') {
            c = 'P';
        }
    }
    return kept;
}

} // namespace

void RemoveControlBytes(std::string& text) {
    std::erase_if(text, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// Control bytes are removed only from the name, reading and phone fields. The group field loses
// them through its digit filter. The number-in-use result is only noted during the loop, so the
// other fields are still repaired and TooFewFields takes precedence over NumberInUse.
int CheckFieldList(FieldList& fields, const std::function<bool(int memoryNumber)>& isUsed) {
    // Before every other rule: a field of control bytes alone is no text.
    for (std::size_t i = FieldIndex::Name; i <= FieldIndex::Phone3 && i < fields.size(); ++i) {
        RemoveControlBytes(fields[i]);
    }
    if (fields.empty()) {
        return StoreResult::TooFewFields;
    }
    int nonEmpty = 0;
    bool duplicate = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string& field = fields[i];
        // An empty field is neither counted nor checked, so a list whose memory number is empty
        // can still pass.
        if (field.empty()) {
            continue;
        }
        ++nonEmpty; // counted before the repair: a reading that the repair empties still counts
        switch (static_cast<int>(i)) {
        case FieldIndex::MemoryNumber: {
            for (char c : field) {
                if (IsDBCSLeadByte(c)) {
                    return StoreResult::NumberHasDoubleByte;
                }
            }
            if (!AllDigits(field)) {
                return StoreResult::NumberNotDigits;
            }
            // AllDigits already passed, so the whole field is read. For example, "0012" gives 12.
            std::int32_t number = DecimalValue(field);
            if (number < 1 || number > kMaxEntries) {
                return StoreResult::NumberOutOfRange;
            }
            // An empty isUsed is allowed and means no number is in use.
            if (isUsed && isUsed(number)) {
                duplicate = true;
            }
            break;
        }
        case FieldIndex::Name:
            field = CutName(field);
            break;
        case FieldIndex::Reading:
            // Kana that a spreadsheet or an editor wrote full-width turn half-width before the filter, which
            // would remove them as double-byte characters.
            field = HalfWidthKanaInShiftJis(field);
            field = KeepAllowedChars(field, ReadingChars);
            if (field.size() > kReadingMaxBytes) {
                field.resize(kReadingMaxBytes);
            }
            break;
        case FieldIndex::Phone1:
        case FieldIndex::Phone2:
        case FieldIndex::Phone3:
            field = RepairPhone(field);
            break;
        case FieldIndex::Group: {
            // For example, "g3" keeps "3". A field of "x" filters to "", DecimalValue gives 0,
            // which is out of range, so the group becomes "1".
            field = KeepAllowedChars(field, DigitChars);
            std::int32_t group = DecimalValue(field);
            if (group < kMinGroup || group > kMaxGroup) {
                field.assign(1, '1'); // not = "1": GCC 12 warns falsely (-Wrestrict) on that
            }
            break;
        }
        default:
            break; // beyond the seventh field: counted only
        }
    }
    if (nonEmpty < 2) {
        return StoreResult::TooFewFields;
    }
    return duplicate ? StoreResult::NumberInUse : StoreResult::Ok;
}

PhoneEntry EntryFromFields(const FieldList& fields) {
    // Indexes past the end of the list read as a static empty string, so a short list yields empty
    // texts and memory number 0.
    auto at = [&](int i) -> const std::string& {
        static const std::string empty;
        return static_cast<std::size_t>(i) < fields.size() ? fields[static_cast<std::size_t>(i)] : empty;
    };
    PhoneEntry entry;
    entry.memoryNumber = DecimalValue(at(FieldIndex::MemoryNumber));
    entry.name = at(FieldIndex::Name);
    entry.reading = at(FieldIndex::Reading);
    entry.phone1 = at(FieldIndex::Phone1);
    entry.phone2 = at(FieldIndex::Phone2);
    entry.phone3 = at(FieldIndex::Phone3);
    const std::string& group = at(FieldIndex::Group);
    // This range check runs again here because the list may not have passed CheckFieldList.
    entry.group = group.empty() ? 1 : DecimalValue(group);
    if (entry.group < kMinGroup || entry.group > kMaxGroup) {
        entry.group = 1;
    }
    return entry;
}

// The buffer holds any int. For example, 7 gives "0007" and 12345 gives "12345".
std::string MemoryNumberText(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", number);
    return text;
}

FieldList FieldsFromEntry(const PhoneEntry& entry) {
    return {MemoryNumberText(entry.memoryNumber), entry.name, entry.reading, entry.phone1, entry.phone2, entry.phone3,
            std::to_string(entry.group)};
}
