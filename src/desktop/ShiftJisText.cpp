/*
 * Converts between Shift-JIS bytes and QString through UTF-8, using the platform codec both ways;
 * a failed conversion to Shift-JIS passes on as nothing.
 */
#include "desktop/ShiftJisText.h"

#include "platform/ShiftJisCodec.h"

QString ShiftJisText::ToQString(std::string_view sjis) {
    std::string utf8 = platform::ShiftJisCodec::ToUtf8(sjis);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> ShiftJisText::FromQString(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return platform::ShiftJisCodec::FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
