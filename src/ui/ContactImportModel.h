#pragma once

#include "data/contacts/ContactEntry.h"
#include "data/entry/PhoneEntry.h"

#include <QAbstractTableModel>
#include <QString>

#include <bitset>
#include <vector>

// The rows of the contacts import's preview: one per contact, with a check box, the memory number it would
// take, the proposed entry, where its reading came from (ファイル, 推定) and its warnings. A contact that is
// passed over cannot be checked; one that the phonebook lists already starts unchecked. The numbers follow
// the check boxes: the checked rows take the smallest free numbers in order, and those beyond the last free
// number show none. User-interface thread only.
class ContactImportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Name, Reading, ReadingOrigin, Phone1, Phone2, Phone3, Group, Warnings, ColumnCount };

    struct Totals {
        int toAdd = 0;        // checked rows that get a number
        int withWarnings = 0; // rows with at least one warning
        int notToAdd = 0;     // unchecked and passed-over rows, and checked ones beyond the free numbers
        int overLimit = 0;    // checked rows beyond the free numbers
    };

    explicit ContactImportModel(QObject* parent = nullptr);
    // The rows, each checked when it has something to add and is not listed yet, and the phonebook's numbers.
    void SetRows(std::vector<ContactRow> rows, const std::bitset<kMaxEntries>& used);
    const std::vector<ContactRow>& Rows() const { return rows_; }
    const std::vector<bool>& Checked() const { return checked_; }
    void SetChecked(int row, bool checked);
    Totals GetTotals() const { return totals_; }
    int FreeNumbers() const { return static_cast<int>(kMaxEntries - used_.count()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The check boxes, and so the numbers and the totals, changed.
    void checksChanged();

private:
    void Recount();

    std::vector<ContactRow> rows_;
    std::vector<bool> checked_;
    std::vector<int> numbers_;   // from ProposedNumbers
    std::vector<QString> texts_; // the cells of each row but the number, made once: rows * (ColumnCount - 1)
    std::bitset<kMaxEntries> used_;
    Totals totals_;
};
