#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Shift-JIS bytes of the data layer to Qt text and back, at the widget and clipboard boundary only.
class ShiftJisText {
public:
    static QString ToQString(std::string_view sjis);
    // Nothing when the text holds a character that code page 932 cannot represent.
    static std::optional<std::string> FromQString(const QString& text);
};
