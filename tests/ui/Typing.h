#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <memory>

// Types the text into the widget one key at a time, as a keyboard with that text on its keys would. Unlike
// QTest::keyClicks it keeps characters beyond Latin-1 (kana, kanji, emoji).
inline void TypeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        if (key.at(0).unicode() < 0x80) {
            QTest::keyClick(widget, key.at(0).toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, key, Qt::NoModifier);
        }
        i += length;
    }
}

// Input-method events as IBus with Mozc sends them: a preedit shown under the caret, or a commit that ends
// the composition.
inline std::unique_ptr<QInputMethodEvent> PreeditEvent(const QString& preedit) {
    return std::make_unique<QInputMethodEvent>(
        preedit, QList<QInputMethodEvent::Attribute>{
                     QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1)});
}
inline std::unique_ptr<QInputMethodEvent> CommitEvent(const QString& commit) {
    auto event = std::make_unique<QInputMethodEvent>();
    event->setCommitString(commit);
    return event;
}

// Typing a word with Mozc into the widget: the preedits as the romaji come in, Space converts (the preedit
// becomes the converted text), Return commits it, and one empty event follows.
inline void Compose(QWidget* widget, std::initializer_list<const char*> preedits, const char* converted) {
    for (const char* preedit : preedits) {
        QCoreApplication::sendEvent(widget, PreeditEvent(QString::fromUtf8(preedit)).get());
    }
    QCoreApplication::sendEvent(widget, PreeditEvent(QString::fromUtf8(converted)).get());
    QCoreApplication::sendEvent(widget, CommitEvent(QString::fromUtf8(converted)).get());
    QInputMethodEvent after;
    QCoreApplication::sendEvent(widget, &after);
}
