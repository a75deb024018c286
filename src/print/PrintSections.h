#pragma once

#include "data/entry/PhoneEntry.h"

#include <string>
#include <vector>

// What a printed phonebook holds, and in which order: the entries by memory number, or by reading under a
// heading for each row of the syllabary (あ行 … わ行, then 英数・その他), as the view's kana tabs show them.
// No Qt: any thread.

enum class PrintOrder { Number, Reading };
enum class PrintLayout {
    List,  // 一覧: a table of every field, the column titles on every page
    Quick, // 早見表: name and first number (the second when it fits), two columns to a page
};

// A run of entries under one heading; kanaRow is -1 for the single run of the number order, which has none.
struct PrintSection {
    int kanaRow = -1;
    std::vector<PhoneEntry> entries;
};

// The entries in the order: by memory number in one section; or one section for each kana row that has
// entries, in the order of the tabs, each sorted by reading and then by memory number as the view sorts a tab.
std::vector<PrintSection> PrintSections(std::vector<PhoneEntry> entries, PrintOrder order);

// The heading of a kana row in UTF-8: "あ行" … "わ行", and "英数・その他" for the row 他.
std::string KanaRowHeading(int kanaRow);
