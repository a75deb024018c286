#pragma once

#include <cstddef>
#include <string_view>

// Steps through the lines of a whole file's bytes. A line ends at LF; a CR right before the LF belongs to
// the line end; a last line without LF is a line; nothing after the last LF is. Any thread.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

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
    std::size_t position_ = 0;
    int lineNumber_ = 0;
};
