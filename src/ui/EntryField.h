#pragma once

#include <QLineEdit>

class QInputMethodEvent;

// One edit field of the entry dialog. The memory number, phone and group fields keep the input method
// away (Qt asks the focused widget whether it takes one; the widget attribute alone does not stop IBus).
// The reading field turns kana into half-width katakana as they arrive, since Linux input methods cannot be
// put into half-width katakana. The name field reports every input-method event after handling it, so the
// dialog can follow compositions, and every field says when it loses the focus. User-interface thread only.
class EntryField : public QLineEdit {
    Q_OBJECT
public:
    enum class Input {
        Direct,        // no input method
        InputMethod,   // the input method as it is
        HalfWidthKana, // the input method, with kana made half-width
    };

    explicit EntryField(Input input, QWidget* parent = nullptr);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // An input-method event has been handled (the committed text, if any, is in the field).
    void inputMethodHandled(const QInputMethodEvent& event);
    // The field has lost the keyboard focus, for the reason given.
    void focusLeft(Qt::FocusReason reason);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Input input_;
};
