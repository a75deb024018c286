#pragma once

class CUtilityView;

// The editing commands of a phonebook view: Add, Edit, Delete and Delete all. User-interface thread only.
class ViewEditCommands {
public:
    explicit ViewEditCommands(CUtilityView& view) : view_(view) {}

    // Runs one of the four commands; false for any other command.
    bool OnCommand(int commandId);

private:
    CUtilityView& view_;
};
