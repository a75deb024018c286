#pragma once

#include <QString>

// The program's settings, kept between runs with QSettings in the user's configuration folder
// ($XDG_CONFIG_HOME/brisolet-phonebook/phonebook.conf, ~/.config/... without it). Tests keep them in a folder of
// their own (QSettings::setPath). User-interface thread only.
namespace ProgramSettings {

// Whether an upload first downloads the terminal's phonebook and keeps it as a backup: the check box of the
// upload's confirmation, on until the user clears it.
bool BackupBeforeUpload();
void SetBackupBeforeUpload(bool on);

// The choices of the print options dialog as the user last left them: which entries (all, those selected, the
// visible tab), in which order and as which layout. At first: all, by number, as the list.
struct PrintChoices {
    enum class Range { All, Selection, Tab };
    Range range = Range::All;
    bool byReading = false;
    bool quickLayout = false;
};
PrintChoices LastPrintChoices();
void SetLastPrintChoices(const PrintChoices& choices);

// The address book server and the user name last connected to (never the password: that is only in the
// desktop's keyring).
QString AddressBookServer();
void SetAddressBookServer(const QString& server);
QString AddressBookUser();
void SetAddressBookUser(const QString& user);

} // namespace ProgramSettings
