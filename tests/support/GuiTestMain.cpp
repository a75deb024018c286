// The main of the GUI tests: a QApplication on the offscreen platform, stores in a private directory (so
// no test takes a slot from a program the user is running), and message boxes and file dialogs answered
// by the tests instead of modal loops.
#include "support/TempDir.h"

#include "data/CDbPhoneCtrl.h"
#include "desktop/ClipboardService.h"
#include "desktop/DialogService.h"
#include "desktop/FileDialogService.h"
#include "desktop/MessageService.h"
#include "desktop/Translations.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    InstallJapaneseTranslations(application);
    TempDir work;
    CDbPhoneCtrl::SetDefaultWorkDirectory(work.path());
    MessageService::SetTestMode(true);
    FileDialogService::SetTestMode(true);
    DialogService::SetTestMode(true);
    ClipboardService::Instance().SetTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
