/*
 * Table model of the reading-fill list: one row per entry with its number, name, guessed reading,
 * and a reason, plus a check box that marks the entries to store. SetRows builds each row's texts
 * once and checks each guess with Check, which makes the text half-width kana and gives either
 * Shift-JIS bytes or a problem text. Editing the reading column runs Check again and ticks the row
 * when it passes. CheckedEntries returns copies of the ticked entries with their new reading
 * bytes.
 */
#include "ui/ReadingFillModel.h"

#include "data/entry/FieldRules.h"
#include "data/entry/ShiftJisReplacement.h"
#include "desktop/HalfWidthKana.h"
#include "desktop/ShiftJisText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/FieldText.h"

#include <QStringList>

ReadingFillModel::ReadingFillModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReadingFillModel::SetRows(std::vector<ReadingFillRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    numbers_.clear();
    names_.clear();
    readings_.clear();
    checked_.clear();
    // Every guess goes through Check; a row starts ticked when its guess is not empty.
    for (const ReadingFillRow& row : rows_) {
        numbers_.push_back(QString::fromStdString(MemoryNumberText(row.entry.memoryNumber)));
        names_.push_back(ShiftJisText::ToQString(row.entry.name));
        readings_.push_back(Check(ShiftJisText::ToQString(row.guess)));
        checked_.push_back(!row.guess.empty());
    }
    endResetModel();
}

std::vector<PhoneEntry> ReadingFillModel::CheckedEntries() const {
    std::vector<PhoneEntry> entries;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // A row counts only when it is ticked and its reading has bytes; a ticked row whose
        // reading failed the check is left out.
        if (checked_[r] && readings_[r].bytes) {
            entries.push_back(rows_[r].entry);
            entries.back().reading = *readings_[r].bytes;
        }
    }
    return entries;
}

int ReadingFillModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReadingFillModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReadingFillModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::CheckStateRole && index.column() == Number) {
        return checked_[row] ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::ToolTipRole && index.column() == Reason) {
        // The tooltip repeats the Reason column's display text.
        return data(index, Qt::DisplayRole); // the whole reason where the column is too narrow
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    switch (index.column()) {
    case Number:
        return numbers_[row];
    case Name:
        return names_[row];
    case Reading:
        return readings_[row].text;
    case Reason:
        // An empty reading that no guess gave keeps the guess's reason.
        return readings_[row].text.isEmpty() && !rows_[row].reason.isEmpty() ? rows_[row].reason
                                                                             : readings_[row].problem;
    default:
        return {};
    }
}

QVariant ReadingFillModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    static const char* const kTitles[ColumnCount] = {"番号", "名前", "読み", "備考"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

Qt::ItemFlags ReadingFillModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid()) {
        return flags;
    }
    // Only rows whose reading passed the check get a check box; the reading column is editable on
    // every row, so a failing reading can be typed over.
    if (index.column() == Number && readings_[static_cast<std::size_t>(index.row())].bytes) {
        flags |= Qt::ItemIsUserCheckable;
    }
    if (index.column() == Reading) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool ReadingFillModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) {
        return false;
    }
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::CheckStateRole && index.column() == Number) {
        // Ticking a row whose reading has no bytes leaves it unticked; the change is still
        // reported.
        checked_[row] = readings_[row].bytes && value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    if (role != Qt::EditRole || index.column() != Reading) {
        return false;
    }
    readings_[row] = Check(value.toString());
    checked_[row] = readings_[row].bytes.has_value(); // a reading typed is meant to be stored
    // The whole row is reported changed, since the edit can change the check box in Number as well
    // as the text in Reason.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

ReadingFillModel::Typed ReadingFillModel::Check(const QString& typed) {
    // The text is trimmed and made half-width kana before the checks, so the reading column shows
    // and stores the converted form.
    Typed reading{ToHalfWidthKana(typed.trimmed()), std::nullopt, {}};
    const QString& text = reading.text;
    if (text.isEmpty()) {
        reading.problem = StringTable::Text(Ids::FillReadingEmpty);
        return reading;
    }
    // The characters a reading cannot hold, each once, named with its code point.
    QStringList refused;
    // Stepping by code point keeps a surrogate pair whole, so a character outside the basic plane
    // is named once and not as two halves.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        i += length;
        if (!FieldText::Unsupported(one).IsEmpty() || !FieldText::Outside(one, ReadingChars).IsEmpty()) {
            const QString named = QString::fromStdString(CharacterWithCodePoint(one.toStdString()));
            // A character that occurs several times is listed only once, in the order it first
            // appears.
            if (!refused.contains(named)) {
                refused.append(named);
            }
        }
    }
    if (!refused.isEmpty()) {
        reading.problem = StringTable::Text(Ids::FillReadingBadChars).arg(refused.join(QStringLiteral(", ")));
    } else if (FieldText::ByteLength(text) > kReadingMaxBytes) {
        reading.problem = StringTable::Text(Ids::FillReadingTooLong);
    } else {
        // Bytes are set only on this branch, so only a reading that passes both checks can be
        // ticked or stored.
        reading.bytes = ShiftJisText::FromQString(text).value_or(std::string());
    }
    return reading;
}
