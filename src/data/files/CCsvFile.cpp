/*
 * Reads a whole file into memory, converts it to Shift-JIS and hands out its lines one at a time
 * as split fields. Open or OpenBytes must come before ReadFields, and Close releases the bytes.
 */
#include "data/files/CCsvFile.h"

#include "data/entry/CsvLine.h"
#include "platform/Files.h"

bool CCsvFile::Open(const std::string& path, std::string* error) {
    // A failed Open leaves the object closed, with no earlier file's lines still readable.
    Close();
    std::string bytes;
    std::string reason;
    if (platform::ReadWholeFile(path, bytes, reason) != platform::ReadStatus::Ok) {
        if (error) {
            *error = reason;
        }
        return false;
    }
    OpenBytes(std::move(bytes));
    return true;
}

void CCsvFile::OpenBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    encoding_ = MakePhonebookShiftJis(bytes_);
    // The cursor is rebuilt after bytes_ changes, so reading starts at the first line of the new
    // content.
    cursor_ = LineCursor(bytes_);
    open_ = true;
}

bool CCsvFile::ReadFields(FieldList& fields) {
    fields.clear();
    std::string_view line;
    if (!open_ || !cursor_.Next(line)) {
        return false;
    }
    // True selects the comma as the separator.
    SplitLine(line, fields, true);
    return true;
}

void CCsvFile::Close() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    cursor_ = LineCursor(bytes_);
    encoding_ = PhonebookEncoding();
    open_ = false;
}
