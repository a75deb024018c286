#pragma once

#include "data/contacts/ContactColumns.h"
#include "data/contacts/ContactImport.h"

#include <QDialog>

#include <bitset>

class ContactImportModel;
class ContactSource;
class ContactTable;
class QLabel;
class QTableView;
class QTableWidget;

// The preview of 連絡先のインポート: one row per contact of the file with the entry proposed for it, its check
// box and its warnings, what the entries leave out and the totals under the list, and for a CSV file the use of
// each of its columns above it (found from the header row or, marked 推定, from its cells; a change is applied
// at once). It opens at the size of its list. Accepted leaves the rows and their check boxes in Model();
// nothing is stored here. User-interface thread only.
class CContactImportDialog : public QDialog {
    Q_OBJECT
public:
    // source: read from the file named fileName; listed and used: the phonebook's entries and numbers.
    CContactImportDialog(ContactSource& source, const QString& fileName, ListedEntries listed,
                         const std::bitset<kMaxEntries>& used, QWidget* parent = nullptr);
    ~CContactImportDialog() override;

    // Shows the dialog modally (through DialogService).
    int DoModal();

    // Uses the CSV file's column for the role, as picking it in the column's list does.
    void SetColumnRole(int column, ColumnRole role);
    // The text a role has in the columns' lists.
    static QString RoleText(ColumnRole role);

    ContactImportModel* Model() const { return model_; }
    QTableView* Table() const { return table_; }
    QTableWidget* MappingTable() const { return mapping_; }
    QLabel* TotalsLabel() const { return totals_; }
    // What is not taken: the kinds of fields left out (vCard), the columns not used (CSV).
    QLabel* LeftOutLabel() const { return leftOut_; }

private:
    void FillMapping(const ContactTable& table);
    // The mapping's header of the column, marked (推定) when its use was inferred from its cells.
    void MarkInferred(const ContactTable& table, int column);
    void ShowLeftOut();
    // The proposals for the source's contacts as they are now.
    void ProposeRows();
    void ShowTotals();

    ContactSource& source_;
    ListedEntries listed_;
    std::bitset<kMaxEntries> used_;
    ContactImportModel* model_;
    QTableView* table_;
    QTableWidget* mapping_ = nullptr;
    QLabel* intro_;
    QLabel* leftOut_;
    QLabel* totals_;
};
