#pragma once

#include <cstddef>
#include <string_view>

// Steps through the lines of a whole file's bytes. A line ends at LF, and a CR right before the LF belongs to
// the line end; but bytes that hold a CR and no LF at all (a spreadsheet's "CSV (Macintosh)") end their
// lines at CR. A last line without its line end is a line; nothing after the last line end is. Any thread.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes);

    // The next line without its end; false at the end of the bytes.
    bool Next(std::string_view& line);
    // The number of the line that Next gave last, from 1; 0 before the first.
    int LineNumber() const { return lineNumber_; }
    void Rewind() {
        position_ = 0;
        lineNumber_ = 0;
    }

private:
    std::string_view bytes_;
    char lineEnd_; // LF, or CR in bytes without any LF
    std::size_t position_ = 0;
    int lineNumber_ = 0;
};
