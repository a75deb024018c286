#pragma once

class CUtilityView;

// The clipboard commands of a phonebook view: cut, copy and paste of entries. User-interface thread only.
class ViewClipboardCommands {
public:
    explicit ViewClipboardCommands(CUtilityView& view) : view_(view) {}

    // Runs cut, copy or paste; false for any other command.
    bool OnCommand(int commandId);

private:
    CUtilityView& view_;
};
