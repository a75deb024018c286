/*
 * Hands out lines as views into the bytes it was given, so those bytes must outlive the cursor and
 * every line.
 */
#include "data/entry/LineCursor.h"

LineCursor::LineCursor(std::string_view bytes)
    : bytes_(bytes),
      lineEnd_(bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos ? '\r' : '\n') {
}

bool LineCursor::Next(std::string_view& line) {
    if (position_ >= bytes_.size()) {
        return false;
    }
    const std::size_t found = bytes_.find(lineEnd_, position_);
    std::size_t end = found == std::string_view::npos ? bytes_.size() : found;
    const std::size_t next = found == std::string_view::npos ? bytes_.size() : found + 1;
    // In LF mode a CR right before the LF is trimmed; end > position_ keeps an empty line from
    // reaching back before its start.
    if (lineEnd_ == '\n' && found != std::string_view::npos && end > position_ && bytes_[end - 1] == '\r') {
        --end;
    }
    line = bytes_.substr(position_, end - position_);
    position_ = next;
    ++lineNumber_;
    return true;
}
