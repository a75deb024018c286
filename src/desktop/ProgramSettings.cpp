#include "desktop/ProgramSettings.h"

#include <QSettings>

namespace {

constexpr char kBackupBeforeUpload[] = "transfer/backupBeforeUpload";
constexpr char kAddressBookServer[] = "addressBook/server";
constexpr char kAddressBookUser[] = "addressBook/user";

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

QString AddressBookServer() {
    return Settings().value(QLatin1String(kAddressBookServer)).toString();
}

void SetAddressBookServer(const QString& server) {
    Settings().setValue(QLatin1String(kAddressBookServer), server);
}

QString AddressBookUser() {
    return Settings().value(QLatin1String(kAddressBookUser)).toString();
}

void SetAddressBookUser(const QString& user) {
    Settings().setValue(QLatin1String(kAddressBookUser), user);
}

} // namespace ProgramSettings
