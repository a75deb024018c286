#pragma once

#include "data/entry/LineCursor.h"
#include "data/entry/PhoneEntry.h"
#include "data/files/TextEncoding.h"

#include <string>

// The line reader of CSV import: a comma-separated file read one line at a time into trimmed fields, with
// the ordinary quote rule and no line treated specially. The whole file is read when it is opened, so a
// read error shows at Open; a file in UTF-8 or UTF-16 is made Shift-JIS then, as a phonebook file is on
// opening. Used on the user-interface thread.
class CCsvFile {
public:
    CCsvFile() = default;
    CCsvFile(const CCsvFile&) = delete;
    CCsvFile& operator=(const CCsvFile&) = delete;

    // Opens the file for reading. False when it cannot be opened or read; error then says why.
    bool Open(const std::string& path, std::string* error = nullptr);
    // Takes the bytes as the content of an open file (text from elsewhere, tests).
    void OpenBytes(std::string bytes);
    bool IsOpen() const { return open_; }
    // How the open file's bytes were made Shift-JIS, and what Shift-JIS could not hold.
    const PhonebookEncoding& Encoding() const { return encoding_; }

    // Empties fields; false when the file is not open or has no further line; otherwise the next line's
    // fields. An empty line gives one empty field.
    bool ReadFields(FieldList& fields);
    // The number of the line that ReadFields gave last, from 1.
    int LineNumber() const { return cursor_.LineNumber(); }

    // Back to the first line, for the next pass.
    void SeekToBegin() { cursor_.Rewind(); }
    void Close();

private:
    std::string bytes_;
    PhonebookEncoding encoding_;
    LineCursor cursor_{bytes_};
    bool open_ = false;
};
