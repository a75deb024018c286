#pragma once

class CUtilityView;
struct PhoneEntry;

// The editing commands of a phonebook view: Add, Edit, Delete and Delete all. Each works on the visible list
// and its ListIndex, changes the store through one StoreChange, brings the list up to date and selects the
// row the user looks at next. User-interface thread only.
class ViewEditCommands {
public:
    explicit ViewEditCommands(CUtilityView& view);
    ~ViewEditCommands();

    // Runs one of the four commands; false for any other command.
    bool OnCommand(int commandId);

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();

private:
    // After an entry went into the store: selects the tab of its reading and brings the visible list up to
    // date, refilled (Add) or with the entry's row appended and sorted (Edit); then selects its row.
    void ShowEntry(const PhoneEntry& entry, bool appendRow);
    bool StoreUsable();

    CUtilityView& view_;
};
