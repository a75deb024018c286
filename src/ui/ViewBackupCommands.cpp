/*
 * Keeps phonebook backups around a view's transfers and runs the restore command. Keep writes a
 * backup away from the user-interface thread; KeepDownload uses it after a download, and
 * BackupBeforeUploadEnded uses it before an upload, recording the file in beforeUpload_. The calls
 * are meant to come in order: UploadBegins clears beforeUpload_, BackupBeforeUploadEnded may set
 * it, and ReportUploadEnd reads it to offer that backup. OnCommand lets the user choose a backup,
 * possibly comparing it with this phonebook first. AskRestore then decides how it opens, and
 * OpenBackup hands the path to the view through a signal.
 */
#include "ui/ViewBackupCommands.h"

#include "data/compare/PhonebookDiff.h"
#include "data/entry/StoreResult.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/BlockingWork.h"
#include "desktop/CommandErrors.h"
#include "desktop/DialogService.h"
#include "desktop/ProgramSettings.h"
#include "desktop/SystemReasons.h"
#include "document/CUtilityDoc.h"
#include "link/LinkResult.h"
#include "platform/Files.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CPhonebookDiffDialog.h"
#include "ui/CRestoreBackupDialog.h"
#include "ui/CUtilityView.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace {

using Answer = MessageService::Answer;
using Icon = MessageService::Icon;

// Writes the backup off the user-interface thread: its fsyncs can take a while on a slow disk, and the windows
// keep painting meanwhile (the user's input is held until it is done).
PhonebookBackups::Kept Keep(const DeviceImage& image, PhonebookBackups::Kind kind) {
    // kept is filled by the lambda, which captures it by reference, and is read only after Run
    // returns.
    PhonebookBackups::Kept kept;
    BlockingWork::Run([&] { kept = PhonebookBackups().Keep(image, kind); });
    return kept;
}

MessageService::Message Message(int captionId, int textId, Icon icon) {
    MessageService::Message message;
    message.captionId = captionId;
    message.textId = textId;
    message.icon = icon;
    return message;
}

} // namespace

ViewBackupCommands::ViewBackupCommands(CUtilityView& view) : view_(view) {}

bool ViewBackupCommands::OnCommand(int commandId) {
    if (commandId != Cmd::RestoreBackup) {
        return false;
    }
    // Choose returns an empty path when nothing was chosen. While the chooser is open, its compare
    // button runs CompareWithBackup with the chooser as owner.
    const QString path =
        CRestoreBackupDialog::Choose(&view_, [this](const QString& backup, const QString& when, QWidget* owner) {
            CompareWithBackup(backup, when, owner);
        });
    // The command counts as handled even when nothing was chosen.
    if (path.isEmpty()) {
        return true;
    }
    switch (AskRestore(path, &view_)) {
    case RestoreChoice::Open:
        OpenBackup(path);
        break;
    case RestoreChoice::UploadImage:
        OpenBackup(path, true);
        break;
    case RestoreChoice::None:
        break;
    }
    return true;
}

ViewBackupCommands::RestoreChoice ViewBackupCommands::AskRestore(const QString& path, QWidget* owner) {
    // An empty image path means no terminal image lies beside the backup, so there is nothing to
    // ask and the backup simply opens.
    if (PhonebookBackups::ImagePath(QFile::encodeName(path).toStdString()).empty()) {
        return RestoreChoice::Open;
    }
    MessageService::Message ask = Message(Ids::RestoreCaption, Ids::RestoreImageText, Icon::Question);
    ask.buttons = MessageService::Buttons::YesNoCancel;
    ask.defaultButton = Answer::No; // opening changes nothing
    switch (MessageService::Show(ask, owner)) {
    case Answer::Yes:
        return RestoreChoice::UploadImage;
    case Answer::No:
        return RestoreChoice::Open;
    // Cancel, and any other answer, leaves the backup unused.
    default:
        return RestoreChoice::None;
    }
}

QString ViewBackupCommands::KeptErrorText(const PhonebookBackups::Kept& kept) {
    // A folder problem takes precedence; the unwritten file and its system error are named only
    // when the folder is fine.
    if (!kept.folder.Ok()) {
        return SystemReasons::FolderText(kept.folder, Ids::BackupFolderName);
    }
    return StringTable::Text(Ids::BackupNotWritten)
        .arg(QFile::decodeName(kept.unwritten.c_str()), SystemReasons::ErrorText(kept.systemError));
}

MessageService::Message ViewBackupCommands::WithBackupCheckBox(MessageService::Message confirmation, bool checked) {
    confirmation.checkBox = StringTable::Text(Ids::BackupCheckBox);
    confirmation.checked = checked;
    return confirmation;
}

Answer ViewBackupCommands::ConfirmUpload(MessageService::Message confirmation, bool& backup) {
    // The check box starts from the stored setting, so it shows what the user last chose.
    confirmation = WithBackupCheckBox(std::move(confirmation), ProgramSettings::BackupBeforeUpload());
    bool ticked = confirmation.checked;
    const Answer answer = MessageService::Show(confirmation, &view_, &ticked);
    // On Cancel, backup is left untouched and the setting is not saved.
    if (answer != Answer::Cancel) {
        backup = ticked;
        // The setting is written only when the user changed the tick.
        if (ticked != confirmation.checked) {
            ProgramSettings::SetBackupBeforeUpload(ticked);
        }
    }
    return answer;
}

void ViewBackupCommands::KeepDownload(const DeviceImage& image) {
    const PhonebookBackups::Kept kept = Keep(image, PhonebookBackups::Kind::Download);
    // A failed backup only warns; the download's result stands.
    if (!kept.Ok()) {
        MessageService::Message message =
            Message(Ids::BackupFailedCaption, Ids::DownloadBackupNotWrittenText, Icon::Warning);
        message.detail = KeptErrorText(kept);
        MessageService::Show(message, &view_);
    }
}

bool ViewBackupCommands::BackupBeforeUploadEnded(int result, const DeviceImage& image, bool uploadWaits) {
    // Built once because both the late-cancel path and the cancelled link show it.
    const MessageService::Message cancelled =
        Message(Ids::BackupCancelledCaption, Ids::BackupCancelledText, Icon::Warning);
    switch (result) {
    case LinkResult::Success: {
        // The backup is kept before uploadWaits is checked, so a phonebook that arrived after the
        // user cancelled is still saved.
        const PhonebookBackups::Kept kept = Keep(image, PhonebookBackups::Kind::BeforeUpload);
        if (!uploadWaits) {
            MessageService::Show(cancelled, &view_); // the terminal's phonebook came all the same: kept if it could be
            return false;
        }
        // The recorded path is what ReportUploadEnd later offers. On failure beforeUpload_ keeps
        // its cleared value, so KeptBeforeUpload stays false.
        if (kept.Ok()) {
            beforeUpload_ = QFile::decodeName(kept.path.c_str());
            return true;
        }
        // Nothing has been erased yet: the user may still go on without a backup.
        MessageService::Message ask = Message(Ids::BackupFailedCaption, Ids::BackupNotWrittenText, Icon::Warning);
        ask.buttons = MessageService::Buttons::YesNo;
        ask.defaultButton = Answer::No;
        ask.detail = KeptErrorText(kept);
        // No is the default, and any answer but Yes stops the upload.
        return MessageService::Show(ask, &view_) == Answer::Yes;
    }
    case LinkResult::Cancelled:
        MessageService::Show(cancelled, &view_);
        return false;
    // Any other LinkResult is treated as a failed download, and nothing is uploaded.
    default:
        MessageService::Show(Message(Ids::BackupFailedCaption, Ids::BackupDownloadFailedText, Icon::Error), &view_);
        return false;
    }
}

void ViewBackupCommands::ReportUploadEnd(int captionId, int textId, Icon icon, bool begun) {
    MessageService::Message message =
        Message(captionId, begun ? Ids::UploadIncompleteText : Ids::UploadUntouchedText, icon);
    // The caller's text comes first, followed by a blank line, then the text about the terminal's
    // state.
    message.prefix = StringTable::Text(textId) + QStringLiteral("\r\n\r\n");
    // The backup is offered only when the upload had begun, a backup was recorded for it and that
    // file still exists. An upload cancelled before it began gets UploadUntouchedText alone.
    if (!begun || beforeUpload_.isEmpty() || !QFileInfo::exists(beforeUpload_)) {
        MessageService::Show(message, &view_);
        return;
    }
    // The text becomes one that asks, so はい and いいえ have a question to answer.
    message.textId = Ids::UploadIncompleteOpenBackupText;
    message.buttons = MessageService::Buttons::YesNo;
    message.defaultButton = Answer::Yes;
    if (MessageService::Show(message, &view_) == Answer::Yes) {
        OpenBackup(beforeUpload_);
    }
}

void ViewBackupCommands::CompareWithBackup(const QString& path, const QString& when, QWidget* owner) {
    std::string bytes;
    std::string error;
    std::vector<PhoneEntry> backup;
    // Parsing runs only when the file was read; readable carries each step's success on to the
    // next.
    bool readable =
        platform::ReadWholeFile(QFile::encodeName(path).toStdString(), bytes, error) == platform::ReadStatus::Ok;
    try {
        readable = readable && ReadPhonebookEntries(bytes, true, backup) == StoreResult::Ok;
    } catch (const CsvFormatError& format) {
        readable = false;
        // A CSV format error's text becomes the detail in place of a file error.
        error = format.what();
    }
    if (!readable) {
        MessageService::Message message = Message(Ids::RestoreCaption, Ids::CompareUnreadableText, Icon::Warning);
        // The detail is the path, followed by the error on a new line when there is one.
        message.detail = path + (error.empty() ? QString() : QStringLiteral("\n") + QString::fromLocal8Bit(error));
        MessageService::Show(message, owner);
        return;
    }
    CUtilityDoc& document = *view_.GetDocument();
    auto image = std::make_unique<DeviceImage>();
    // filled starts as NoDatabase, so StoreUsable reports failure if the lambda never assigns it.
    int filled = StoreResult::NoDatabase;
    if (!CommandErrors::Run([&] { filled = document.Store().WriteDeviceImage(*image); }, owner) ||
        !CommandErrors::StoreUsable(filled, owner)) {
        return;
    }
    // The backup is the old side and this phonebook the new one, so the dialog shows what changes
    // from the backup to the phonebook.
    const PhonebookDiff diff(std::move(backup), DeviceImageEntries(*image));
    CPhonebookDiffDialog dialog(diff, CPhonebookDiffDialog::Purpose::Compare,
                                StringTable::Text(Ids::CompareIntro).arg(when, document.GetTitle()),
                                document.Store().UsedNumbers().count(), owner);
    DialogService::Exec(dialog);
}

void ViewBackupCommands::OpenBackup(const QString& path, bool uploadImage) {
    // The view's listeners do the opening; uploadImage asks for the terminal image beside the
    // backup to be uploaded as it is.
    emit view_.backupOpenRequested(path, uploadImage);
}
