#pragma once

#include "data/compare/DuplicateGroups.h"
#include "data/entry/PhoneEntry.h"

#include <QDialog>

#include <vector>

class DuplicateGroupsModel;
class QLabel;
class QTreeView;

// The dialog of 重複の検索: the groups of the phonebook's entries, each group's entries side by side under it
// with what made them a group, its check box 統合, the choice of the entry kept and the entry as the merge
// leaves it; the totals under the list. Accepted leaves the choices in Model(); nothing is stored here.
// User-interface thread only.
class CDuplicatesDialog : public QDialog {
    Q_OBJECT
public:
    // entries in memory-number order, groups: FindDuplicateGroups of them (at least one).
    CDuplicatesDialog(const std::vector<PhoneEntry>& entries, const std::vector<DuplicateGroup>& groups,
                      QWidget* parent = nullptr);
    ~CDuplicatesDialog() override;

    // Shows the dialog modally (through DialogService).
    int DoModal();

    DuplicateGroupsModel* Model() const { return model_; }
    QTreeView* Tree() const { return tree_; }
    QLabel* TotalsLabel() const { return totals_; }

private:
    void ShowTotals();

    DuplicateGroupsModel* model_;
    QTreeView* tree_;
    QLabel* totals_;
};
