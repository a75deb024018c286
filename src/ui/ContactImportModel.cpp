/*
 * Holds the contacts import's preview table. SetRows takes the contacts and the phonebook's used
 * numbers, sets each row's default check and builds its text cells once. Recount then derives the
 * proposed numbers and the totals from the checks. The check box in the Number column is the only
 * editable cell: setData and SetChecked write it into checked_, and each change reruns Recount and
 * repaints the number column from the changed row down. All cells but the number come from the
 * prebuilt texts_, so only the numbers and the greying follow the checks.
 */
#include "ui/ContactImportModel.h"

#include "data/contacts/ContactImport.h"
#include "data/entry/FieldRules.h"
#include "desktop/ShiftJisText.h"
#include "ui/ContactWarningText.h"

#include <QBrush>
#include <QColor>

namespace {

// Gives the text for where a reading came from; ReadingOrigin::None leaves the cell empty.
QString OriginText(ReadingOrigin origin) {
    switch (origin) {
    case ReadingOrigin::File:
        return QString::fromUtf8("ファイル");
    case ReadingOrigin::Guessed:
        return QString::fromUtf8("推定");
    case ReadingOrigin::None:
        break;
    }
    return {};
}

} // namespace

ContactImportModel::ContactImportModel(QObject* parent) : QAbstractTableModel(parent) {}

void ContactImportModel::SetRows(std::vector<ContactRow> rows, const std::bitset<kMaxEntries>& used) {
    beginResetModel();
    rows_ = std::move(rows);
    used_ = used;
    checked_.assign(rows_.size(), false);
    texts_.clear();
    // Eight cells per row (every column but Number) are laid out row after row in column order, so
    // data finds a cell by arithmetic alone.
    texts_.reserve(rows_.size() * (ColumnCount - 1));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const ContactRow& row = rows_[r];
        checked_[r] = CheckedByDefault(row);
        const PhoneEntry& entry = row.entry;
        // A passed-over row leaves its group cell empty, while its other cells still show the
        // entry's fields.
        const bool hasEntry = !row.passedOver;
        texts_.push_back(ShiftJisText::ToQString(entry.name));
        texts_.push_back(ShiftJisText::ToQString(entry.reading));
        texts_.push_back(OriginText(row.readingOrigin));
        texts_.push_back(QString::fromStdString(entry.phone1));
        texts_.push_back(QString::fromStdString(entry.phone2));
        texts_.push_back(QString::fromStdString(entry.phone3));
        texts_.push_back(hasEntry ? QString::number(entry.group) : QString());
        texts_.push_back(ContactWarningsText(row.warnings));
    }
    // Recount runs inside the reset, so the numbers and totals are ready before any view reads the
    // rows again.
    Recount();
    endResetModel();
}

void ContactImportModel::SetChecked(int row, bool checked) {
    const auto r = static_cast<std::size_t>(row);
    // A negative row turns into a huge unsigned value and is refused like a row past the end; an
    // unchanged check emits nothing.
    if (r >= rows_.size() || rows_[r].passedOver || checked_[r] == checked) {
        return;
    }
    checked_[r] = checked;
    Recount();
    // The numbers of every later row may move.
    emit dataChanged(index(row, 0), index(rowCount() - 1, 0));
    emit checksChanged();
}

void ContactImportModel::Recount() {
    // numbers_ has one value per row, where 0 means the row gets no number; the totals are rebuilt
    // from zero on every call.
    numbers_ = ProposedNumbers(rows_, checked_, used_);
    totals_ = Totals();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        totals_.withWarnings += rows_[r].warnings.empty() ? 0 : 1;
        if (numbers_[r] != 0) {
            ++totals_.toAdd;
        } else {
            ++totals_.notToAdd;
            // Only a checked row that is not passed over and still has no number counts as over
            // the limit. For example, three checked rows and two free numbers give toAdd 2 and
            // overLimit 1.
            totals_.overLimit += checked_[r] && !rows_[r].passedOver ? 1 : 0;
        }
    }
}

int ContactImportModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: no item has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ContactImportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ContactImportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const int column = index.column();
    if (role == Qt::CheckStateRole && column == Number) {
        return checked_[row] ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::ForegroundRole && (rows_[row].passedOver || !checked_[row])) {
        return QBrush(QColor(128, 128, 128)); // what is not added is greyed
    }
    if (role == Qt::ToolTipRole && column == Warnings) {
        return data(index, Qt::DisplayRole); // the whole text where the column is too narrow
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (column == Number) {
        // A row without a proposed number shows an empty number cell.
        return numbers_[row] != 0 ? QString::fromStdString(MemoryNumberText(numbers_[row])) : QString();
    }
    // Column c of row r is at r * 8 + (c - 1). For example, row 2's Reading (column 2) is cell 17.
    return texts_[row * (ColumnCount - 1) + static_cast<std::size_t>(column - 1)];
}

QVariant ContactImportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    static const char* const kTitles[ColumnCount] = {"番号",      "名前",      "読み",     "読みの元", "電話番号1",
                                                     "電話番号2", "電話番号3", "グループ", "警告"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

Qt::ItemFlags ContactImportModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the Number column of a row that is not passed over gets a check box.
    if (index.isValid() && index.column() == Number && !rows_[static_cast<std::size_t>(index.row())].passedOver) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool ContactImportModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != Number ||
        rows_[static_cast<std::size_t>(index.row())].passedOver) {
        return false;
    }
    // Any value other than Qt::Checked unchecks the row. True is returned even when the check did
    // not change.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}
