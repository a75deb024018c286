#pragma once

#include "data/store/ListTarget.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

// The rows of one phonebook list: seven cell texts per row, held as the store's Shift-JIS bytes and
// turned into Qt text only when a cell is drawn. FillList fills it through ListTarget; the view sorts it
// in place with its own row comparison. User-interface thread only.
class PhonebookListModel : public QAbstractTableModel, public ListTarget {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 7;

    explicit PhonebookListModel(QObject* parent = nullptr);

    // ListTarget
    bool HasWindow() const override { return true; }
    void BeginFill() override;
    void AppendRow(RowTexts&& row) override;
    void EndFill() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const RowTexts& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }

    // Removes the rows at the given positions (ascending, each once) in one step: the view repaints once.
    void RemoveRows(const QList<int>& ascendingRows);
    // Appends one row; the caller sorts afterwards.
    void AddRow(RowTexts row);

    // Reorders the rows by compare(a, b) < 0, keeping selections and the current row with their rows.
    void SortRows(const std::function<int(const RowTexts& a, const RowTexts& b)>& compare);

private:
    std::vector<RowTexts> rows_;
    std::vector<RowTexts> incoming_; // rows of a fill in progress
};
