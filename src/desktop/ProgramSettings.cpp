/*
 * Reads and writes each setting through a fresh QSettings on the same organisation and application
 * names, so each call sees what the previous one wrote. Settings sit under fixed keys grouped by
 * section. Print choices are stored as words and read back by comparing with them, so an absent or
 * unknown word gives the first choice (all, by number, as the list). The backup setting reads as
 * on until written, the address book strings as empty.
 */
#include "desktop/ProgramSettings.h"

#include <QSettings>

namespace {

constexpr char kBackupBeforeUpload[] = "transfer/backupBeforeUpload";
// Words rather than numbers, so the file reads plainly: print/range all|selection|tab, print/order
// number|reading, print/layout list|quick.
constexpr char kPrintRange[] = "print/range";
constexpr char kPrintOrder[] = "print/order";
constexpr char kPrintLayout[] = "print/layout";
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
    // An absent key reads as true.
    return Settings().value(QLatin1String(kBackupBeforeUpload), true).toBool();
}

void SetBackupBeforeUpload(bool on) {
    Settings().setValue(QLatin1String(kBackupBeforeUpload), on);
}

QString AddressBookServer() {
    // An absent key reads as an empty string; the user name below does the same.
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

namespace ProgramSettings {

PrintChoices LastPrintChoices() {
    QSettings settings = Settings();
    PrintChoices choices;
    // Any word other than selection or tab, none included, leaves All.
    const QString range = settings.value(QLatin1String(kPrintRange)).toString();
    if (range == QLatin1String("selection")) {
        choices.range = PrintChoices::Range::Selection;
    } else if (range == QLatin1String("tab")) {
        choices.range = PrintChoices::Range::Tab;
    }
    // Only the exact word reading turns on reading order; number, any other word or none gives
    // number order.
    choices.byReading = settings.value(QLatin1String(kPrintOrder)).toString() == QLatin1String("reading");
    choices.quickLayout = settings.value(QLatin1String(kPrintLayout)).toString() == QLatin1String("quick");
    return choices;
}

void SetLastPrintChoices(const PrintChoices& choices) {
    QSettings settings = Settings();
    // Indexed by the enum's value, so it must keep the order of PrintChoices::Range: All 0,
    // Selection 1, Tab 2; Tab is stored as "tab".
    static const char* const kRanges[] = {"all", "selection", "tab"};
    settings.setValue(QLatin1String(kPrintRange), QLatin1String(kRanges[static_cast<int>(choices.range)]));
    settings.setValue(QLatin1String(kPrintOrder), QLatin1String(choices.byReading ? "reading" : "number"));
    settings.setValue(QLatin1String(kPrintLayout), QLatin1String(choices.quickLayout ? "quick" : "list"));
}

} // namespace ProgramSettings
