#include "ui/ReadingFillModel.h"

#include "data/entry/FieldRules.h"
#include "desktop/HalfWidthKana.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "res/ResourceIds.h"
#include "ui/FieldText.h"

ReadingFillModel::ReadingFillModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReadingFillModel::SetRows(std::vector<ReadingFillRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    numbers_.clear();
    names_.clear();
    readings_.clear();
    checked_.clear();
    for (const ReadingFillRow& row : rows_) {
        numbers_.push_back(QString::fromStdString(MemoryNumberText(row.entry.memoryNumber)));
        names_.push_back(ShiftJisText::ToQString(row.entry.name));
        readings_.push_back(row.guess);
        checked_.push_back(!row.guess.empty());
    }
    endResetModel();
}

std::vector<PhoneEntry> ReadingFillModel::CheckedEntries() const {
    std::vector<PhoneEntry> entries;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (checked_[r] && !readings_[r].empty()) {
            entries.push_back(rows_[r].entry);
            entries.back().reading = readings_[r];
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
        return ShiftJisText::ToQString(readings_[row]);
    case Reason:
        return readings_[row].empty() ? rows_[row].reason : QString();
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
    if (index.column() == Number && !readings_[static_cast<std::size_t>(index.row())].empty()) {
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
        checked_[row] = !readings_[row].empty() && value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    if (role != Qt::EditRole || index.column() != Reading) {
        return false;
    }
    std::string reading;
    if (!AcceptReading(value.toString(), reading)) {
        return false;
    }
    readings_[row] = reading;
    checked_[row] = !reading.empty(); // a reading typed is meant to be stored
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

bool ReadingFillModel::AcceptReading(const QString& typed, std::string& reading) const {
    const QString text = ToHalfWidthKana(typed.trimmed());
    int refusal = 0;
    if (!FieldText::Unsupported(text).IsEmpty()) {
        refusal = Ids::UnsupportedCharText;
    } else if (!FieldText::Outside(text, ReadingChars).IsEmpty()) {
        refusal = Ids::ReadingCharsText;
    } else if (FieldText::ByteLength(text) > kReadingMaxBytes) {
        refusal = Ids::ReadingLengthText;
    }
    if (refusal != 0) {
        MessageService::Ok(Ids::EntryCheckCaption, refusal, MessageService::Icon::Error, messageOwner_);
        return false;
    }
    reading = ShiftJisText::FromQString(text).value_or(std::string());
    return true;
}
