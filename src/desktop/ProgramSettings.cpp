#include "desktop/ProgramSettings.h"

#include <QSettings>

namespace {

constexpr char kBackupBeforeUpload[] = "transfer/backupBeforeUpload";

// Named here rather than through the application's names, so every part of the program and every test reads
// the same file.
QSettings Settings() {
    return QSettings(QStringLiteral("brisolet-phonebook"), QStringLiteral("phonebook"));
}

} // namespace

namespace ProgramSettings {

bool BackupBeforeUpload() {
    return Settings().value(QLatin1String(kBackupBeforeUpload), true).toBool();
}

void SetBackupBeforeUpload(bool on) {
    Settings().setValue(QLatin1String(kBackupBeforeUpload), on);
}

} // namespace ProgramSettings
