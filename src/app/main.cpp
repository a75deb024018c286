#include "app/CUtilityApp.h"
#include "app/CommandLine.h"
#include "app/ScreenshotTour.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/Translations.h"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

// --help and --version: printed before Qt starts, so they work without a display.
int Answer(const CommandLine& commandLine) {
    QString text;
    if (commandLine.version) {
        text = CommandLine::VersionText();
    } else {
        const QString programDirectory = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        QFileInfo manual(CUtilityApp::ManualPath(QFileInfo(programDirectory).path()));
        text = CommandLine::Usage(manual.isFile() ? manual.absoluteFilePath() : QString());
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) {
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        // Options of Qt's own (-platform and the like) may still stand in the line here: an error is
        // left for the parse after Qt has taken them out.
        const CommandLine early = CommandLine::Parse(arguments);
        if (early.help || early.version) {
            return Answer(early);
        }
    }

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(PB_DESKTOP_FILE_NAME));
    InstallJapaneseTranslations(application);
    CommandLine commandLine = CommandLine::Parse(QCoreApplication::arguments());
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "phonebook: %s\n%s", qPrintable(commandLine.error), qPrintable(CommandLine::Usage()));
        return 2;
    }
    if (commandLine.help || commandLine.version) {
        return Answer(commandLine);
    }

    // Photographs run beside a real instance, and beside other photographs (builds of the manual): their
    // own lock name and their own store slots.
    std::optional<QTemporaryDir> screenshotWork;
    QString lockName;
    if (!commandLine.screenshotDir.isEmpty()) {
        screenshotWork.emplace();
        CDbPhoneCtrl::SetDefaultWorkDirectory(screenshotWork->path().toStdString());
        // The restore dialog's picture shows sample backups, never the user's; the settings are the tour's own too
        // (the address book dialog would show the user's server).
        PhonebookBackups::SetDefaultDirectory(screenshotWork->filePath(QStringLiteral("backups")).toStdString());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           screenshotWork->filePath(QStringLiteral("config")));
        lockName = QStringLiteral("Quillmoor_Utility-screenshots-%1").arg(QCoreApplication::applicationPid());
    } else if (qEnvironmentVariableIsSet("PB_INSTANCE_NAME")) {
        // Tests that run the program itself (a second start under Xvfb) keep to a lock of their own, beside a
        // program the user or another test runs.
        lockName = qEnvironmentVariable("PB_INSTANCE_NAME");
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
