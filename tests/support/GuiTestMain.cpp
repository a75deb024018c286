// The main of the GUI tests: a QApplication on the offscreen platform, stores in a private directory (so
// no test takes a slot from a program the user is running), backups and settings there too (never the
// user's), and message boxes and file dialogs answered by the tests instead of modal loops.
#include "support/TempDir.h"
#include "support/TestServices.h"

#include "data/store/CDbPhoneCtrl.h"
#include "desktop/Translations.h"

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    InstallJapaneseTranslations(application);
    TempDir work;
    CDbPhoneCtrl::SetDefaultWorkDirectory(work.path());
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(work.file("data")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(work.file("config")));
    UseTestServices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
