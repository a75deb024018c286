#pragma once

#include <optional>

class CUtilityView;

// 読みの自動入力 of a phonebook view: for the selected entries, or every entry when none is selected, whose
// reading is empty, the readings guessed from their names are shown in a dialog to check and correct, and
// OK stores the checked ones as one change. The upload offers it before it sends entries without a reading.
// User-interface thread only.
class ViewReadingCommands {
public:
    explicit ViewReadingCommands(CUtilityView& view);
    ~ViewReadingCommands();
    ViewReadingCommands(const ViewReadingCommands&) = delete;
    ViewReadingCommands& operator=(const ViewReadingCommands&) = delete;

    // Runs 読みの自動入力; false for any other command.
    bool OnCommand(int commandId);
    // Runs the dialog for the entries without a reading, of the selection or of the whole phonebook. True
    // when the user pressed OK (and the checked readings were stored), false when he cancelled or there was
    // nothing to fill.
    bool FillReadings(bool wholePhonebook);
    // True when the phonebook has an entry without a reading: the command is enabled. Read from the store
    // once after each change of the phonebook.
    bool AnyEntryWithoutReading() const;

private:
    CUtilityView& view_;
    mutable std::optional<bool> anyWithoutReading_; // forgotten whenever the phonebook changes
};
