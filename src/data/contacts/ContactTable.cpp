#include "data/contacts/ContactTable.h"

#include "data/contacts/Contact.h"
#include "data/contacts/ContactText.h"

#include <algorithm>
#include <utility>

namespace {

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Reads records of cells from bytes in which the separator, the double quote, CR and LF are never part of
// another character (true of UTF-8 and of Shift-JIS, whose second bytes start at 0x40).
class RecordReader {
public:
    RecordReader(std::string_view bytes, char separator, std::size_t maxCells)
        : bytes_(bytes), separator_(separator), maxCells_(maxCells) {}

    // The cells of the next record (raw bytes, quotes taken out, line breaks inside quotes as LF), at most
    // maxCells of them: the non-empty ones beyond are only counted in extra. False at the end. line: where the
    // record starts.
    bool Next(std::vector<std::string>& cells, int& line, std::size_t& extra) {
        cells.clear();
        if (position_ >= bytes_.size()) {
            return false;
        }
        line = line_;
        std::string cell;
        bool quoted = false;
        bool wasQuoted = false;
        while (position_ < bytes_.size()) {
            const char c = bytes_[position_++];
            if (quoted) {
                if (c == '"') {
                    if (position_ < bytes_.size() && bytes_[position_] == '"') {
                        Add(cell, '"');
                        ++position_;
                    } else {
                        quoted = false;
                    }
                } else if (c == '\r' || c == '\n') {
                    EndOfLine(c);
                    Add(cell, '\n');
                } else {
                    Add(cell, c);
                }
            } else if (c == '"' && TrimBlanks(cell).empty() && !wasQuoted) {
                cell.clear();
                quoted = true;
                wasQuoted = true;
            } else if (c == separator_) {
                Keep(cells, cell, extra);
                wasQuoted = false;
            } else if (c == '\r' || c == '\n') {
                EndOfLine(c);
                break;
            } else {
                Add(cell, c);
            }
        }
        Keep(cells, cell, extra);
        return true;
    }

private:
    // A cell keeps no more than a byte beyond kMaxValueBytes: enough to know that it was longer.
    static void Add(std::string& cell, char c) {
        if (cell.size() <= kMaxValueBytes) {
            cell += c;
        }
    }

    void Keep(std::vector<std::string>& cells, std::string& cell, std::size_t& extra) {
        if (cells.size() < maxCells_) {
            cells.push_back(std::move(cell));
        } else if (!TrimBlanks(cell).empty()) {
            ++extra;
        }
        cell.clear();
    }

    // CR LF, LF and CR each end a line.
    void EndOfLine(char c) {
        if (c == '\r' && position_ < bytes_.size() && bytes_[position_] == '\n') {
            ++position_;
        }
        ++line_;
    }

    std::string_view bytes_;
    char separator_;
    std::size_t maxCells_;
    std::size_t position_ = 0;
    int line_ = 1;
};

// The separator that the header row uses most, outside double quotes: TAB or comma.
char SeparatorOf(std::string_view bytes) {
    std::size_t commas = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (char c : bytes) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            break;
        } else if (!quoted && c == ',') {
            ++commas;
        } else if (!quoted && c == '\t') {
            ++tabs;
        }
    }
    return tabs > commas ? '\t' : ',';
}

// A cell's flags: written after a spreadsheet's text mark; cut at kMaxValueBytes.
constexpr std::uint8_t kMarked = 1;
constexpr std::uint8_t kCut = 2;

// The bytes a cell keeps of what the file gave: trimmed, without a spreadsheet's text mark, cut at
// kMaxValueBytes (flags say which); the bytes that the charset does not define (or that an earlier decoding
// could not read) counted in bad.
std::string_view CellBytes(std::string_view raw, ContactCharset charset, std::size_t& bad, std::uint8_t& flags) {
    raw = TrimBlanks(raw); // blanks are ASCII, never the second byte of a Shift-JIS character
    flags = 0;
    if (raw.size() > 1 && raw.front() == '\'' && NeedsTextMark(raw.substr(1))) {
        raw.remove_prefix(1);
        flags |= kMarked;
    }
    if (raw.size() > kMaxValueBytes) {
        raw = WithoutIncompleteEnd(raw.substr(0, kMaxValueBytes), charset);
        flags |= kCut;
    }
    if (!IsAscii(raw)) {
        bad += UndefinedBytes(raw, charset);
    }
    return raw;
}

std::string CellText(std::string_view bytes, ContactCharset charset, bool cut) {
    if (IsAscii(bytes) && !cut) {
        return std::string(bytes);
    }
    return KeptValue(DecodeCharset(bytes, charset).utf8, kMaxValueBytes, cut);
}

} // namespace

ContactTable ContactTable::Read(std::string_view bytes) {
    ContactTable table;
    table.encoding_ = DetectEncoding(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4)));
    std::string converted;
    std::string_view body = bytes.substr(table.encoding_.bomLength);
    if (table.encoding_.encoding == TextEncoding::Utf16LE || table.encoding_.encoding == TextEncoding::Utf16BE) {
        // Each unit that is no character stays U+FFFD: the cell it was in is named.
        converted = Utf8FromUtf16Marked(body, table.encoding_.encoding == TextEncoding::Utf16BE);
        body = converted;
    } else if (table.encoding_.bomLength == 0) {
        const CharsetGuess guess = GuessCharset(body);
        table.charset_ = guess.charset;
        table.charsetGuessed_ = guess.guessed;
        table.encoding_.encoding = guess.charset == ContactCharset::Utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    }
    table.separator_ = SeparatorOf(body);
    table.text_.reserve(body.size()); // the cells are parts of the body: it never grows past it

    RecordReader records(body, table.separator_, kMaxColumns);
    std::vector<std::string> cells;
    int line = 0;
    if (records.Next(cells, line, table.extraCells_)) {
        std::size_t bad = 0;
        std::uint8_t flags = 0;
        for (const std::string& cell : cells) {
            const std::string_view kept = CellBytes(cell, table.charset_, bad, flags);
            table.header_.push_back(CellText(kept, table.charset_, (flags & kCut) != 0));
        }
    }
    std::size_t widest = 0;
    std::size_t extra = 0;
    while (records.Next(cells, line, extra)) {
        const bool empty = std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
            return TrimBlanks(c).find_first_not_of('\n') == std::string_view::npos;
        });
        if (empty) {
            table.extraCells_ += std::exchange(extra, 0);
            continue;
        }
        if (table.rows_.size() >= kMaxContacts) {
            ++table.rowsNotKept_;
            extra = 0;
            continue;
        }
        table.extraCells_ += std::exchange(extra, 0);
        Row row{static_cast<std::uint32_t>(table.ends_.size()), 0, -1, line, false};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::size_t bad = 0;
            std::uint8_t flags = 0;
            row.nonAscii = row.nonAscii || !IsAscii(cells[i]);
            table.text_.append(CellBytes(cells[i], table.charset_, bad, flags));
            table.ends_.push_back(static_cast<std::uint32_t>(table.text_.size()));
            table.flags_.push_back(flags);
            if (bad > 0 && row.badColumn < 0) {
                row.badColumn = static_cast<std::int16_t>(i);
            }
            ++row.cells;
        }
        table.rows_.push_back(row);
        widest = std::max<std::size_t>(widest, row.cells);
    }
    // Cells beyond the header's last name still belong to a column, one without a name.
    if (table.header_.size() < widest) {
        table.header_.resize(widest);
    }
    return table;
}

std::string_view ContactTable::Raw(std::size_t row, std::size_t column) const {
    const Row& r = rows_[row];
    if (column >= r.cells) {
        return {};
    }
    const std::size_t index = r.firstCell + column;
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

std::string ContactTable::Cell(std::size_t row, std::size_t column) const {
    const std::string_view bytes = Raw(row, column);
    const bool cut = !bytes.empty() && (flags_[rows_[row].firstCell + column] & kCut) != 0;
    return CellText(bytes, charset_, cut);
}

bool ContactTable::CellEmpty(std::size_t row, std::size_t column) const {
    return Raw(row, column).empty();
}

bool ContactTable::TextMarked(std::size_t row, std::size_t column) const {
    const Row& r = rows_[row];
    return column < r.cells && (flags_[r.firstCell + column] & kMarked) != 0;
}
