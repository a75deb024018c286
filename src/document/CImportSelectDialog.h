#pragma once

#include "data/store/DuplicatePolicy.h"

#include <QDialog>
#include <QString>

#include <array>

class QButtonGroup;
class QGroupBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The duplicate dialog of the CSV import (template 182): the clashing memory number, the incoming and the
// listed entry side by side in read-only fields whose text can be selected and copied, the three ways to
// store the incoming entry and the box that keeps the choice for the rest of the import. It only collects
// the choice; the import carries it out. Each opening starts from overwrite with the box clear; Enter
// accepts at once; Escape closes without reading the controls back, so the choice stays overwrite.
// User-interface thread only.
class CImportSelectDialog : public QDialog {
    Q_OBJECT
public:
    // The texts of an entry as the dialog shows them: name, reading, phone numbers 1 to 3.
    using EntryTexts = std::array<QString, 5>;

    explicit CImportSelectDialog(QWidget* parent = nullptr);

    // Filled by the caller before DoModal (MFC's dialog members).
    QString caption;
    QString message;
    QString instructions;
    QString incomingCaption;
    QString methodCaption;
    QString memoryNumber;
    EntryTexts incoming;
    EntryTexts listed;
    // Read by the caller after DoModal.
    DuplicatePolicy choice = DuplicatePolicy::Overwrite;
    bool continueFlag = false;

    // Opens the dialog modally (through DialogService); its result means nothing to the caller.
    int DoModal();
    // The opening step: title, choice and box reset, members into the controls. DoModal runs it; the
    // screenshot tour runs it before showing the dialog without a modal loop.
    void OnInitDialog();

public slots:
    // OK: the controls back into the members, then close.
    void accept() override;

private:
    // MFC's data exchange: members into the controls, or (save) the choice and the box back.
    void UpdateData(bool save);

    QLabel* message_;
    QLabel* instructions_;
    QGroupBox* incomingGroup_;
    QGroupBox* methodGroup_;
    QLineEdit* memoryNumber_;
    std::array<QLineEdit*, 5> incoming_;
    std::array<QLineEdit*, 5> listed_;
    QButtonGroup* choices_;
    QCheckBox* continue_;
    QPushButton* ok_;
};
