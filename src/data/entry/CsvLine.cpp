#include "data/entry/CsvLine.h"

#include "data/entry/FieldRules.h"
#include "data/entry/ShiftJis.h"

namespace {

constexpr char kQuote = '"';

bool IsFullWidthSpace(std::string_view text, std::size_t pos) {
    return pos + 1 < text.size() && static_cast<unsigned char>(text[pos]) == 0x81 &&
           static_cast<unsigned char>(text[pos + 1]) == 0x40;
}

} // namespace

bool CsvLine::NextField(std::string& field) {
    field.clear();
    if (position_ > line_.size()) {
        return false;
    }
    // Shift-JIS second bytes are 0x40 or above, never a separator or a quote, so the scan walks bytes.
    const std::size_t start = position_;
    std::size_t end = start;
    bool quoted = false;
    for (; end < line_.size(); ++end) {
        const char c = line_[end];
        if (c == kQuote) {
            quoted = !quoted;
        } else if (c == separator_ && !quoted) {
            break;
        }
    }
    field.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
        const char c = line_[i];
        if (c != kQuote) {
            field.push_back(c);
            continue;
        }
        // A doubled quote gives one. The quote that opens the field never pairs with the next one: a field
        // written as "" is empty and """" is one quote, as every CSV writer means them.
        if (i != start && i + 1 < end && line_[i + 1] == kQuote) {
            if (pairs_ == QuotePairs::One) {
                field.push_back(kQuote);
            }
            ++i;
        }
    }
    position_ = end + 1; // past the separator
    return true;
}

bool IsCommaSeparatedPath(std::string_view path) {
    return path.ends_with(".csv");
}

void TrimField(std::string& field) {
    const std::string_view text = field;
    std::size_t begin = 0;
    for (;;) {
        if (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) {
            ++begin;
        } else if (IsFullWidthSpace(text, begin)) {
            begin += 2;
        } else {
            break;
        }
    }
    // End of the last character that is not a blank.
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
        const std::size_t len = CharLengthAt(text, pos);
        const bool blank = len == 1 ? (text[pos] == ' ' || text[pos] == '\t') : IsFullWidthSpace(text, pos);
        pos += len;
        if (!blank) {
            end = pos;
        }
    }
    field.erase(end);
    field.erase(0, begin);
}

void SplitLine(std::string_view line, FieldList& fields, bool commaSeparated, QuotePairs pairs) {
    fields.clear();
    CsvLine cursor(line, Separator(commaSeparated), pairs);
    constexpr std::size_t kSeven = FieldIndex::Count;
    constexpr std::size_t kLastKept = kSeven + kExtraFieldsKept - 1;
    std::string field;
    while (fields.size() <= kLastKept && cursor.NextField(field)) { // once all are kept, the rest cannot matter
        TrimField(field);
        if (fields.size() <= kSeven) {
            fields.push_back(std::move(field)); // the seven fields, and the first after them whatever it holds
        } else if (!field.empty() && fields.size() <= kLastKept) {
            if (fields[kSeven].empty()) {
                fields[kSeven] = std::move(field); // a text gives a stronger answer than the empty eighth
            } else {
                fields.push_back(std::move(field));
            }
        }
    }
}

std::string QuoteField(std::string_view field, bool commaSeparated) {
    const char separator = Separator(commaSeparated);
    bool needsQuotes = false;
    for (char c : field) {
        // The separator of a TAB file is a reason too: unquoted, a TAB in a name would split it on reading.
        if (c == ',' || c == kQuote || c == separator) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) {
        return std::string(field);
    }
    std::string quoted;
    quoted.reserve(field.size() + 4);
    quoted.push_back(kQuote);
    for (char c : field) {
        quoted.push_back(c);
        if (c == kQuote) {
            quoted.push_back(kQuote);
        }
    }
    quoted.push_back(kQuote);
    return quoted;
}

std::string JoinFields(const FieldList& fields, bool commaSeparated) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) {
            line.push_back(Separator(commaSeparated));
        }
        line += QuoteField(fields[i], commaSeparated);
    }
    return line;
}

std::string JoinEntryFields(FieldList fields, bool commaSeparated) {
    // Every reader takes control bytes out, and a CR or LF would split the line: none is written.
    for (std::string& field : fields) {
        RemoveControlBytes(field);
    }
    return JoinFields(fields, commaSeparated);
}

void AppendEntryLine(std::string& text, const PhoneEntry& entry, bool commaSeparated) {
    text += JoinEntryFields(FieldsFromEntry(entry), commaSeparated);
    text += "\r\n";
}
