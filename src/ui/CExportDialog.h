#pragma once

#include <QDialog>

class QRadioButton;

// The first step of エクスポート: which entries to write, said with their counts, the selected rows (N 件) or all
// of them (M 件). The selection is chosen when there is one, all otherwise; without a selection only all can
// be chosen. User-interface thread only.
class CExportDialog : public QDialog {
    Q_OBJECT
public:
    CExportDialog(int selected, int all, QWidget* parent = nullptr);

    // After Accepted: true for the selected rows, false for all.
    bool SelectedOnly() const;

    QRadioButton* SelectedButton() const { return selected_; }
    QRadioButton* AllButton() const { return all_; }

private:
    QRadioButton* selected_;
    QRadioButton* all_;
};
