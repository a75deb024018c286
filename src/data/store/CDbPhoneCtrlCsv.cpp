// The phonebook file reader and writer of the store: LoadCsv and SaveCsv.
#include "data/store/CDbPhoneCtrl.h"

#include "data/entry/CsvLine.h"
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/LineCursor.h"
#include "data/entry/StoreResult.h"

#include <bitset>
#include <cstdio>
#include <vector>

namespace {

// Files of other programs announce their columns with a layout line; see TakeLayoutLine.
enum class Layout { Native, NameFirst, GroupFirst };

// The layout words, in Shift-JIS.
constexpr std::string_view kNumberHeading = "\x3B\x94\xD4\x8D\x86";             // ;番号
constexpr std::string_view kNameHeading = "\x96\xBC\x91\x4F";                   // 名前
constexpr std::string_view kNameNsHeading = "\x96\xBC\x91\x4F\x82\x6D\x82\x72"; // 名前ＮＳ
constexpr std::string_view kGroupHeading = "\x83\x4F\x83\x8B\x81\x5B\x83\x76";  // グループ

// A line of a foreign layout needs this many columns.
constexpr std::size_t kForeignColumns = 7;

// True when the line whose first field this is announces a layout (or is a heading to skip): it is not an
// entry. The layout changes as the heading says.
bool TakeLayoutLine(std::string_view first, bool commaSeparated, Layout& layout) {
    if (!commaSeparated && first == kNumberHeading) {
        return true;
    }
    if ((commaSeparated && first == kNameHeading) || first == kNameNsHeading) {
        layout = Layout::NameFirst;
        return true;
    }
    if (commaSeparated && first == kGroupHeading) {
        layout = Layout::GroupFirst;
        return true;
    }
    return false;
}

// The field list of a foreign line: the count of lines since the layout line stands in for the memory
// number, and the group is 1. Columns are 1-based in the comments.
void ForeignFields(FieldList& raw, Layout layout, int lineCount, FieldList& fields) {
    // name, reading, phone 1, phone 2, phone 3
    static constexpr std::size_t kNameFirst[] = {0, 1, 2, 4, 6};  // columns 1 2 3 5 7
    static constexpr std::size_t kGroupFirst[] = {2, 3, 4, 5, 6}; // columns 3 4 5 6 7
    const std::size_t* columns = layout == Layout::NameFirst ? kNameFirst : kGroupFirst;
    fields.clear();
    fields.push_back(std::to_string(lineCount));
    for (int i = 0; i < 5; ++i) {
        fields.push_back(std::move(raw[columns[i]]));
    }
    fields.emplace_back(1, '1');
}

std::string FourDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", number);
    return text;
}

// The memory numbers taken while a file is read: the store's, and those of the lines accepted so far.
class TakenNumbers {
public:
    explicit TakenNumbers(const std::bitset<kMaxEntries>& used) : used_(used) {}
    bool IsUsed(int number) const { return number >= 1 && number <= kMaxEntries && used_.test(Bit(number)); }
    void Take(int number) { used_.set(Bit(number)); }
    // Numbers are only taken during a load, so the smallest free one never goes down: the search resumes
    // where it stopped, and a file of a million lines without numbers costs no more than their reading.
    int FirstFree() {
        while (firstFree_ <= kMaxEntries && used_.test(Bit(firstFree_))) {
            ++firstFree_;
        }
        return firstFree_ <= kMaxEntries ? firstFree_ : 0;
    }

private:
    static std::size_t Bit(int number) { return static_cast<std::size_t>(number - 1); }
    std::bitset<kMaxEntries> used_;
    int firstFree_ = 1;
};

// The two passes over the file. The entries of the accepted lines go to accepted, in the order the store
// adds them; returns 0 or the code of the refused line.
int ReadLines(std::string_view fileBytes, bool commaSeparated, TakenNumbers& taken, std::vector<PhoneEntry>& accepted,
              int* refusedLine) {
    LineCursor lines(fileBytes);
    std::string_view line;
    FieldList fields;
    FieldList raw;
    auto acceptLine = [&](FieldList& checked) {
        int rc = CheckFieldList(checked, [&taken](int number) { return taken.IsUsed(number); });
        if (rc != StoreResult::Ok) {
            if (refusedLine) {
                *refusedLine = lines.LineNumber();
            }
            return rc;
        }
        accepted.push_back(EntryFromFields(checked));
        taken.Take(accepted.back().memoryNumber);
        return static_cast<int>(StoreResult::Ok);
    };

    // Pass 1: every line that has a memory number.
    Layout layout = Layout::Native;
    int lineCount = 0;
    int deferred = 0;
    while (lines.Next(line)) {
        if (layout != Layout::Native) {
            ++lineCount;
            SplitLine(line, raw, commaSeparated, layout == Layout::NameFirst ? QuotePairs::Dropped : QuotePairs::One);
            if (raw.size() < kForeignColumns) {
                throw CsvFormatError(lines.LineNumber(), "line " + std::to_string(lines.LineNumber()) + " has " +
                                                             std::to_string(raw.size()) +
                                                             " columns where its layout needs seven");
            }
            ForeignFields(raw, layout, lineCount, fields);
        } else {
            SplitLine(line, fields, commaSeparated);
        }
        if (TakeLayoutLine(fields.front(), commaSeparated, layout)) {
            continue;
        }
        if (fields.front().empty()) {
            ++deferred;
            continue;
        }
        if (int rc = acceptLine(fields)) {
            return rc;
        }
    }
    if (deferred == 0) {
        return StoreResult::Ok;
    }

    // Pass 2, over the file again: the lines without a memory number get the smallest free ones in line order.
    // Lines of a foreign layout always carry their line count as a number, so pass 1 took them all.
    lines.Rewind();
    layout = Layout::Native;
    std::string first;
    while (lines.Next(line)) {
        if (layout != Layout::Native) {
            continue;
        }
        CsvLine cursor(line, Separator(commaSeparated));
        cursor.NextField(first);
        TrimField(first);
        if (TakeLayoutLine(first, commaSeparated, layout) || !first.empty()) {
            continue;
        }
        const int number = taken.FirstFree();
        if (number == 0) {
            continue; // all 1000 numbers in use: the line is skipped
        }
        SplitLine(line, fields, commaSeparated);
        fields.front() = FourDigits(number);
        if (int rc = acceptLine(fields)) {
            return rc;
        }
    }
    return StoreResult::Ok;
}

} // namespace

int ReadPhonebookEntries(std::string_view fileBytes, bool commaSeparated, std::vector<PhoneEntry>& entries,
                         int* refusedLine) {
    if (refusedLine) {
        *refusedLine = 0;
    }
    TakenNumbers taken({});
    entries.clear();
    return ReadLines(fileBytes, commaSeparated, taken, entries, refusedLine);
}

int CDbPhoneCtrl::LoadCsv(std::string_view fileBytes, bool commaSeparated, int* refusedLine) {
    if (refusedLine) {
        *refusedLine = 0;
    }
    // The lines are checked first and their entries added together at the end, in line order: one
    // transaction instead of a thousand. A file that cannot be read as a phonebook throws before anything
    // is added; a refused line keeps the entries of the lines before it, as adding them one by one would.
    TakenNumbers taken(usedNumbers_);
    std::vector<PhoneEntry> accepted;
    accepted.reserve(kMaxEntries);
    const int rc = ReadLines(fileBytes, commaSeparated, taken, accepted, refusedLine);
    // Also when nothing was accepted: a store that cannot hold entries must not pass for an empty phonebook.
    int stored = EnsureTable();
    if (stored == StoreResult::Ok) {
        stored = AddEntries(accepted);
    }
    return rc != StoreResult::Ok ? rc : stored;
}

int CDbPhoneCtrl::SaveCsv(std::string& out, bool commaSeparated) {
    std::string text;
    text.reserve(static_cast<std::size_t>(usedNumbers_.count()) * 96);
    int rc = ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                          [&](const PhoneEntry& entry) { AppendEntryLine(text, entry, commaSeparated); });
    if (rc != StoreResult::Ok) {
        return rc;
    }
    out = std::move(text);
    return StoreResult::Ok;
}
