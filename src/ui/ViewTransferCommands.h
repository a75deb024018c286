#pragma once

#include "data/store/DeviceImage.h"
#include "desktop/MessageService.h"
#include "link/CUtiCtrl.h"
#include "ui/CProgressDialog.h"
#include "ui/CwaitATOKDialog.h"

#include <optional>

class CUtilityView;
class QEvent;
struct TerminalListing;

// The transfer commands of a phonebook view: Download and Upload with their confirmations, the preparing
// notice, the progress dialog, the reports of the document's transfer and every message of the link, and
// the terminal's restart after an upload on the view's own channel.
//
// The slow steps (waking the terminal, ending the link, the restart) run off the user-interface thread
// while the windows keep painting and the user's input is held. The commands are unavailable while a
// transfer has not been ended; a phonebook closed in that time first ends its transfer and reports it.
// User-interface thread only.
class ViewTransferCommands {
public:
    explicit ViewTransferCommands(CUtilityView& view);
    // Detaches the view from the transfer's reports; the document stops the transfer itself.
    ~ViewTransferCommands();
    ViewTransferCommands(const ViewTransferCommands&) = delete;
    ViewTransferCommands& operator=(const ViewTransferCommands&) = delete;

    // Runs Download or Upload; false for any other command.
    bool OnCommand(int commandId);
    // Uploads the terminal image in the file (a backup's, kept beside it) exactly as it is, with the upload's
    // confirmation and its backup first, as Upload does with the phonebook.
    void UploadImageFile(const QString& imagePath);
    // A report of the document's transfer posted to the view; false for any other event.
    bool OnEvent(QEvent* event);

    // True while no transfer of any phonebook runs or waits to be ended: Download and Upload may start. One
    // transfer at a time: the port is the same, and an end reported into another transfer's waits could
    // not be answered while that wait holds the user's input.
    bool Idle() const;
    // Before the phonebook closes: a transfer still running is cancelled and ended (worker stopped, port
    // closed), and its end reported as usual.
    void FinishBeforeClose();

    // The upload's confirmation: that the terminal's phonebook is replaced and, when entries have no reading,
    // how many and what the terminal will not show, with 読みの自動入力 offered first (はい).
    static MessageService::Message UploadConfirmation(const TerminalListing& listing);
    // The download's confirmation over a phonebook that holds entries: they will be replaced, unless the
    // terminal's phonebook goes to a new phonebook (はい: 新しい電話帳にダウンロード, offered while roomForNew;
    // いいえ: 置き換える, or OK without the new phonebook).
    static MessageService::Message DownloadChoice(std::size_t entries, bool roomForNew);

    CProgressDialog& ProgressDialog() { return progress_; }
    CwaitATOKDialog& PreparingNotice() { return preparing_; }

private:
    enum class Phase { Idle, Preparing, Transferring, Ending };
    struct End {
        int code;   // download or upload ended
        int result; // its LinkResult
    };

    // What the user chose in the upload's confirmation.
    enum class UploadChoice { Cancel, Upload, FillReadingsFirst };

    void Download();
    void Upload();
    // Asks UploadConfirmation, with the backup's check box (ViewBackupCommands): backup receives its state.
    UploadChoice ConfirmUpload(const TerminalListing& listing, bool& backup);
    // The steps of an upload once the user has confirmed it and its image is made: the backup's download
    // (when asked for; the upload goes on only once it is kept), then the upload's own transfer (preparation,
    // PUT_FILE, data frames, EndFrame), whose end is handled in HandleEnd (the restart after success).
    void UploadSteps(const DeviceImage& image, bool backup);
    // The terminal's phonebook downloaded and kept before an upload (ViewBackupCommands): true when the upload
    // may go on.
    bool BackUpBeforeUpload();
    // The start, its failure or the progress dialog, for either direction.
    void Run(int direction, const DeviceImage* upload);
    // Keeps the count of the views whose transfer has not been ended.
    void SetPhase(Phase phase);
    // The preparation and the start of the worker, off the user-interface thread: a LinkResult.
    int Start(int direction, const DeviceImage* upload);
    void RunProgressDialog(const QString& caption);
    void ShowStartFailure(int result, int direction);
    // StopLink off the user-interface thread.
    void StopLink();
    void OnEnd(const End& end);
    void HandleEnd(const End& end, bool stopped);
    void DownloadEnded(int result);
    void UploadEnded(int result);
    // The download's success: the terminal's phonebook kept as a backup and loaded into the store, with the
    // records after the end of the terminal's list when the user wants them too.
    void DownloadSucceeded();
    // RestartTerminal on the view's own channel: false when the terminal could not be restarted.
    bool Restart();

    CUtilityView& view_;
    CProgressDialog progress_;
    CwaitATOKDialog preparing_;
    CUtiCtrl restartChannel_; // the view's own channel, for the restart after an upload
    Phase phase_ = Phase::Idle;
    bool stopping_ = false;         // StopLink runs: an end reported meanwhile waits in pendingEnd_
    std::optional<End> pendingEnd_; // an end reported while the link was being started or stopped
    static int notEnded_;           // views of every phonebook whose phase is not Idle
    bool backupStep_ = false;       // the download running (or whose end is awaited) is the backup before an upload
    bool awaitingBackup_ = false;   // the upload waits for that download: it was not cancelled
    bool backupKept_ = false;       // its end said that the upload may go on
};
