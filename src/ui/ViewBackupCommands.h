#pragma once

#include "data/files/PhonebookBackups.h"
#include "data/store/DeviceImage.h"
#include "desktop/MessageService.h"

#include <QString>

class CUtilityView;
class QWidget;

// The backups of the terminal's phonebook as a phonebook view's transfers keep them, and the command that
// restores one (バックアップから復元): the phonebook of every download that ended well is kept; before an upload
// the terminal's phonebook is downloaded and kept, and the upload goes on only once it is (or once the user
// chose to go on without it); an upload that was cancelled or failed says that the terminal may be
// half-written and offers that backup, or says that it was not touched. A backup opens as a new, unnamed
// phonebook (the view's backupOpenRequested), and one with the terminal's image beside it may instead have
// that image uploaded as it is; 比較 there shows what changes from the chosen backup to this phonebook. The
// files themselves are PhonebookBackups'. User-interface thread only.
class ViewBackupCommands {
public:
    // What becomes of a backup chosen in バックアップから復元.
    enum class RestoreChoice { None, Open, UploadImage };

    explicit ViewBackupCommands(CUtilityView& view);

    // Runs バックアップから復元; false for any other command.
    bool OnCommand(int commandId);
    // A backup with the terminal's image beside it: asks whether to upload the image as it is (はい) or to
    // open the phonebook (いいえ); キャンセル gives None. A backup without one opens.
    static RestoreChoice AskRestore(const QString& path, QWidget* owner);
    // Why a backup could not be kept, for a message's detail, in Japanese: what is wrong with the folder, else
    // the file that could not be written and why.
    static QString KeptErrorText(const PhonebookBackups::Kept& kept);

    // The confirmation with the check box "アップロードの前に端末の電話帳をバックアップする" under its text.
    static MessageService::Message WithBackupCheckBox(MessageService::Message confirmation, bool checked);
    // Shows the upload's confirmation with the check box "アップロードの前に端末の電話帳をバックアップする" under
    // its text, ticked as the user last left it (on at first), and returns the answer. Unless the answer is
    // Cancel, backup says whether the backup is to be taken, and the choice is remembered.
    MessageService::Answer ConfirmUpload(MessageService::Message confirmation, bool& backup);

    // A download ended well: its phonebook is kept. A backup that cannot be written is reported; the download
    // stands.
    void KeepDownload(const DeviceImage& image);
    // A new upload begins: no backup belongs to it yet.
    void UploadBegins() { beforeUpload_.clear(); }
    // Whether a backup was kept before the current upload (not when the user chose to go on without one).
    bool KeptBeforeUpload() const { return !beforeUpload_.isEmpty(); }
    // The download before an upload ended with the LinkResult result: on success the terminal's phonebook is
    // kept. True when the upload may go on: the backup was kept, or could not be written and the user chose
    // to upload without it. uploadWaits is false when the user cancelled meanwhile: the upload does not
    // follow, and a backup that came all the same is kept. Every other end says that nothing was uploaded.
    bool BackupBeforeUploadEnded(int result, const DeviceImage& image, bool uploadWaits);
    // The message of an upload that was cancelled or failed (its caption, text and icon). When it had begun
    // (CTransferLink::UploadBegun) the terminal's phonebook may be incomplete, and when a backup was kept
    // before the upload, はい opens it; else the terminal's phonebook is as it was.
    void ReportUploadEnd(int captionId, int textId, MessageService::Icon icon, bool begun);

private:
    void OpenBackup(const QString& path, bool uploadImage = false);
    // The backup against this phonebook, both as the terminal lists them, in CPhonebookDiffDialog.
    void CompareWithBackup(const QString& path, const QString& when, QWidget* owner);

    CUtilityView& view_;
    QString beforeUpload_; // the backup kept before the current upload
};
