#pragma once

#include "data/files/ClipboardText.h"

class CUtilityView;

// The clipboard commands of a phonebook view: cut, copy and paste of entries. Copy offers the rows as
// UTF-8 text/plain for other programs and as their exact Shift-JIS bytes under ClipboardText::kMimeType,
// which paste prefers; text/plain from another program is pasted when code page 932 can hold it.
// User-interface thread only.
class ViewClipboardCommands {
public:
    explicit ViewClipboardCommands(CUtilityView& view) : view_(view) {}

    // Runs cut, copy or paste; false for any other command.
    bool OnCommand(int commandId);

    // The selected rows of the visible list onto the clipboard; false when the clipboard did not take them.
    // Copy and cut (which then deletes nothing) report that; Copy itself shows nothing.
    bool Copy();
    void Cut();
    void Paste();

private:
    // After a paste that passed over lines: how many were pasted and passed over on the status bar, and the
    // lines passed over with their reasons in a message's details.
    void ReportPassedOver(const ClipboardText::PasteResult& result);

    CUtilityView& view_;
};
