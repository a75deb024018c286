/*
 * Turns contact warnings into display text. Each warning kind picks a string-table entry, and the
 * %1 and %2 in that entry are filled with the warning's detail and its converted value.
 * ContactWarningsText joins all of a contact's warnings into one line.
 */
#include "ui/ContactWarningText.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QStringList>

QString ContactWarningText(const ContactWarning& warning) {
    using Kind = ContactWarning::Kind;
    int id = 0;
    switch (warning.kind) {
    case Kind::NameCharsReplaced:
        id = Ids::ContactWarningNameCharsReplaced;
        break;
    case Kind::NumberExtension:
        id = Ids::ContactWarningNumberExtension;
        break;
    case Kind::LeadingZero:
        id = Ids::ContactWarningLeadingZero;
        break;
    case Kind::CharsetGuessed:
        id = Ids::ContactWarningCharsetGuessed;
        break;
    case Kind::NoName:
        id = Ids::ContactWarningNoName;
        break;
    case Kind::NoNumber:
        id = Ids::ContactWarningNoNumber;
        break;
    case Kind::NumberAdded:
        id = Ids::ContactWarningNumberAdded;
        break;
    default:
        // The kinds up to Listed have one string each, in their order.
        id = Ids::ContactWarningFirst + static_cast<int>(warning.kind);
        break;
    }
    // %1 the detail, %2 what the value became; read once, so a % in a value stays as it is.
    const QString pattern = StringTable::Text(id);
    QString text;
    // The pattern is scanned by hand, so a % followed by anything other than 1 or 2, or a % at the
    // very end, is copied unchanged. Text that has been inserted is never scanned again.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size() &&
            (pattern[i + 1] == QLatin1Char('1') || pattern[i + 1] == QLatin1Char('2'))) {
            text += QString::fromStdString(pattern[i + 1] == QLatin1Char('1') ? warning.detail : warning.converted);
            // Skips the digit that was just replaced.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

QString ContactWarningsText(const std::vector<ContactWarning>& warnings) {
    QStringList texts;
    for (const ContactWarning& warning : warnings) {
        texts.append(ContactWarningText(warning));
    }
    // An empty list of warnings gives an empty string.
    return texts.join(QStringLiteral(" / "));
}
