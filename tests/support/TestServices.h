#pragma once

#include "desktop/ClipboardService.h"
#include "desktop/DialogService.h"
#include "desktop/FileDialogService.h"
#include "desktop/MessageService.h"

// Message boxes, file dialogs and modal dialogs answered by the test instead of a modal loop, and a clipboard
// of the tests' own; each call starts with no queued answers and nothing recorded.
inline void UseTestServices() {
    MessageService::SetTestMode(true);
    FileDialogService::SetTestMode(true);
    DialogService::SetTestMode(true);
    ClipboardService::Instance().SetTestMode(true);
}
