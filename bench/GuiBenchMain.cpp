// The main of the benchmarks that drive the program's windows: a QApplication on the offscreen platform,
// stores, backups and settings in a private directory, and message boxes, file dialogs, modal dialogs and the clipboard
// answered by the benchmarks instead of modal loops or the desktop.
#include "support/TempDir.h"
#include "support/TestServices.h"

#include "data/store/CDbPhoneCtrl.h"

#include <QApplication>
#include <QSettings>

#include <benchmark/benchmark.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform warns each time a window is shown or raised ("This plugin does not support ...");
// hundreds of those lines would bury the benchmarks' table.
void QuietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    g_previousHandler = qInstallMessageHandler(QuietOffscreenWarnings);
    QApplication application(argc, argv);
    TempDir work;
    CDbPhoneCtrl::SetDefaultWorkDirectory(work.path());
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(work.file("data")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(work.file("config")));
    UseTestServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
