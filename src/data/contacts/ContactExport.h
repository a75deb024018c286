#pragma once

#include "data/entry/PhoneEntry.h"

#include <string>
#include <vector>

// Entries written for phones, mail programs and spreadsheets, in files that the contact import reads back as
// the same entries. No Qt; any thread.
enum class ContactFormat {
    VCard30,        // UTF-8; N and FN, the reading in X-PHONETIC-LAST/FIRST-NAME in full-width katakana
    VCard21,        // Shift-JIS for Japanese phones: CHARSET=SHIFT_JIS on every text, SOUND;X-IRMC-N half-width
    SpreadsheetCsv, // UTF-8 with a byte-order mark, a header row, one row per entry
};

// The file's bytes. Every line ends with CR LF.
// - vCard: N parted at the name's first space into family and given (山田 太郎 -> N:山田;太郎;;;), and the
//   reading the same way where that gives it back whole; numbers starting 070, 080 or 090 are CELL, others
//   VOICE, the first one PREF: the import puts the preferred number first and the others by kind, so where a
//   mobile number would come back before a number written before it, every number is VOICE; the group travels
//   in X-GNO, as Japanese phones keep theirs.
// - spreadsheet CSV: a cell a spreadsheet would take for a number or a formula (memory numbers and telephone
//   numbers with their leading zeros, a name starting with =) is written after an apostrophe (NeedsTextMark).
std::string ExportContacts(const std::vector<PhoneEntry>& entries, ContactFormat format);

// The header row of the spreadsheet CSV, in UTF-8.
inline constexpr const char* kSpreadsheetHeader = "メモリ番号,名前,読み,電話番号1,電話番号2,電話番号3,グループ";
