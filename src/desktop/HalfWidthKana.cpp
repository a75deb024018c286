#include "desktop/HalfWidthKana.h"

#include "data/entry/HalfWidthKana.h"

#include <QList>

namespace {

bool IsReadingChar(char32_t c) {
    return (c >= 0x3041 && c <= 0x3096)    // hiragana, small kana included
           || (c >= 0x309B && c <= 0x309E) // ゛ ゜ ゝ ゞ
           || (c >= 0x30A1 && c <= 0x30FE) // katakana, ・ ー ヽ ヾ
           || (c >= 0xFF61 && c <= 0xFF9F) // half-width katakana and punctuation
           || (c >= 0x3000 && c <= 0x3002) // full-width space, 、 。
           || c == 0x300C || c == 0x300D   // 「 」
           || (c >= 0xFF10 && c <= 0xFF19) // full-width digits
           || (c >= U'0' && c <= U'9') || c == U' ';
}

} // namespace

QString ToHalfWidthKana(const QString& text) {
    return text.isEmpty() ? text : QString::fromStdString(::ToHalfWidthKana(text.toStdString()));
}

bool IsKanaReading(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (char32_t c : text.toUcs4()) {
        if (!IsReadingChar(c)) {
            return false;
        }
    }
    return true;
}
