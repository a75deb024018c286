/*
 * Flattens a PhonebookDiff into a read-only table built once in the constructor: removed entries
 * first, then changed ones, then added ones. Each row holds its kind word and its field texts in
 * one row-major vector, and a parallel byte per row marks which columns changed.
 */
#include "ui/PhonebookDiffModel.h"

#include "data/compare/PhonebookDiff.h"
#include "desktop/ShiftJisText.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace {

using Field = PhonebookDiff::Field;

constexpr Field kFields[] = {Field::Name, Field::Reading, Field::Phone1, Field::Phone2, Field::Phone3, Field::Group};

int ColumnOf(Field field) {
    // Relies on the Field values counting up from 0 in the same order as the columns that start at
    // Name.
    return PhonebookDiffModel::Name + static_cast<int>(field);
}

QString FieldText(const PhoneEntry& entry, Field field) {
    return ShiftJisText::ToQString(PhonebookDiff::FieldText(entry, field));
}

} // namespace

PhonebookDiffModel::PhonebookDiffModel(const PhonebookDiff& diff, QObject* parent) : QAbstractTableModel(parent) {
    const std::size_t rows = diff.Removed().size() + diff.Changed().size() + diff.Added().size();
    kinds_.reserve(rows);
    changed_.reserve(rows);
    texts_.reserve(rows * ColumnCount);
    const auto addEntry = [this](RowKind kind, const char* word, const PhoneEntry& entry) {
        kinds_.push_back(kind);
        changed_.push_back(0);
        texts_.push_back(QString::fromUtf8(word));
        for (Field field : kFields) {
            texts_.push_back(FieldText(entry, field));
        }
    };
    for (std::size_t i : diff.Removed()) {
        addEntry(RowKind::Removed, "削除", diff.OldEntries()[i]);
    }
    for (const PhonebookDiff::Change& change : diff.Changed()) {
        const PhoneEntry& before = diff.OldEntries()[change.oldIndex];
        // A changed row starts from the new entry's texts; each changed field is then rewritten in
        // place as the old text, an arrow and the new text.
        addEntry(RowKind::Changed, "変更", diff.NewEntries()[change.newIndex]);
        for (Field field : change.fields) {
            const int column = ColumnOf(field);
            // The cell of this column in the row just appended: the last ColumnCount texts belong
            // to it.
            QString& text = texts_[texts_.size() - ColumnCount + static_cast<std::size_t>(column)];
            const QString was = FieldText(before, field);
            const QString none = QString::fromUtf8("(なし)");
            // An empty side shows as (なし): a phone number added where there was none reads "(なし) →
            // " followed by the new number.
            text = (was.isEmpty() ? none : was) + QString::fromUtf8(" → ") + (text.isEmpty() ? none : text);
            // Bit n marks column n, read back by Changed to make the cell bold.
            changed_.back() |= static_cast<std::uint8_t>(1u << column);
        }
    }
    for (std::size_t i : diff.Added()) {
        addEntry(RowKind::Added, "追加", diff.NewEntries()[i]);
    }
}

const QString& PhonebookDiffModel::Text(int row, int column) const {
    // Rows are stored back to back, ColumnCount texts each: row 2, column 1 is texts_[2 *
    // ColumnCount + 1].
    return texts_[static_cast<std::size_t>(row) * ColumnCount + static_cast<std::size_t>(column)];
}

bool PhonebookDiffModel::Changed(int row, int column) const {
    return (changed_[static_cast<std::size_t>(row)] >> column) & 1u;
}

int PhonebookDiffModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kinds_.size());
}

int PhonebookDiffModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PhonebookDiffModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tool tip repeats the cell, so a long before-and-after text cut off by the column can
        // still be read.
        return Text(index.row(), index.column());
    case Qt::FontRole:
        if (Changed(index.row(), index.column())) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (index.column() == Kind) {
            // What goes in red, what comes in green: the eye finds the removed entries first.
            switch (KindOf(index.row())) {
            case RowKind::Removed:
                return QBrush(QColor(176, 0, 0));
            case RowKind::Added:
                return QBrush(QColor(0, 128, 0));
            case RowKind::Changed:
                break;
            }
        }
        return {};
    default:
        return {};
    }
}

QVariant PhonebookDiffModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    static const char* const kTitles[ColumnCount] = {"区分",       "名前",       "読み",    "電話番号１",
                                                     "電話番号２", "電話番号３", "グループ"};
    // Sections outside the array get no title rather than reading past it.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}
