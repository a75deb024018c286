/*
 * Number order sorts every entry into one section with no kana row. Reading order drops each entry
 * into the bucket of its reading's kana row, skips rows left empty, and sorts the rest. The
 * entries arrive by value, so they are sorted and moved, never copied.
 */
#include "print/PrintSections.h"

#include "data/entry/KanaRows.h"

#include <algorithm>
#include <array>

std::vector<PrintSection> PrintSections(std::vector<PhoneEntry> entries, PrintOrder order) {
    if (order == PrintOrder::Number) {
        std::sort(entries.begin(), entries.end(),
                  [](const PhoneEntry& a, const PhoneEntry& b) { return a.memoryNumber < b.memoryNumber; });
        std::vector<PrintSection> sections(1);
        sections.front().entries = std::move(entries);
        return sections;
    }
    std::array<PrintSection, ListIndex::RowCount> rows;
    for (int row = 0; row < ListIndex::RowCount; ++row) {
        rows[static_cast<std::size_t>(row)].kanaRow = row;
    }
    // The row index that KanaRowOfReading returns picks the bucket; each entry is moved out, so
    // entries is not read again.
    for (PhoneEntry& entry : entries) {
        rows[static_cast<std::size_t>(KanaRowOfReading(entry.reading))].entries.push_back(std::move(entry));
    }
    std::vector<PrintSection> sections;
    // Walking the fixed array keeps the tab order; a row without entries gets no section and so no
    // heading on the page.
    for (PrintSection& row : rows) {
        if (row.entries.empty()) {
            continue;
        }
        std::sort(row.entries.begin(), row.entries.end(), [](const PhoneEntry& a, const PhoneEntry& b) {
            const int r = CompareReadings(a.reading, b.reading);
            // Equal readings fall back to the memory number, so their order is fixed: "たなか" at 12
            // comes before "たなか" at 40.
            return r != 0 ? r < 0 : a.memoryNumber < b.memoryNumber;
        });
        sections.push_back(std::move(row));
    }
    return sections;
}

std::string KanaRowHeading(int kanaRow) {
    static const char* const kHeadings[ListIndex::RowCount] = {"あ行", "か行", "さ行", "た行", "な行",        "は行",
                                                               "ま行", "や行", "ら行", "わ行", "英数・その他"};
    // Anything outside 0 to RowCount-1 gives an empty string, for example the -1 of the number
    // order's section.
    return kanaRow >= 0 && kanaRow < ListIndex::RowCount ? kHeadings[kanaRow] : std::string();
}
