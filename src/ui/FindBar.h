#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The find bar under a phonebook list: a text field with the label 検索:, buttons for the previous and the
// next match and a close button. It only reports what the user does; the view's find commands search. Its
// buttons take no focus, so the typing goes on in the field while rows are selected. User-interface thread
// only.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QString Text() const;
    // Shows the bar with the focus in the field and its text selected, so typing replaces it.
    void Open();
    bool IsOpen() const { return !isHidden(); }
    // The field shows whether the last search found nothing.
    void SetNotFound(bool notFound);
    bool NotFound() const { return notFound_; }

    QLineEdit* Field() const { return field_; }

signals:
    // The user changed the text (typing, deleting, pasting, a committed input-method composition).
    void textEdited(const QString& text);
    void findNext();
    void findPrevious();
    // Escape in the field or the close button.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* close_;
    bool notFound_ = false;
};
