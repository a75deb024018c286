/*
 * Keeps the rows of one phonebook list as Shift-JIS byte texts and converts a cell to Qt text only
 * when data() is asked for it. A fill (BeginFill, AppendRow for each row, EndFill) builds the rows
 * aside in incoming_ and swaps them in under one reset. RemoveRows and AddRow change rows_
 * directly. SortRows reorders rows_ and moves the persistent indexes with their rows, so the
 * selection and the current row follow.
 */
#include "ui/PhonebookListModel.h"

#include "desktop/ShiftJisText.h"

#include <algorithm>
#include <numeric>

namespace {

// Column titles; the third phone column has an ASCII 3 where the others have full-width digits.
const char* const kTitles[PhonebookListModel::kColumnCount] = {"番号",       "名前",      "読み",    "電話番号１",
                                                               "電話番号２", "電話番号3", "グループ"};

} // namespace

PhonebookListModel::PhonebookListModel(QObject* parent) : QAbstractTableModel(parent) {}

void PhonebookListModel::BeginFill() {
    // Only the pending rows are cleared; the rows shown stay until EndFill swaps the new ones in.
    incoming_.clear();
}

void PhonebookListModel::AppendRow(RowTexts&& row) {
    incoming_.push_back(std::move(row));
}

void PhonebookListModel::EndFill() {
    // One reset for the whole fill: the view repaints once.
    beginResetModel();
    rows_.swap(incoming_);
    // After the swap incoming_ holds the old rows; clearing it frees them.
    incoming_.clear();
    endResetModel();
}

int PhonebookListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PhonebookListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PhonebookListModel::data(const QModelIndex& index, int role) const {
    // A row or column past the stored rows gives an empty value instead of indexing past rows_.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ShiftJisText::ToQString(
            rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())]);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant PhonebookListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumnCount) {
        if (role == Qt::DisplayRole) {
            return QString::fromUtf8(kTitles[section]);
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // Vertical sections, other roles and out-of-range sections fall back to the base class's
    // default header data.
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PhonebookListModel::RemoveRows(const QList<int>& ascendingRows) {
    // A reset instead of row-by-row removal gives one repaint; the view drops its selection and
    // current index with it.
    beginResetModel();
    std::vector<RowTexts> kept;
    kept.reserve(rows_.size());
    auto next = ascendingRows.cbegin();
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        // One pass with a cursor into ascendingRows, which relies on the ascending, each-once
        // order: with 5 rows and {1, 3}, rows 0, 2 and 4 are kept.
        if (next != ascendingRows.cend() && *next == static_cast<int>(row)) {
            ++next;
            continue;
        }
        kept.push_back(std::move(rows_[row]));
    }
    rows_.swap(kept);
    endResetModel();
}

void PhonebookListModel::AddRow(RowTexts row) {
    const int position = static_cast<int>(rows_.size());
    // The new row's position is the old row count, so views keep their selection and only add one
    // row at the end.
    beginInsertRows(QModelIndex(), position, position);
    rows_.push_back(std::move(row));
    endInsertRows();
}

void PhonebookListModel::SortRows(const std::function<int(const RowTexts& a, const RowTexts& b)>& compare) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting positions, not rows, leaves rows_ intact while comparing; the stable sort keeps rows
    // that compare equal in their present order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]) < 0;
    });
    std::vector<RowTexts> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRowOf(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(order[i])]));
        // newRowOf maps an old position to its new one: order {2, 0, 1} gives newRowOf {1, 2, 0}.
        newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    rows_.swap(sorted);
    // The persistent indexes still carry the old row numbers, so each is remapped through newRowOf
    // with its column kept.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        after.append(this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
