#include "ui/ViewTransferCommands.h"

#include "data/entry/FieldRules.h"
#include "data/entry/StoreResult.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/TerminalListing.h"
#include "desktop/BlockingWork.h"
#include "desktop/CommandErrors.h"
#include "desktop/DialogService.h"
#include "desktop/MessageService.h"
#include "desktop/SystemReasons.h"
#include "document/CUtilityDoc.h"
#include "document/StoreChange.h"
#include "document/TransferEvent.h"
#include "link/LinkResult.h"
#include "platform/StoreSlots.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CUtilityView.h"
#include "ui/UploadPreview.h"
#include "ui/ViewBackupCommands.h"
#include "ui/ViewReadingCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using Icon = MessageService::Icon;

// The detail of a port that could not be used: the port, the system's words and the usual causes, so a
// Linux user can mend it (a missing group membership, another program on the port, no terminal).
QString PortTroubleDetail(const CTransferLink& link, int result) {
    const PortTrouble trouble = ClassifyPortTrouble(result, link.PortOpenError());
    QStringList lines;
    if (!link.PortPath().empty()) {
        lines << QString::fromUtf8("ポート: %1").arg(QString::fromStdString(link.PortPath()));
    }
    if (link.PortOpenError() != 0) {
        lines << QString::fromUtf8("システムのエラー: %1 (errno %2)")
                     .arg(QString::fromLocal8Bit(std::strerror(link.PortOpenError())))
                     .arg(link.PortOpenError());
    }
    switch (trouble) {
    case PortTrouble::NotFound:
        lines << QString::fromUtf8("USB ID 075E:0029 の端末が見つかりませんでした。端末の電源が入っていること、USB "
                                   "ケーブルが端末と PC の両方にしっかり差し込まれていることをご確認ください。"
                                   "ケーブルを抜き差しするか、PC の別の USB 端子 (USB ハブを通さない端子) に差して"
                                   "から、再度実行してください。つながった端末はポート /dev/ttyACM0 などとして現れ"
                                   "ます。");
        break;
    case PortTrouble::NoPermission:
        lines << QString::fromUtf8("このユーザーにはポートを開く権限がありません。デバイスを所有するグループ (通常は "
                                   "dialout) にユーザーを加え (sudo usermod -aG dialout ユーザー名)、ログインし直して"
                                   "ください。");
        break;
    case PortTrouble::HeldByAnother:
        lines << QString::fromUtf8("他のプログラム (端末エミュレーター、ModemManager、このプログラムの別の電話帳など) "
                                   "がポートを使用しています。そのプログラムを終了してから、再度実行してください。");
        break;
    case PortTrouble::NoDevice:
        lines << QString::fromUtf8("デバイスがありません。USB ケーブルの接続とポート名をご確認ください。");
        break;
    case PortTrouble::Other:
        lines << QString::fromUtf8("ポートを開くか設定することができませんでした。USB ケーブルを抜き差しして、再度"
                                   "実行してください。");
        break;
    case PortTrouble::None:
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

// Why a backup's image could not be read, in the user's words (the reader's own are the command line's): a file
// of another size than an image's, else what keeps it from being read.
QString ImageUnreadableDetail(const QString& imagePath) {
    const QFileInfo file(imagePath);
    if (file.isFile() && file.size() != static_cast<qint64>(kDeviceImageSize)) {
        return StringTable::Text(Ids::ImageWrongSize).arg(imagePath, QString::number(file.size()));
    }
    const int error = !file.exists() ? ENOENT : !file.isReadable() ? EACCES : 0;
    return StringTable::Text(Ids::ImageNotRead).arg(imagePath, SystemReasons::ErrorText(error));
}

// Hides a window once another is shown: the preparing notice stays up until the progress dialog replaces it,
// so something shows all the way from the start of a transfer.
class HideWhenShown : public QObject {
public:
    HideWhenShown(QWidget& shown, QWidget& hidden) : QObject(&shown), hidden_(hidden) {
        shown.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            hidden_.hide();
        }
        return false;
    }

private:
    QWidget& hidden_;
};

} // namespace

ViewTransferCommands::ViewTransferCommands(CUtilityView& view) : view_(view) {
    new HideWhenShown(progress_, preparing_); // owned by the dialog
}

int ViewTransferCommands::notEnded_ = 0;

ViewTransferCommands::~ViewTransferCommands() {
    view_.GetDocument()->SetTransferSink(nullptr);
    SetPhase(Phase::Idle);
}

void ViewTransferCommands::SetPhase(Phase phase) {
    notEnded_ += (phase != Phase::Idle) - (phase_ != Phase::Idle);
    phase_ = phase;
}

bool ViewTransferCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::Download:
        if (Idle()) {
            Download();
        }
        return true;
    case Cmd::Upload:
        if (Idle()) {
            Upload();
        }
        return true;
    default:
        return false;
    }
}

bool ViewTransferCommands::Idle() const {
    return notEnded_ == 0 && !view_.GetDocument()->Link().Busy();
}

void ViewTransferCommands::Download() {
    CUtilityDoc& document = *view_.GetDocument();
    const std::size_t entries = document.Store().UsedNumbers().count();
    if (entries > 0) {
        // Entries saved or not, the terminal's phonebook would replace them: the user chooses where it goes.
        const bool roomForNew = CUtilityDoc::WithStore() < platform::StoreSlots::kSlotCount;
        switch (MessageService::Show(DownloadChoice(entries, roomForNew), &view_)) {
        case MessageService::Answer::Yes:
            emit view_.downloadToNewRequested();
            return;
        case MessageService::Answer::No:
        case MessageService::Answer::Ok:
            break; // 置き換える
        default:
            return;
        }
    } else if (document.IsModified() &&
               MessageService::Show(Ids::DownloadConfirmCaption, Ids::DownloadConfirmText, Icon::Question,
                                    MessageService::Buttons::OkCancel, MessageService::Answer::Cancel,
                                    &view_) != MessageService::Answer::Ok) {
        return;
    }
    Run(CTransferLink::kDownload, nullptr);
}

MessageService::Message ViewTransferCommands::DownloadChoice(std::size_t entries, bool roomForNew) {
    MessageService::Message message;
    message.captionId = Ids::DownloadConfirmCaption;
    message.icon = Icon::Question;
    message.defaultButton = MessageService::Answer::Cancel;
    message.args = {QString::number(entries)};
    const QString replace = StringTable::Text(Ids::ReplaceButton);
    if (roomForNew) {
        message.textId = Ids::DownloadReplaceText;
        message.buttons = MessageService::Buttons::YesNoCancel;
        message.buttonTexts = {{MessageService::Answer::Yes, StringTable::Text(Ids::DownloadToNewButton)},
                               {MessageService::Answer::No, replace}};
    } else {
        message.textId = Ids::DownloadReplaceNoRoomText;
        message.buttons = MessageService::Buttons::OkCancel;
        message.buttonTexts = {{MessageService::Answer::Ok, replace}};
    }
    return message;
}

void ViewTransferCommands::Upload() {
    CUtilityDoc& document = *view_.GetDocument();
    if (document.Store().UsedNumbers().none()) {
        MessageService::Ok(Ids::UploadEmptyCaption, Ids::UploadEmptyText, Icon::Warning, &view_);
        return;
    }
    bool backup = true;
    switch (ConfirmUpload(CountTerminalListing(document.Store()), backup)) {
    case UploadChoice::Cancel:
        return;
    case UploadChoice::FillReadingsFirst:
        if (!view_.ReadingCommands().FillReadings(true)) {
            return; // cancelled: nothing stored, nothing sent
        }
        break;
    case UploadChoice::Upload:
        break;
    }
    // The image is made here, on the store's thread, before the terminal is touched: one the store could
    // not fill is never sent (it would empty the terminal's phonebook).
    auto image = std::make_unique<DeviceImage>();
    int filled = StoreResult::NoDatabase;
    if (!CommandErrors::Run([&] { filled = document.Store().WriteDeviceImage(*image); }, &view_)) {
        return; // the engine's failure was reported
    }
    if (filled != StoreResult::Ok) {
        ShowStartFailure(LinkResult::ImageNotFilled, CTransferLink::kUpload);
        return;
    }
    UploadSteps(*image, backup);
}

void ViewTransferCommands::UploadImageFile(const QString& imagePath) {
    if (!Idle()) {
        // The previous transfer is still being ended: nothing is asked, and the user is told why.
        MessageService::Ok(Ids::UploadFailedCaption, Ids::TransferNotEndedText, Icon::Warning, &view_);
        return;
    }
    auto image = std::make_unique<DeviceImage>();
    std::string error;
    if (!PhonebookBackups::ReadImage(QFile::encodeName(imagePath).toStdString(), *image, error)) {
        MessageService::Message message;
        message.captionId = Ids::UploadFailedCaption;
        message.textId = Ids::RestoreImageUnreadableText;
        message.icon = Icon::Error;
        message.detail = ImageUnreadableDetail(imagePath);
        MessageService::Show(message, &view_);
        return;
    }
    // The terminal will list what it listed before: no word about readings.
    bool backup = true;
    if (ConfirmUpload(TerminalListing{}, backup) == UploadChoice::Cancel) {
        return;
    }
    UploadSteps(*image, backup);
}

void ViewTransferCommands::UploadSteps(const DeviceImage& image, bool backup) {
    view_.BackupCommands().UploadBegins();
    if (backup && !BackUpBeforeUpload()) {
        return; // the terminal was not touched beyond the backup's download
    }
    // Every record the image holds is sent, also those after the end of the terminal's list.
    if (backup && !ConfirmUploadChanges(view_.GetDocument()->Link().Image(), image,
                                        DeviceImageEntries(image).size() + RecordsAfterList(image),
                                        view_.BackupCommands().KeptBeforeUpload(), &view_)) {
        return; // アップロードの確認 cancelled: the backup is kept, nothing more goes to the terminal
    }
    Run(CTransferLink::kUpload, &image);
}

MessageService::Message ViewTransferCommands::UploadConfirmation(const TerminalListing& listing) {
    MessageService::Message message;
    message.captionId = Ids::UploadConfirmCaption;
    message.icon = Icon::Question;
    message.defaultButton = MessageService::Answer::Cancel;
    if (listing.withoutReading == 0) {
        message.textId = Ids::UploadConfirmText;
        message.buttons = MessageService::Buttons::OkCancel;
    } else {
        // The terminal's list ends at the first entry without a reading: say what will not show, and offer
        // to fill the readings first.
        message.textId = Ids::UploadWithoutReadingsText;
        message.buttons = MessageService::Buttons::YesNoCancel;
        message.args = {QString::number(listing.withoutReading),
                        QString::fromStdString(MemoryNumberText(listing.firstWithoutReading)),
                        QString::number(listing.Hidden())};
    }
    return message;
}

ViewTransferCommands::UploadChoice ViewTransferCommands::ConfirmUpload(const TerminalListing& listing, bool& backup) {
    // With the backup check box under the text.
    switch (view_.BackupCommands().ConfirmUpload(UploadConfirmation(listing), backup)) {
    case MessageService::Answer::Ok:
    case MessageService::Answer::No:
        return UploadChoice::Upload;
    case MessageService::Answer::Yes:
        return UploadChoice::FillReadingsFirst;
    default:
        return UploadChoice::Cancel;
    }
}

bool ViewTransferCommands::BackUpBeforeUpload() {
    // A download of its own, ended (EndFrame, port closed) before the upload wakes the terminal again: the
    // terminal takes one transfer per wake-up. Its end is handled in HandleEnd, normally while the progress
    // dialog still runs; after 中断 the dialog closes at once, the end comes later, and no upload follows.
    backupStep_ = true;
    awaitingBackup_ = true;
    backupKept_ = false;
    Run(CTransferLink::kDownload, nullptr);
    awaitingBackup_ = false;
    if (phase_ == Phase::Idle) {
        backupStep_ = false; // ended, or never started
    }
    return std::exchange(backupKept_, false);
}

void ViewTransferCommands::Run(int direction, const DeviceImage* upload) {
    const int result = Start(direction, upload);
    if (result == LinkResult::Busy) {
        SetPhase(Phase::Transferring); // the previous transfer's end is still on its way
        return;
    }
    if (result != LinkResult::Success) {
        preparing_.hide();
        StopLink();
        SetPhase(Phase::Idle);
        emit view_.commandStateChanged();
        ShowStartFailure(result, direction);
        return;
    }
    SetPhase(Phase::Transferring);
    if (pendingEnd_) {
        // The transfer ended while its start was still being waited for (a terminal that refused at once).
        preparing_.hide();
        const End end = *pendingEnd_;
        pendingEnd_.reset();
        HandleEnd(end, false);
        return;
    }
    RunProgressDialog(QString::fromUtf8(direction != CTransferLink::kDownload ? "アップロード中..."
                                        : backupStep_ ? "アップロード前のバックアップ中..."
                                                      : "ダウンロード中..."));
}

int ViewTransferCommands::Start(int direction, const DeviceImage* upload) {
    CUtilityDoc& document = *view_.GetDocument();
    CTransferLink& link = document.Link();
    link.SetPortOverride(QFile::encodeName(document.PortPath()).toStdString());
    document.SetTransferSink(&view_);
    // The preparation runs on a thread of its own: the notice is shown on this one. It stays up after the
    // wake-up, through the rest of the preparation, until the progress dialog (or a failure) replaces it.
    link.SetPreparingHooks(
        [this] {
            QMetaObject::invokeMethod(
                &preparing_, [this] { preparing_.Create(); }, Qt::QueuedConnection);
        },
        {});
    CTransferLink::FillImage fill;
    if (upload) {
        fill = [upload](DeviceImage& image) {
            image = *upload;
            return 0;
        };
    }
    pendingEnd_.reset();
    SetPhase(Phase::Preparing);
    emit view_.commandStateChanged();
    int result = LinkResult::Success;
    BlockingWork::Run([&] { result = link.StartTransfer(direction, fill); });
    // The queued show, should the start have ended before it was delivered, must not bring the notice back.
    QCoreApplication::sendPostedEvents(&preparing_, QEvent::MetaCall);
    return result;
}

void ViewTransferCommands::RunProgressDialog(const QString& caption) {
    CTransferLink& link = view_.GetDocument()->Link();
    progress_.Prepare(caption, [&link] { link.Cancel(); });
    emit view_.commandStateChanged();
    // The dialog closes on 中断 (the transfer ends at once and reports it soon after) or when the end of the
    // transfer is reported.
    DialogService::Exec(progress_);
}

void ViewTransferCommands::ShowStartFailure(int result, int direction) {
    const bool download = direction == CTransferLink::kDownload;
    MessageService::Message message;
    message.icon = Icon::Error;
    switch (result) {
    case LinkResult::PortNotFound:
        message.captionId = Ids::PortNotFoundCaption;
        message.textId = Ids::PortNotFoundText;
        message.detail = PortTroubleDetail(view_.GetDocument()->Link(), result);
        break;
    case LinkResult::PortOpenFailed:
        message.captionId = Ids::PortOpenFailedCaption;
        message.textId = Ids::PortOpenFailedText;
        message.detail = PortTroubleDetail(view_.GetDocument()->Link(), result);
        break;
    case LinkResult::WorkerNotCreated:
    case LinkResult::ImageNotFilled:
        message.captionId = download ? Ids::DownloadFailedCaption : Ids::UploadFailedCaption;
        message.textId = download ? Ids::DownloadFailedText : Ids::UploadFailedText;
        break;
    case LinkResult::PhonebookLocked:
        message.captionId = Ids::LinkLockedCaption;
        message.textId = Ids::LinkLockedText;
        break;
    case LinkResult::ProtocolFault:
        // In the preparation: nothing has been written to the terminal yet.
        message.captionId = download ? Ids::DownloadFailedCaption : Ids::UploadFailedCaption;
        message.textId = download ? Ids::ProtocolFaultDownloadText : Ids::UploadUntouchedText;
        if (!download) {
            message.prefix = StringTable::Text(Ids::ProtocolFaultUploadText) + QStringLiteral("\r\n\r\n");
        }
        break;
    default:
        message.captionId = Ids::NoAnswerCaption;
        message.textId = Ids::NoAnswerText;
        break;
    }
    MessageService::Show(message, &view_);
}

void ViewTransferCommands::StopLink() {
    CTransferLink& link = view_.GetDocument()->Link();
    stopping_ = true;
    BlockingWork::Run([&link] { link.StopLink(); });
    stopping_ = false;
}

bool ViewTransferCommands::OnEvent(QEvent* event) {
    if (event->type() != TransferEvent::EventType()) {
        return false;
    }
    const auto* report = static_cast<TransferEvent*>(event);
    switch (report->Code()) {
    case CTransferLink::kProgress:
        if (progress_.isVisible()) {
            progress_.SetProgress(report->Value());
        }
        break;
    case CTransferLink::kDownloadEnded:
    case CTransferLink::kUploadEnded:
        OnEnd(End{report->Code(), report->Value()});
        break;
    default:
        break;
    }
    return true;
}

void ViewTransferCommands::OnEnd(const End& end) {
    if (stopping_ || phase_ == Phase::Preparing) {
        pendingEnd_ = end; // the link is being stopped or started: the end is handled once it is
        return;
    }
    if (phase_ != Phase::Transferring) {
        return; // no transfer of this view waits for an end
    }
    HandleEnd(end, false);
}

void ViewTransferCommands::HandleEnd(const End& end, bool stopped) {
    CUtilityDoc& document = *view_.GetDocument();
    SetPhase(Phase::Ending);
    progress_.Finish();
    if (!stopped) {
        StopLink();
    }
    SetPhase(Phase::Idle);
    emit view_.commandStateChanged();

    if (end.code == CTransferLink::kDownloadEnded && std::exchange(backupStep_, false)) {
        backupKept_ = view_.BackupCommands().BackupBeforeUploadEnded(end.result, document.Link().Image(),
                                                                     awaitingBackup_ && !stopped);
        return;
    }
    if (end.code == CTransferLink::kDownloadEnded) {
        DownloadEnded(end.result);
    } else {
        UploadEnded(end.result);
    }
}

void ViewTransferCommands::DownloadEnded(int result) {
    switch (result) {
    case LinkResult::Success:
        DownloadSucceeded();
        break;
    case LinkResult::Cancelled:
        MessageService::Ok(Ids::DownloadCancelledCaption, Ids::DownloadCancelledText, Icon::Warning, &view_);
        break;
    case LinkResult::NoAnswer:
        MessageService::Ok(Ids::NoAnswerCaption, Ids::NoAnswerText, Icon::Error, &view_);
        break;
    case LinkResult::RequestRefused:
        MessageService::Ok(Ids::DownloadFailedCaption, Ids::DownloadRefusedText, Icon::Error, &view_);
        break;
    case LinkResult::ProtocolFault:
        MessageService::Ok(Ids::DownloadFailedCaption, Ids::ProtocolFaultDownloadText, Icon::Error, &view_);
        break;
    default:
        MessageService::Ok(Ids::DownloadFailedCaption, Ids::DownloadFailedText, Icon::Error, &view_);
        break;
    }
}

void ViewTransferCommands::DownloadSucceeded() {
    CUtilityDoc& document = *view_.GetDocument();
    const DeviceImage& image = document.Link().Image();
    view_.BackupCommands().KeepDownload(image);
    // Records after the end of the terminal's list (an entry without a reading, and the entries after it) are
    // never dropped unsaid: the success message offers them too.
    ImageRecords records = ImageRecords::List;
    const std::size_t after = RecordsAfterList(image);
    if (after > 0) {
        const std::size_t listed = DeviceImageEntries(image).size();
        MessageService::Message ask;
        ask.captionId = Ids::DownloadDoneCaption;
        ask.textId = Ids::RecordsAfterListText;
        ask.icon = Icon::Question;
        ask.buttons = MessageService::Buttons::YesNo;
        ask.defaultButton = MessageService::Answer::Yes;
        ask.args = {QString::number(listed + 1), QString::number(after), QString::number(listed)};
        if (MessageService::Show(ask, &view_) == MessageService::Answer::Yes) {
            records = ImageRecords::All;
        }
    }
    // The terminal's phonebook replaces the list as one change.
    StoreChange change(document, Cmd::Download);
    const bool loaded = CommandErrors::Run([&] { LoadDeviceImage(image, document.Store(), records); }, &view_);
    view_.OnUpdate();
    if (!loaded) {
        return;
    }
    if (after == 0) { // else the question was the message of the success
        MessageService::Ok(Ids::DownloadDoneCaption, Ids::DownloadDoneText, Icon::None, &view_);
    }
    change.Commit();
}

void ViewTransferCommands::UploadEnded(int result) {
    const bool begun = view_.GetDocument()->Link().UploadBegun();
    ViewBackupCommands& backups = view_.BackupCommands();
    switch (result) {
    case LinkResult::Success:
        // The terminal restarts once the user has read the message (the cable must stay in), and takes the new
        // phonebook only then.
        MessageService::Ok(Ids::UploadDoneCaption, Ids::UploadDoneText, Icon::None, &view_);
        if (!Restart()) {
            MessageService::Ok(Ids::RestartFailedCaption, Ids::RestartFailedText, Icon::Warning, &view_);
        }
        break;
    case LinkResult::Cancelled:
        backups.ReportUploadEnd(Ids::UploadCancelledCaption, Ids::UploadCancelledText, Icon::Warning, begun);
        break;
    case LinkResult::NoAnswer:
        backups.ReportUploadEnd(Ids::NoAnswerCaption, Ids::NoAnswerText, Icon::Error, begun);
        break;
    case LinkResult::RequestRefused:
        backups.ReportUploadEnd(Ids::UploadFailedCaption, Ids::UploadRefusedText, Icon::Error, begun);
        break;
    case LinkResult::ProtocolFault:
        backups.ReportUploadEnd(Ids::UploadFailedCaption, Ids::ProtocolFaultUploadText, Icon::Error, begun);
        break;
    default:
        backups.ReportUploadEnd(Ids::UploadFailedCaption, Ids::UploadFailedText, Icon::Error, begun);
        break;
    }
}

bool ViewTransferCommands::Restart() {
    const std::string port = QFile::encodeName(view_.GetDocument()->PortPath()).toStdString();
    bool restarted = false;
    BlockingWork::Run([this, &port, &restarted] { restarted = CTransferLink::RestartTerminal(restartChannel_, port); });
    return restarted;
}

void ViewTransferCommands::FinishBeforeClose() {
    CTransferLink& link = view_.GetDocument()->Link();
    if (phase_ == Phase::Idle && !link.Busy()) {
        return;
    }
    // The worker stops at once; its end report (posted, perhaps not yet delivered) is collected and
    // handled as if the transfer had ended by itself.
    link.Cancel();
    pendingEnd_.reset();
    stopping_ = true;
    BlockingWork::Run([&link] { link.StopLink(); });
    QCoreApplication::sendPostedEvents(&view_, TransferEvent::EventType());
    stopping_ = false;
    if (pendingEnd_) {
        const End end = *pendingEnd_;
        pendingEnd_.reset();
        HandleEnd(end, true);
    } else {
        progress_.Finish();
        SetPhase(Phase::Idle);
        emit view_.commandStateChanged();
    }
}
