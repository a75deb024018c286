/*
 * Adapts QLineEdit to the three Input kinds. Direct fields refuse the input method through both
 * the widget attribute and the ImEnabled query. HalfWidthKana fields rewrite kana whether it comes
 * as a committed composition or as key text. Every field signals after each input-method event and
 * after losing the focus.
 */
#include "ui/EntryField.h"

#include "desktop/HalfWidthKana.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <memory>

EntryField::EntryField(Input input, QWidget* parent) : QLineEdit(parent), input_(input) {
    setAttribute(Qt::WA_InputMethodEnabled, input_ != Input::Direct);
    if (input_ == Input::Direct) {
        setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    }
}

QVariant EntryField::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) {
        return input_ != Input::Direct;
    }
    return QLineEdit::inputMethodQuery(query);
}

void EntryField::inputMethodEvent(QInputMethodEvent* event) {
    if (input_ == Input::HalfWidthKana && !event->commitString().isEmpty()) {
        // A clone with only its commit string swapped keeps the replacement start and length, so
        // the converted text replaces the same span; the clone's acceptance is copied back to the
        // original.
        std::unique_ptr<QInputMethodEvent> converted(event->clone());
        converted->setCommitString(ToHalfWidthKana(event->commitString()), event->replacementStart(),
                                   event->replacementLength());
        QLineEdit::inputMethodEvent(converted.get());
        event->setAccepted(converted->isAccepted());
    } else {
        QLineEdit::inputMethodEvent(event);
    }
    // Emitted for every kind of field and every event, after the base class has applied it.
    emit inputMethodHandled(*event);
}

void EntryField::keyPressEvent(QKeyEvent* event) {
    // Kana can also arrive as key text (a kana keyboard layout without an input method).
    if (input_ == Input::HalfWidthKana && !event->text().isEmpty()) {
        const QString converted = ToHalfWidthKana(event->text());
        if (converted != event->text()) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                           event->nativeVirtualKey(), event->nativeModifiers(), converted, event->isAutoRepeat(),
                           static_cast<quint16>(event->count()));
            QLineEdit::keyPressEvent(&copy);
            event->setAccepted(copy.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void EntryField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The base class runs first, so the field has finished its own focus-out handling before
    // listeners react.
    emit focusLeft(event->reason());
}
