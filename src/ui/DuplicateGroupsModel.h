#pragma once

#include "data/compare/DuplicateGroups.h"
#include "data/compare/EntryMerge.h"
#include "data/entry/PhoneEntry.h"

#include <QAbstractItemModel>
#include <QString>

#include <array>
#include <vector>

// The groups of 重複の検索 as a tree: a row per group, its check box 統合 and what made it a group (and the
// numbers a merge would lose); under it a row per entry, side by side, with the choice of the entry kept,
// and last the entry as the merge would leave it (統合後). Same-person groups start checked, groups that only
// share a number unchecked; the entry kept starts as DefaultKept. User-interface thread only.
class DuplicateGroupsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { Choice, Number, Name, Reading, Phone1, Phone2, Phone3, Group, ColumnCount };

    struct DuplicateSet {
        DuplicateKind kind = DuplicateKind::SameName;
        std::vector<PhoneEntry> entries; // in memory-number order
        bool merge = false;
        std::size_t kept = 0;
        MergedEntry merged; // the entries merged into the kept one
    };
    struct Totals {
        int merges = 0;  // checked groups
        int deletes = 0; // the entries they delete
    };

    explicit DuplicateGroupsModel(QObject* parent = nullptr);
    // The groups of entries (FindDuplicateGroups of entries).
    void SetGroups(const std::vector<PhoneEntry>& entries, const std::vector<DuplicateGroup>& groups);

    int GroupCount() const { return static_cast<int>(sets_.size()); }
    const DuplicateSet& Set(int group) const { return sets_[static_cast<std::size_t>(group)]; }
    void SetMerge(int group, bool merge);
    void SetKept(int group, std::size_t member);
    Totals GetTotals() const;
    // The row of the merged entry under a group, after its entries.
    int MergedRow(int group) const { return static_cast<int>(Set(group).entries.size()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A group's check box or its kept entry changed.
    void choicesChanged();

private:
    using RowTexts = std::array<QString, ColumnCount>;
    // Under a group: internalId is the group's position + 1; a group's own row has 0.
    static int GroupOf(const QModelIndex& index) { return static_cast<int>(index.internalId()) - 1; }
    void Remerge(int group);
    QVariant GroupData(int group, int column, int role) const;
    QVariant MemberData(int group, int row, int column, int role) const;

    std::vector<DuplicateSet> sets_;
    std::vector<std::vector<RowTexts>> texts_; // per group: its entries' cells, then the merged entry's
};
