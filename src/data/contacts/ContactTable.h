#pragma once

#include "data/contacts/ContactCharset.h"
#include "data/files/TextEncoding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cells of a CSV or TAB file whose first row names its columns, as spreadsheets, Google Contacts and
// Outlook export contacts: the encoding is found (a byte-order mark of UTF-8 or UTF-16, else GuessCharset:
// UTF-8 or Shift-JIS, rarely Windows-1252), the separator from the header row (TAB when it holds more TABs
// than commas), and the records read with double quotes around cells that hold separators, quotes or line
// breaks. Cells are trimmed of blanks, without the apostrophe a spreadsheet's text starts with
// (NeedsTextMark), at most kMaxValueBytes each (a longer one ends in "…"). They are kept in one block of the
// file's own bytes, at most as long as the file, and made UTF-8 when asked for: half-width katakana take three
// bytes in UTF-8 for one in Shift-JIS, and a file of them would otherwise take three times its size. Rows of
// empty cells are passed over. No Qt; any thread.
class ContactTable {
public:
    // The most columns read; cells beyond them are counted in ExtraCells.
    static constexpr std::size_t kMaxColumns = 256;

    static ContactTable Read(std::string_view bytes);

    DetectedEncoding Encoding() const { return encoding_; }
    // The charset of the cells (UTF-8 for UTF-16), and whether it was a guess (GuessCharset).
    ContactCharset Charset() const { return charset_; }
    bool CharsetGuessed() const { return charsetGuessed_; }
    char Separator() const { return separator_; }

    std::size_t Columns() const { return header_.size(); }
    // The header's name of a column, trimmed.
    const std::string& Header(std::size_t column) const { return header_[column]; }

    // Data rows, at most kMaxContacts; RowsNotKept counts the rest.
    std::size_t Rows() const { return rows_.size(); }
    std::size_t RowsNotKept() const { return rowsNotKept_; }
    // The cell in UTF-8; empty beyond the row's last cell.
    std::string Cell(std::size_t row, std::size_t column) const;
    // True when the cell holds nothing (quicker than asking for it).
    bool CellEmpty(std::size_t row, std::size_t column) const;
    // True when the cell was written after a spreadsheet's text mark (an apostrophe, taken off): it was text
    // in the spreadsheet, so a number in it never lost its leading zero.
    bool TextMarked(std::size_t row, std::size_t column) const;
    // The physical line where the row starts, from 1.
    int Line(std::size_t row) const { return rows_[row].line; }
    // The column of the row's first cell that held bytes its encoding does not define; -1 when none did.
    int BadColumn(std::size_t row) const { return rows_[row].badColumn; }
    // True when a cell of the row holds characters beyond ASCII (which a guessed charset may have misread).
    bool HasNonAscii(std::size_t row) const { return rows_[row].nonAscii; }
    // Non-empty cells beyond kMaxColumns, in the header and the rows kept.
    std::size_t ExtraCells() const { return extraCells_; }

private:
    struct Row {
        std::uint32_t firstCell;
        std::uint16_t cells;
        std::int16_t badColumn;
        int line;
        bool nonAscii;
    };

    DetectedEncoding encoding_;
    ContactCharset charset_ = ContactCharset::Utf8;
    bool charsetGuessed_ = false;
    char separator_ = ',';
    std::vector<std::string> header_;
    // The bytes of a cell as the file has them (UTF-8 for UTF-16).
    std::string_view Raw(std::size_t row, std::size_t column) const;

    std::string text_;                // every cell's bytes, one after the other
    std::vector<std::uint32_t> ends_; // where each cell's bytes end in text_
    std::vector<std::uint8_t> flags_; // each cell: kMarked, kCut (ContactTable.cpp)
    std::vector<Row> rows_;
    std::size_t rowsNotKept_ = 0;
    std::size_t extraCells_ = 0;
};
