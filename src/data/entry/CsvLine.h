#pragma once

#include "data/entry/PhoneEntry.h"

#include <cstddef>
#include <string>
#include <string_view>

// The line grammar of phonebook files, CSV import and clipboard text: fields separated by a comma or a TAB,
// double quotes around a stretch in which the separator is an ordinary character, fields trimmed of
// blanks. Pure functions and a small cursor; no store needed. Any thread.

// What a doubled double quote inside a field gives: one quote, or (in the name-first layout of another
// program's files) nothing.
enum class QuotePairs { One, Dropped };

// Reads the fields of one line, left to right.
class CsvLine {
public:
    CsvLine(std::string_view line, char separator, QuotePairs pairs = QuotePairs::One)
        : line_(line), separator_(separator), pairs_(pairs) {}

    // The next field with its quotes taken out (not trimmed); false when the line has no more fields.
    // A line with n separators outside quotes has n + 1 fields; an empty line has one empty field.
    bool NextField(std::string& field);

private:
    std::string_view line_;
    std::size_t position_ = 0;
    char separator_;
    QuotePairs pairs_;
};

// The separator of a phonebook file: a comma when the path ends with exactly ".csv" (lower case), else TAB.
bool IsCommaSeparatedPath(std::string_view path);
inline char Separator(bool commaSeparated) {
    return commaSeparated ? ',' : '\t';
}

// Removes leading and trailing spaces, TABs and full-width spaces (0x81 0x40), walking the text character
// by character so that the second byte of a double-byte character is never taken for the start of one.
void TrimField(std::string& field);

// How many of a line's fields after the seventh SplitLine keeps at most.
inline constexpr std::size_t kExtraFieldsKept = 2;

// Empties fields, then appends the fields of the line, each through NextField and TrimField. The first seven
// are kept as they are, so a line of up to seven fields gives exactly its fields. The rest only count as
// non-empty texts (CheckFields wants two), so of them just the first kExtraFieldsKept non-empty ones are kept,
// or one empty field when none is: a longer line still gives more than seven fields, CheckFields answers as
// for the whole line, and a line of millions of separators costs no more memory than its bytes.
void SplitLine(std::string_view line, FieldList& fields, bool commaSeparated, QuotePairs pairs = QuotePairs::One);

// The field as written: between double quotes, with each quote doubled, when it holds a comma, a double
// quote or the file's separator; otherwise unchanged.
std::string QuoteField(std::string_view field, bool commaSeparated);

// The fields through QuoteField, separated by a comma or a TAB; no separator after the last.
std::string JoinFields(const FieldList& fields, bool commaSeparated);

// The line of an entry as a phonebook file or the clipboard holds it: its fields without their control bytes
// (which every reader removes), joined by JoinFields. So a written line never splits, and reads back as it is.
std::string JoinEntryFields(FieldList fields, bool commaSeparated);

// The line of one entry in a phonebook file as SaveCsv writes it (memory number "%04d", the texts, the group
// "%d"), with its CR LF, appended to text.
void AppendEntryLine(std::string& text, const PhoneEntry& entry, bool commaSeparated);
