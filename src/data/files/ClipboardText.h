#pragma once

#include "data/entry/PhoneEntry.h"
#include "data/store/PendingEntries.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDbPhoneCtrl;

// The clipboard text of copied entries and the parsing and adding of pasted text, without Qt: the view's
// clipboard commands move the text between here and the system clipboard. Used on the user-interface
// thread.
namespace ClipboardText {

// The clipboard format that carries the exact Shift-JIS bytes of a copy, which paste prefers to the
// UTF-8 text/plain offered beside it for other programs.
inline constexpr const char* kMimeType = "application/x-brisolet-phonebook";

// The display modes as the first line records them.
inline constexpr int kNumberOrder = 0;
inline constexpr int kKanaOrder = 1;

// Why paste passed over a line, beyond the codes of CheckFields.
inline constexpr int kFewerThanSevenFields = 100;
inline constexpr int kNotShiftJis = 101; // a character that code page 932 cannot hold

// The first line ",ZR PhoneBook,,<listIndex>,<displayMode>" and one line per row, its cells joined with
// commas by JoinEntryFields (so a control byte in a cell never ends a line early); every line ends with CR LF.
std::string CopyText(int listIndex, int displayMode, const std::vector<FieldList>& rows);

// One line of pasted text in Shift-JIS, or nothing when it held a character that code page 932 cannot hold.
using PastedLine = std::optional<std::string>;

// The lines of this program's own clipboard bytes, read as the MFC program read its CF_TEXT: the text ends
// at the first NUL; a CR ends a line (kept even when empty) and the byte after it, the LF, is dropped; a
// last line without CR is kept when it is not empty.
std::vector<PastedLine> LinesOfPhonebookBytes(std::string_view bytes);
// The lines of UTF-8 text from another program, each converted to Shift-JIS: LF, CR LF and CR all end a
// line, since text that went through an editor may have any of them.
std::vector<PastedLine> LinesOfPlainText(std::string_view utf8);

struct PasteResult {
    bool accepted = false;      // the first line marks the text as this program's phonebook data
    bool commaSeparated = true; // the first line's separator, and so every line's: a comma or a TAB
    int sourceListIndex = 0;
    int sourceMode = kNumberOrder;
    // The memory-number texts of the entries added: as the line had it, or "%04d" for an entry that got a
    // free number because its own was taken or missing.
    std::vector<std::string> pastedNumbers;
    bool limitReached = false; // an entry whose number was taken or missing found no free one
    int storeCode = 0;         // 1 or 2 when the store could not be used: nothing was added
    std::vector<RefusedLine> refused;
};

// Checks the first line, with commas or else with TABs (rows that went through a spreadsheet); if it is this
// program's, adds the entry of every further line, split by the same separator, that CheckFields accepts,
// those whose number is taken or missing under the smallest free numbers after the others. Lines refused by
// CheckFields, lines of fewer than seven fields and lines that were not Shift-JIS are passed over and listed
// in refused. Engine errors of the store arrive as exceptions.
PasteResult PasteIntoStore(CDbPhoneCtrl& store, const std::vector<PastedLine>& lines);

} // namespace ClipboardText
