/*
 * Each line is a view into the original bytes. The cursor moves past the LF and counts the line. A
 * CR is trimmed only when an LF follows it.
 */
#include "data/LineCursor.h"

bool LineCursor::Next(std::string_view& line) {
    if (position_ >= bytes_.size()) {
        return false;
    }
    const std::size_t lf = bytes_.find('\n', position_);
    std::size_t end = lf == std::string_view::npos ? bytes_.size() : lf;
    const std::size_t next = lf == std::string_view::npos ? bytes_.size() : lf + 1;
    if (lf != std::string_view::npos && end > position_ && bytes_[end - 1] == '\r') {
        --end;
    }
    line = bytes_.substr(position_, end - position_);
    position_ = next;
    ++lineNumber_;
    return true;
}
