#include "ui/ViewEditCommands.h"

#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"

bool ViewEditCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::DataAdd:
    case Cmd::DataEdit:
    case Cmd::DataDelete:
    case Cmd::DataDeleteAll:
        (void)view_;
        return true;
    default:
        return false;
    }
}
