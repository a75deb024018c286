#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <vector>

class PhonebookDiff;

// The rows of a comparison of two phonebooks (PhonebookDiff), the entries removed first, then the changed
// ones, then the added ones, each with its fields; a changed row shows each field that changed as
// "old → new", in bold. The texts are made once. User-interface thread only.
class PhonebookDiffModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Kind, Name, Reading, Phone1, Phone2, Phone3, Group, ColumnCount };
    enum class RowKind : std::uint8_t { Removed, Changed, Added };

    explicit PhonebookDiffModel(const PhonebookDiff& diff, QObject* parent = nullptr);

    RowKind KindOf(int row) const { return kinds_[static_cast<std::size_t>(row)]; }
    // The text of a cell, as data() shows it.
    const QString& Text(int row, int column) const;
    // True when the cell shows a field that changed.
    bool Changed(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<RowKind> kinds_;
    std::vector<std::uint8_t> changed_; // per row, a bit per column that changed
    std::vector<QString> texts_;        // rows * ColumnCount
};
