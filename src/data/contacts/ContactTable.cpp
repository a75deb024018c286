#include "data/contacts/ContactTable.h"

#include "data/contacts/Contact.h"

#include <algorithm>
#include <utility>

namespace {

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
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
                        cell += '"';
                        ++position_;
                    } else {
                        quoted = false;
                    }
                } else if (c == '\r' || c == '\n') {
                    EndOfLine(c);
                    cell += '\n';
                } else {
                    cell += c;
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
                cell += c;
            }
        }
        Keep(cells, cell, extra);
        return true;
    }

private:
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

} // namespace

ContactTable ContactTable::Read(std::string_view bytes) {
    ContactTable table;
    table.encoding_ = DetectEncoding(bytes);
    std::string converted;
    std::string_view body = bytes.substr(table.encoding_.bomLength);
    bool utf8 = table.encoding_.encoding == TextEncoding::Utf8;
    std::size_t fileBadBytes = 0;
    if (table.encoding_.encoding == TextEncoding::Utf16LE || table.encoding_.encoding == TextEncoding::Utf16BE) {
        DecodedText text = Utf8FromUtf16(body, table.encoding_.encoding == TextEncoding::Utf16BE);
        converted = std::move(text.utf8);
        fileBadBytes = text.badBytes;
        body = converted;
        utf8 = true;
    }
    table.separator_ = SeparatorOf(body);

    // A cell in UTF-8: the bytes it had that the encoding does not define are counted in bad.
    auto decode = [utf8](const std::string& raw, std::size_t& bad) -> std::string {
        if (IsAscii(raw)) {
            return raw;
        }
        DecodedText text = utf8 ? CheckedUtf8(raw) : Utf8FromCp932(raw);
        bad += text.badBytes;
        return std::move(text.utf8);
    };

    RecordReader records(body, table.separator_, kMaxColumns);
    std::vector<std::string> cells;
    int line = 0;
    if (records.Next(cells, line, table.extraCells_)) {
        std::size_t bad = 0;
        for (const std::string& cell : cells) {
            table.header_.emplace_back(TrimBlanks(decode(cell, bad)));
        }
    }
    bool firstRow = true;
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
        Row row{static_cast<std::uint32_t>(table.ends_.size()), 0, -1, line};
        if (firstRow && fileBadBytes > 0) {
            row.badColumn = 0; // UTF-16 is decoded as a whole: the loss shows on the first row
        }
        firstRow = false;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::size_t bad = 0;
            table.text_.append(TrimBlanks(decode(cells[i], bad)));
            table.ends_.push_back(static_cast<std::uint32_t>(table.text_.size()));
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

std::string_view ContactTable::Cell(std::size_t row, std::size_t column) const {
    const Row& r = rows_[row];
    if (column >= r.cells) {
        return {};
    }
    const std::size_t index = r.firstCell + column;
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}
