#include "data/files/ClipboardText.h"

#include "data/entry/CsvLine.h"
#include "data/entry/FieldRules.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "platform/ShiftJisCodec.h"

#include <cstdio>

namespace ClipboardText {

namespace {

constexpr std::string_view kMarker = "ZR PhoneBook";
constexpr std::size_t kHeaderFields = 5;
constexpr int kMaxListIndex = 11;
constexpr int kMaxMode = 1;

std::string FourDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", number);
    return text;
}

std::string_view UpToNul(std::string_view text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// The first line as the MFC program checked it, CheckFields included: it turns the fourth and fifth
// fields into phone-number texts, so "-1" reads as 1 and "#" as 0.
bool ReadHeader(PendingEntries& pending, const PastedLine& line, bool commaSeparated, PasteResult& result) {
    if (!line) {
        return false;
    }
    FieldList fields;
    SplitLine(*line, fields, commaSeparated);
    if (pending.CheckFields(fields) != StoreResult::Ok || fields.size() != kHeaderFields || fields[1] != kMarker ||
        !fields[2].empty() || fields[3].empty() || fields[4].empty()) {
        return false;
    }
    result.sourceListIndex = DecimalValue(fields[3]);
    result.sourceMode = DecimalValue(fields[4]);
    return result.sourceListIndex <= kMaxListIndex && result.sourceMode <= kMaxMode;
}

} // namespace

std::string CopyText(int listIndex, int displayMode, const std::vector<FieldList>& rows) {
    std::string text = ",ZR PhoneBook,," + std::to_string(listIndex) + "," + std::to_string(displayMode) + "\r\n";
    text.reserve(text.size() + rows.size() * 80);
    for (const FieldList& row : rows) {
        text += JoinEntryFields(row, true);
        text += "\r\n";
    }
    return text;
}

std::vector<PastedLine> LinesOfPhonebookBytes(std::string_view bytes) {
    const std::string_view text = UpToNul(bytes);
    std::vector<PastedLine> lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\r') {
            lines.emplace_back(std::string(text.substr(start, pos - start)));
            ++pos; // the LF after the CR, whatever that byte is
            start = pos + 1;
        }
    }
    if (start < text.size()) {
        lines.emplace_back(std::string(text.substr(start)));
    }
    return lines;
}

std::vector<PastedLine> LinesOfPlainText(std::string_view utf8) {
    const std::string_view text = UpToNul(utf8);
    std::vector<PastedLine> lines;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        // A line is converted on its own, so one character that code page 932 lacks costs only its line.
        lines.push_back(platform::ShiftJisCodec::FromUtf8(text.substr(start, end - start)));
    };
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\n' || text[pos] == '\r') {
            take(pos);
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
                ++pos;
            }
            start = pos + 1;
        }
    }
    if (start < text.size()) {
        take(text.size());
    }
    return lines;
}

PasteResult PasteIntoStore(CDbPhoneCtrl& store, const std::vector<PastedLine>& lines) {
    PasteResult result;
    PendingEntries pending(store);
    if (lines.empty()) {
        return result;
    }
    // Rows that went through a spreadsheet come back separated by TABs: the first line decides for all.
    if (!ReadHeader(pending, lines.front(), true, result)) {
        if (!ReadHeader(pending, lines.front(), false, result)) {
            return result;
        }
        result.commaSeparated = false;
    }
    result.accepted = true;

    // Entries that wait for a free number: those whose number is taken, and those without one (MFC stored
    // them under number 0, outside the phonebook). No more than 1000 numbers can be free, so an entry that
    // finds the list full could never get one: it ends the adding at the limit like the first that finds none.
    std::vector<PhoneEntry> deferred;
    bool deferredFull = false;
    FieldList fields;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        if (!lines[i]) {
            result.refused.push_back({lineNumber, kNotShiftJis});
            continue;
        }
        SplitLine(*lines[i], fields, result.commaSeparated);
        if (fields.size() < FieldIndex::Count) {
            result.refused.push_back({lineNumber, kFewerThanSevenFields});
            continue;
        }
        const int rc = pending.CheckFields(fields);
        if (rc == StoreResult::Ok && !fields.front().empty()) {
            pending.Add(EntryFromFields(fields));
            result.pastedNumbers.push_back(fields.front());
        } else if (rc == StoreResult::Ok || rc == StoreResult::NumberInUse) {
            if (deferred.size() < static_cast<std::size_t>(kMaxEntries)) {
                deferred.push_back(EntryFromFields(fields));
            } else {
                deferredFull = true;
            }
        } else {
            result.refused.push_back({lineNumber, rc});
        }
    }
    for (PhoneEntry& entry : deferred) {
        const int number = pending.FirstFree();
        if (number == 0) {
            result.limitReached = true;
            break;
        }
        entry.memoryNumber = number;
        pending.Add(std::move(entry));
        result.pastedNumbers.push_back(FourDigits(number));
    }
    result.limitReached = result.limitReached || deferredFull;
    result.storeCode = pending.Flush();
    if (result.storeCode != StoreResult::Ok) {
        result.pastedNumbers.clear();
    }
    return result;
}

} // namespace ClipboardText
