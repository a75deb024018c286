#include "ui/ViewClipboardCommands.h"

#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"

bool ViewClipboardCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::EditCut:
    case Cmd::EditCopy:
    case Cmd::EditPaste:
        (void)view_;
        return true;
    default:
        return false;
    }
}
