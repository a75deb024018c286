#include "ui/ContactWarningText.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QStringList>

QString ContactWarningText(const ContactWarning& warning) {
    const QString detail = QString::fromStdString(warning.detail);
    if (warning.kind == ContactWarning::Kind::NoReading && detail.isEmpty()) {
        return StringTable::Text(Ids::ContactWarningNoName);
    }
    // One string per kind, in the order of the kinds; 番号を追加, the latest kind, has a string of its own.
    const int id = warning.kind == ContactWarning::Kind::NumberAdded
                       ? Ids::ContactWarningNumberAdded
                       : Ids::ContactWarningFirst + static_cast<int>(warning.kind);
    const QString text = StringTable::Text(id);
    return text.contains(QStringLiteral("%1")) ? text.arg(detail) : text;
}

QString ContactWarningsText(const std::vector<ContactWarning>& warnings) {
    QStringList texts;
    for (const ContactWarning& warning : warnings) {
        texts.append(ContactWarningText(warning));
    }
    return texts.join(QStringLiteral(" / "));
}
