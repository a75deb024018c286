#pragma once

class CUtilityView;

// 重複の検索 of a phonebook view: the entries that are one person written more than once, or that share a
// number, are shown in groups; OK merges the groups the user checked, each into the entry he chose, as one
// change: one undo step. User-interface thread only.
class ViewDuplicateCommands {
public:
    explicit ViewDuplicateCommands(CUtilityView& view);
    ViewDuplicateCommands(const ViewDuplicateCommands&) = delete;
    ViewDuplicateCommands& operator=(const ViewDuplicateCommands&) = delete;

    // Runs 重複の検索; false for any other command.
    bool OnCommand(int commandId);
    // Finds the groups, shows them and merges the chosen ones. True when merges were stored; false when
    // there was no group, the user cancelled or chose none.
    bool FindDuplicates();

private:
    CUtilityView& view_;
};
