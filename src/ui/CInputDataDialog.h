#pragma once

#include "data/entry/PhoneEntry.h"
#include "ui/ReadingFill.h"

#include <QDialog>

#include <array>

class CUtilityDoc;
class EntryField;
class QInputMethodEvent;
class QPushButton;

// The entry dialog (dialog 162): one phonebook entry in seven fields, checked against the terminal's rules
// while the user types and as a whole on OK and 追加(&A). The caller sets the caption, the seven texts (as
// Shift-JIS, the way lists and files hold them), the document whose numbers are taken, and for an edit the
// edited memory number; DoModal then returns Accepted with the checked texts in Fields(), or Rejected. In
// add mode (edited number 0) 追加(&A) is the default button, so Enter adds and goes on to the next entry.
// The reading is filled from the input method's readings of what is typed into the name and follows its
// corrections (ReadingFill); a name that came without one (pasted, typed without an input method, edited in
// a way the compositions do not explain) gets the reading guessed from the whole name when the name field
// loses the focus, selected so that typing replaces it, unless the user typed the reading.
// User-interface thread only.
class CInputDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit CInputDataDialog(QWidget* parent = nullptr);
    ~CInputDataDialog() override;

    void SetCaption(const QString& caption) { caption_ = caption; }
    // The seven texts in FieldIndex order; missing texts are empty.
    void SetFields(const FieldList& fields);
    // After Accepted: the seven texts as checked (phone numbers cleaned of refused characters).
    const FieldList& Fields() const { return fields_; }
    void SetDocument(CUtilityDoc* document) { document_ = document; }
    // The number of the entry being edited; 0 adds a new entry.
    void SetEditedNumber(int number) { editedNumber_ = number; }
    int EditedNumber() const { return editedNumber_; }
    // Set when the dialog was closed by 追加(&A), cleared when it was closed by OK.
    bool AddAnother() const { return addAnother_; }

    // Shows the dialog modally (through DialogService) after OnInitDialog.
    int DoModal();
    // Puts the caption and the texts into the window and sets the mode; DoModal starts with it.
    void OnInitDialog();

    EntryField* Field(int fieldIndex) const { return fieldEdits_[static_cast<std::size_t>(fieldIndex)]; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* AddButton() const { return add_; }

private:
    void OnOK();
    void OnAdd();
    void OnTextChanged(int fieldIndex);
    void OnNameInputMethod(const QInputMethodEvent& event);
    // Puts the reading the fill made into the reading field, if it made one.
    void PutReading(const std::optional<QString>& reading);
    // The name field lost the focus: an empty reading that no input method filled gets the guess.
    void OnNameLeft(Qt::FocusReason reason);

    // Whole-entry check; true when the entry may be taken.
    bool CheckEntry();
    // The checks of one field as typing runs them: characters code page 932 cannot hold, then the
    // field's characters, then its length.
    bool CheckField(int fieldIndex);
    bool CheckSupported(int fieldIndex);
    bool CheckChars(int fieldIndex);
    bool CheckLength(int fieldIndex);
    // Focuses the field, selects [start, end) and shows the message; always false.
    bool Refuse(int fieldIndex, qsizetype start, qsizetype end, int textId);
    void ShowMessage(int textId, bool warning = false);

    QString caption_;
    FieldList fields_;
    CUtilityDoc* document_ = nullptr;
    int editedNumber_ = 0;
    bool addAnother_ = false;
    bool replacing_ = false; // the dialog itself is replacing a field's text: no check for that change
    ReadingFill readingFill_;
    std::array<EntryField*, FieldIndex::Count> fieldEdits_{};
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* add_;
};
