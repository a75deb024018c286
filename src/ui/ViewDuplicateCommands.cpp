/*
 * Loads every entry in memory-number order, groups the likely duplicates and shows them in a modal
 * dialog where the user checks which groups to merge. All entries of the checked groups are
 * deleted and each group's merged entry is added back in one store call, under one StoreChange.
 * The list is then refreshed and the merged rows selected. An unusable store, no groups, a cancel
 * or no checked group each end the command without a change.
 */
#include "ui/ViewDuplicateCommands.h"

#include "data/compare/DuplicateGroups.h"
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/CommandErrors.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "document/StoreChange.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CDuplicatesDialog.h"
#include "ui/CUtilityView.h"
#include "ui/DuplicateGroupsModel.h"

ViewDuplicateCommands::ViewDuplicateCommands(CUtilityView& view) : view_(view) {}

bool ViewDuplicateCommands::OnCommand(int commandId) {
    if (commandId != Cmd::DataFindDuplicates) {
        return false;
    }
    FindDuplicates();
    return true;
}

// False on every early exit, including a store that fails before the dialog or during the write.
bool ViewDuplicateCommands::FindDuplicates() {
    CUtilityDoc& document = *view_.GetDocument();
    CDbPhoneCtrl& store = document.Store();
    if (!CommandErrors::StoreUsable(store.EnsureTable(), &view_)) {
        return false;
    }
    std::vector<PhoneEntry> entries;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                       [&entries](const PhoneEntry& entry) { entries.push_back(entry); });
    const std::vector<DuplicateGroup> groups = FindDuplicateGroups(entries);
    if (groups.empty()) {
        MessageService::Ok(Ids::DuplicatesCaption, Ids::DuplicatesNoneText, MessageService::Icon::None, &view_);
        return false;
    }
    CDuplicatesDialog dialog(entries, groups, &view_);
    if (dialog.DoModal() != QDialog::Accepted) {
        return false;
    }
    const DuplicateGroupsModel& model = *dialog.Model();
    std::vector<int> numbers; // every entry of the merged groups: the kept ones come back merged
    std::vector<PhoneEntry> merged;
    std::vector<std::string> texts;
    for (int group = 0; group < model.GroupCount(); ++group) {
        const DuplicateGroupsModel::DuplicateSet& set = model.Set(group);
        if (!set.merge) {
            continue;
        }
        for (const PhoneEntry& entry : set.entries) {
            numbers.push_back(entry.memoryNumber);
        }
        merged.push_back(set.merged.entry);
        // The merged entry's memory number is how its row is found and selected after the list is
        // refilled.
        texts.push_back(MemoryNumberText(set.merged.entry.memoryNumber));
    }
    // The dialog was accepted with no group checked: no change is opened, so nothing is recorded.
    if (merged.empty()) {
        return false;
    }
    // Every merge in one store transaction: one step to undo. Memory numbers are not renumbered.
    StoreChange change(document, Cmd::DataMergeDuplicates);
    if (!CommandErrors::StoreUsable(store.DeleteAndAddEntries(numbers, merged), &view_)) {
        return false;
    }
    // The list is refilled before rows are selected by number. Commit comes last, so a failed
    // write returns before it.
    view_.OnUpdate();
    view_.SelectRowsWithNumberTexts(std::move(texts));
    change.Commit();
    emit view_.statusNotice(StringTable::Text(Ids::DuplicatesMergedStatus).arg(merged.size()));
    return true;
}
