#include "ui/ViewTransferCommands.h"

#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"

bool ViewTransferCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::Download:
    case Cmd::Upload:
        (void)view_;
        return true;
    default:
        return false;
    }
}

bool ViewTransferCommands::OnEvent(QEvent* /*event*/) {
    return false;
}
