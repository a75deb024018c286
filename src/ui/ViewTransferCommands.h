#pragma once

class CUtilityView;
class QEvent;

// The transfer commands of a phonebook view: Download and Upload, with their confirmations, the progress
// dialog and the reports of the document's transfer. User-interface thread only.
class ViewTransferCommands {
public:
    explicit ViewTransferCommands(CUtilityView& view) : view_(view) {}

    // Runs Download or Upload; false for any other command.
    bool OnCommand(int commandId);
    // A report of the document's transfer posted to the view; false for any other event.
    bool OnEvent(QEvent* event);

private:
    CUtilityView& view_;
};
