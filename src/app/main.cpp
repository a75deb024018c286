#include "app/CUtilityApp.h"
#include "app/CommandLine.h"
#include "app/ScreenshotTour.h"
#include "data/CDbPhoneCtrl.h"
#include "desktop/Translations.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    InstallJapaneseTranslations(application);
    CommandLine commandLine = CommandLine::Parse(QCoreApplication::arguments());
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "phonebook: %s\n%s\n", qPrintable(commandLine.error), qPrintable(CommandLine::Usage()));
        return 2;
    }

    // Photographs run beside a real instance: their own lock name and their own store slots.
    std::optional<QTemporaryDir> screenshotWork;
    QString lockName;
    if (!commandLine.screenshotDir.isEmpty()) {
        screenshotWork.emplace();
        CDbPhoneCtrl::SetDefaultWorkDirectory(screenshotWork->path().toStdString());
        lockName = QStringLiteral("Quillmoor_Utility-screenshots");
    }

    CUtilityApp app(lockName);
    if (!app.InitInstance(commandLine)) {
        return app.ExitInstance();
    }
    int result = 0;
    if (!commandLine.screenshotDir.isEmpty()) {
        result = ScreenshotTour::Run(app, commandLine.screenshotDir);
    } else {
        result = QApplication::exec();
    }
    int exitCode = app.ExitInstance();
    return result != 0 ? result : exitCode;
}
