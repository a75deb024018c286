#pragma once

#include "ui/ReadingFillModel.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableView;

// The dialog of 読みの自動入力: the entries without a reading, each with its memory number, name, the
// reading guessed from the name (editable) and a check box, or unchecked with the reason when there is no
// guess or the reading cannot be stored. Accepted hands back the checked entries with their readings; nothing is stored
// here. User-interface thread only.
class CReadingFillDialog : public QDialog {
    Q_OBJECT
public:
    explicit CReadingFillDialog(QWidget* parent = nullptr);
    ~CReadingFillDialog() override;

    // The rows in the order to list them; a row with a guess starts checked. selection: they are those of the
    // selected rows, as the text over the list says. The dialog takes the size of its list.
    void SetRows(std::vector<ReadingFillRow> rows, bool selection = false);
    // Shows the dialog modally (through DialogService).
    int DoModal();
    // After Accepted: the checked entries, each with its reading as the list shows it.
    std::vector<PhoneEntry> CheckedEntries() const { return model_->CheckedEntries(); }

    QTableView* Table() const { return table_; }
    ReadingFillModel* Model() const { return model_; }

private:
    ReadingFillModel* model_;
    QTableView* table_;
    QLabel* intro_;
};
