#include "desktop/HalfWidthKana.h"

#include <QList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// Kana that have no half-width form of their own: the transliterator would leave them full-width, which
// no reading may hold. The small ヵ and ヶ are read as their full-size kana, as the terminal's users write
// them; ゐ and ゑ as the vowels they are pronounced as today.
QString WithoutUnmappedKana(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x30F5:              // ヵ
        case 0x3095:              // ゕ
            out += QChar(0x30AB); // カ
            break;
        case 0x30F6:              // ヶ
        case 0x3096:              // ゖ
            out += QChar(0x30B1); // ケ
            break;
        case 0x3090:              // ゐ
        case 0x30F0:              // ヰ
            out += QChar(0x30A4); // イ
            break;
        case 0x3091:              // ゑ
        case 0x30F1:              // ヱ
            out += QChar(0x30A8); // エ
            break;
        case 0x308E:              // ゎ
        case 0x30EE:              // ヮ
            out += QChar(0x30EF); // ワ
            break;
        case 0x30F8: // ヸ
            out += QChar(0x30A4);
            out += QChar(0xFF9E); // ｲﾞ
            break;
        case 0x30F9: // ヹ
            out += QChar(0x30A8);
            out += QChar(0xFF9E); // ｴﾞ
            break;
        case 0x309B: // ゛ (spacing)
            out += QChar(0xFF9E);
            break;
        case 0x309C: // ゜ (spacing)
            out += QChar(0xFF9F);
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

icu::Transliterator* Transliterator() {
    // Building the transliterator parses its rules (a few milliseconds): once per process.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Hiragana-Katakana; Fullwidth-Halfwidth"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    return transliterator.get();
}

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
    if (text.isEmpty()) {
        return text;
    }
    QString prepared = WithoutUnmappedKana(text);
    icu::Transliterator* transliterator = Transliterator();
    if (!transliterator) {
        return prepared;
    }
    icu::UnicodeString u(reinterpret_cast<const UChar*>(prepared.utf16()), static_cast<int32_t>(prepared.size()));
    transliterator->transliterate(u);
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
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
