/*
 * Shows duplicate groups as a two-level tree. Each top-level row is a group with a merge check
 * box; under it comes one row per member entry, then a last row with the entry the merge would
 * produce. SetGroups copies the members out of the phonebook's entries, sets the default merge
 * choice and kept member, and builds all cell texts once; Remerge rebuilds only the merged row.
 * SetMerge and SetKept change the choices, repaint the rows they affect and emit choicesChanged,
 * and GetTotals counts what the chosen merges would do.
 */
#include "ui/DuplicateGroupsModel.h"

#include "data/entry/FieldRules.h"
#include "desktop/ShiftJisText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>

namespace {

// Builds one row's cells in column order. The first cell is the choice text: empty for member
// rows, and the merged-row label for the merged row.
std::array<QString, DuplicateGroupsModel::ColumnCount> CellsOf(const PhoneEntry& entry, const QString& choice) {
    return {choice,
            QString::fromStdString(MemoryNumberText(entry.memoryNumber)),
            ShiftJisText::ToQString(entry.name),
            ShiftJisText::ToQString(entry.reading),
            QString::fromStdString(entry.phone1),
            QString::fromStdString(entry.phone2),
            QString::fromStdString(entry.phone3),
            QString::number(entry.group)};
}

} // namespace

DuplicateGroupsModel::DuplicateGroupsModel(QObject* parent) : QAbstractItemModel(parent) {}

void DuplicateGroupsModel::SetGroups(const std::vector<PhoneEntry>& entries,
                                     const std::vector<DuplicateGroup>& groups) {
    beginResetModel();
    sets_.clear();
    texts_.clear();
    sets_.reserve(groups.size());
    texts_.reserve(groups.size());
    for (const DuplicateGroup& group : groups) {
        DuplicateSet set;
        set.kind = group.kind;
        // group.members are positions in entries. The members are copied, so later changes to
        // entries do not reach the model.
        for (std::size_t i : group.members) {
            set.entries.push_back(entries[i]);
        }
        // Merging starts switched on only for the kinds that IsSamePerson accepts.
        set.merge = IsSamePerson(group.kind);
        set.kept = DefaultKept(set.entries);
        std::vector<RowTexts> texts;
        for (const PhoneEntry& entry : set.entries) {
            texts.push_back(CellsOf(entry, {}));
        }
        // An empty placeholder for the merged row, which Remerge fills just below.
        texts.emplace_back();
        sets_.push_back(std::move(set));
        texts_.push_back(std::move(texts));
        // Remerge looks the group up in sets_ and texts_, so it can run only after both pushes.
        Remerge(static_cast<int>(sets_.size()) - 1);
    }
    endResetModel();
}

void DuplicateGroupsModel::Remerge(int group) {
    DuplicateSet& set = sets_[static_cast<std::size_t>(group)];
    // Recomputed from the members and the kept one, so the merged entry and its lost numbers
    // always follow the current choice.
    set.merged = MergeEntries(set.entries, set.kept);
    texts_[static_cast<std::size_t>(group)].back() =
        CellsOf(set.merged.entry, StringTable::Text(Ids::DuplicatesMergedRow));
}

void DuplicateGroupsModel::SetMerge(int group, bool merge) {
    DuplicateSet& set = sets_[static_cast<std::size_t>(group)];
    if (set.merge == merge) {
        return;
    }
    set.merge = merge;
    const QModelIndex groupRow = index(group, 0);
    // The group row is repainted because its check changes, and its text lists lost numbers only
    // while merging is on.
    emit dataChanged(groupRow, index(group, ColumnCount - 1));
    // The merged row greys out or comes back.
    emit dataChanged(index(MergedRow(group), 0, groupRow), index(MergedRow(group), ColumnCount - 1, groupRow));
    emit choicesChanged();
}

void DuplicateGroupsModel::SetKept(int group, std::size_t member) {
    DuplicateSet& set = sets_[static_cast<std::size_t>(group)];
    if (member >= set.entries.size() || set.kept == member) {
        return;
    }
    set.kept = member;
    Remerge(group);
    const QModelIndex groupRow = index(group, 0);
    emit dataChanged(groupRow, index(group, ColumnCount - 1));
    // Every member's check may change and the merged row's texts are rebuilt, so all child rows
    // are repainted, from the first member to the merged row.
    emit dataChanged(index(0, 0, groupRow), index(MergedRow(group), ColumnCount - 1, groupRow));
    emit choicesChanged();
}

DuplicateGroupsModel::Totals DuplicateGroupsModel::GetTotals() const {
    Totals totals;
    for (const DuplicateSet& set : sets_) {
        if (set.merge) {
            ++totals.merges;
            // A merge keeps one entry and deletes the rest. A merged group of 3 counts 1 merge and
            // 2 deletes; an unmerged group counts nothing.
            totals.deletes += static_cast<int>(set.entries.size()) - 1;
        }
    }
    return totals;
}

QModelIndex DuplicateGroupsModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= ColumnCount || row < 0 || row >= rowCount(parent)) {
        return {};
    }
    // Group rows get id 0, and a child's id is its group's row plus one. A child of group 2
    // carries 3, which lets parent rebuild the group index.
    return createIndex(row, column, parent.isValid() ? static_cast<quintptr>(parent.row() + 1) : 0);
}

QModelIndex DuplicateGroupsModel::parent(const QModelIndex& child) const {
    // Group rows have no parent.
    if (!child.isValid() || child.internalId() == 0) {
        return {};
    }
    return createIndex(GroupOf(child), 0, quintptr(0));
}

int DuplicateGroupsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return GroupCount();
    }
    if (parent.internalId() != 0 || parent.column() != 0) {
        return 0; // the rows under a group have none of their own
    }
    // A group's children end with the merged row, so their count is MergedRow(group) + 1. Only
    // column 0 of a group has children.
    return MergedRow(parent.row()) + 1;
}

int DuplicateGroupsModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant DuplicateGroupsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    return index.internalId() == 0 ? GroupData(index.row(), index.column(), role)
                                   : MemberData(GroupOf(index), index.row(), index.column(), role);
}

QVariant DuplicateGroupsModel::GroupData(int group, int column, int role) const {
    const DuplicateSet& set = Set(group);
    // A group is marked only when merging is on and the merge would drop phone numbers. Its text
    // then lists those numbers, shown in red.
    const bool losing = set.merge && !set.merged.lostNumbers.empty();
    // Every group cell except the choice column is empty.
    if (column != Choice) {
        return {};
    }
    switch (role) {
    case Qt::CheckStateRole:
        return set.merge ? Qt::Checked : Qt::Unchecked;
    case Qt::DisplayRole: {
        // The kind names are consecutive strings from DuplicateKindFirst, in the order of the kind
        // values. The count is the group's number of members.
        QString text = StringTable::Text(Ids::DuplicateKindFirst + static_cast<int>(set.kind)) +
                       QString::fromUtf8(" (%1 件)").arg(set.entries.size());
        if (losing) {
            QStringList numbers;
            for (const std::string& number : set.merged.lostNumbers) {
                numbers.append(QString::fromStdString(number));
            }
            text += QStringLiteral("  ") +
                    StringTable::Text(Ids::DuplicatesLostNumbers).arg(numbers.join(QLatin1Char(' ')));
        }
        return text;
    }
    case Qt::ForegroundRole:
        return losing ? QVariant(QBrush(QColor(176, 0, 0))) : QVariant();
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant DuplicateGroupsModel::MemberData(int group, int row, int column, int role) const {
    const DuplicateSet& set = Set(group);
    const bool mergedRow = row == MergedRow(group);
    switch (role) {
    case Qt::DisplayRole:
        // These texts were built by SetGroups and Remerge; the merged row is the last row in the
        // group's list.
        return texts_[static_cast<std::size_t>(group)][static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    case Qt::CheckStateRole:
        if (column == Choice && !mergedRow) {
            // Exactly one member, the kept one, shows as checked; the merged row has no check box.
            return set.kept == static_cast<std::size_t>(row) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::ForegroundRole:
        // What the merge would delete, and the merged entry of a group left as it is, are grey.
        if (set.merge ? !mergedRow && set.kept != static_cast<std::size_t>(row) : mergedRow) {
            return QBrush(QColor(128, 128, 128));
        }
        return {};
    case Qt::FontRole:
        if (mergedRow) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant DuplicateGroupsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    static const char* const kTitles[ColumnCount] = {"統合 / 残す", "番号",       "名前",       "読み",
                                                     "電話番号１",  "電話番号２", "電話番号３", "グループ"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

Qt::ItemFlags DuplicateGroupsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Group rows have id 0, so only a child row can be the merged row.
    const bool mergedRow = index.internalId() != 0 && index.row() == MergedRow(GroupOf(index));
    if (index.column() == Choice && !mergedRow) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool DuplicateGroupsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Goes through flags, so the merged row and every column but the choice column refuse checks.
    if (!index.isValid() || role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) {
        return false;
    }
    const bool checked = value.toInt() == Qt::Checked;
    if (index.internalId() == 0) {
        SetMerge(index.row(), checked);
    } else if (checked) {
        SetKept(GroupOf(index), static_cast<std::size_t>(index.row())); // one entry is always kept
    }
    return true;
}
