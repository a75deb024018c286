#pragma once

#include "data/entry/PhoneEntry.h"

#include <string>
#include <vector>

// Entries written for phones, mail programs and spreadsheets, in files that the contact import reads back as
// the same entries. No Qt; any thread.
enum class ContactFormat {
    VCard30,        // UTF-8; N and FN, the reading in X-PHONETIC-LAST-NAME in full-width katakana
    VCard21,        // Shift-JIS for Japanese phones: CHARSET=SHIFT_JIS on every text, SOUND;X-IRMC-N half-width
    SpreadsheetCsv, // UTF-8 with a byte-order mark, a header row, one row per entry
};

// The file's bytes. Every line ends with CR LF. Numbers starting 070, 080 or 090 are CELL, others VOICE; each
// is marked PREF, since the import puts preferred numbers first in file order and so keeps the entry's order;
// the group travels in X-GNO, as Japanese phones keep theirs.
std::string ExportContacts(const std::vector<PhoneEntry>& entries, ContactFormat format);

// The header row of the spreadsheet CSV, in UTF-8.
inline constexpr const char* kSpreadsheetHeader = "メモリ番号,名前,読み,電話番号1,電話番号2,電話番号3,グループ";
