#include "cli/TransferCommands.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "cli/DiffCommand.h"
#include "cli/ScratchStore.h"
#include "cli/StopSignals.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/DeviceImage.h"
#include "link/CTransferLink.h"
#include "link/CUtiCtrl.h"
#include "link/LinkResult.h"
#include "platform/Event.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <thread>

namespace {

struct Arguments {
    std::string port;
    std::string file;
    bool noBackup = false;   // upload
    bool dryRun = false;     // upload
    bool allRecords = false; // download
};

// The options of the download or (upload) of the upload.
bool Parse(const std::vector<std::string>& args, Arguments& parsed, bool upload = false) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port" && i + 1 < args.size() && !args[i + 1].empty()) {
            parsed.port = args[++i];
        } else if (upload && args[i] == "--no-backup") {
            parsed.noBackup = true;
        } else if (upload && args[i] == "--dry-run") {
            parsed.dryRun = true;
        } else if (!upload && args[i] == "--all-records") {
            parsed.allRecords = true;
        } else if (parsed.file.empty() && !args[i].empty() && args[i][0] != '-') {
            parsed.file = args[i];
        } else {
            return false;
        }
    }
    return !parsed.file.empty();
}

// Runs one transfer to its end, showing progress, and stops the link (EndFrame sent, port closed): the
// LinkResult. A stop signal cancels the transfer at once, whatever it is doing.
int Transfer(CTransferLink& link, int direction, const CTransferLink::FillImage& fill, const char* verb,
             std::ostream& err) {
    platform::Event ended(platform::Event::Mode::Manual);
    std::atomic<int> progress{0};
    std::atomic<int> result{-1};
    link.SetReportCallback([&](int code, int value) {
        if (code == CTransferLink::kProgress) {
            progress = value;
        } else {
            result = value;
            ended.Set();
        }
    });
    link.SetPreparingHooks([&] { err << "preparing the terminal (this can take up to a minute)..." << std::endl; }, {});
    // The preparation blocks this thread for up to a minute while the terminal wakes up: a watcher turns a
    // stop signal into the cancel, whatever this thread is doing.
    std::jthread watcher([&link](std::stop_token stop) {
        while (!stop.stop_requested()) {
            if (StopSignals::Caught()) {
                link.Cancel();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    int r = link.StartTransfer(direction, fill);
    if (r == LinkResult::Success) {
        bool told = false;
        int shown = -1;
        for (;;) {
            bool done = ended.Wait(100);
            if (StopSignals::Caught() && !told) {
                told = true;
                err << "\nstopping..." << std::endl;
            }
            int p = std::min(progress.load(), static_cast<int>(kDeviceImageSize));
            if (p != shown) {
                shown = p;
                err << '\r' << verb << ": " << p / 1200 << "% (" << p << " of " << kDeviceImageSize << " bytes)"
                    << std::flush;
            }
            if (done) {
                break;
            }
        }
        err << '\n';
        r = result;
    }
    watcher.request_stop();
    watcher.join();
    link.StopLink();
    return r;
}

// The port that could not be used, the system's words and a hint at the usual causes.
void DescribePortTrouble(const CTransferLink& link, int code, std::ostream& err) {
    const PortTrouble trouble = ClassifyPortTrouble(code, link.PortOpenError());
    if (trouble == PortTrouble::None) {
        return;
    }
    if (!link.PortPath().empty()) {
        err << "  port: " << link.PortPath() << '\n';
    }
    if (link.PortOpenError() != 0) {
        err << "  system error: " << std::strerror(link.PortOpenError()) << '\n';
    }
    switch (trouble) {
    case PortTrouble::NotFound:
        err << "  hint: no serial device with the terminal's USB id 075E:0029 is attached; check the cable and "
               "that the terminal is on, or name the port with --port PATH\n";
        break;
    case PortTrouble::NoPermission:
        err << "  hint: your user may not open the device; add it to the group that owns the device (usually "
               "dialout: sudo usermod -aG dialout $USER) and log in again\n";
        break;
    case PortTrouble::HeldByAnother:
        err << "  hint: another program holds the port (a terminal program, ModemManager, or phonebook "
               "itself); close it and try again\n";
        break;
    case PortTrouble::NoDevice:
        err << "  hint: the device does not exist (any more); check the cable and the port's name\n";
        break;
    default:
        err << "  hint: the port refused to be opened or configured; replug the cable and try again\n";
        break;
    }
}

int Failed(const char* what, int code, const CTransferLink& link, std::ostream& err) {
    err << "phonebook-cli: " << what << (code == LinkResult::Cancelled ? " cancelled" : " failed: ");
    if (code != LinkResult::Cancelled) {
        err << LinkResultText(code) << " (code " << code << ")";
    }
    err << '\n';
    DescribePortTrouble(link, code, err);
    return kCliFailed;
}

// Keeps the terminal's phonebook of a download that ended well: the path of the backup, or empty after a
// warning that it could not be kept.
std::string KeepBackup(CTransferLink& link, PhonebookBackups::Kind kind, std::ostream& err) {
    const PhonebookBackups::Kept kept = PhonebookBackups().Keep(link.Image(), kind);
    if (!kept.Ok()) {
        err << "phonebook-cli: the terminal's phonebook could not be kept as a backup: " << kept.error << '\n';
        return {};
    }
    return kept.path;
}

// Records after the end of the terminal's list (an entry without a reading that an upload sent as it was,
// and the entries after it) are never dropped unsaid: how many, where they are kept, and how to read them.
void TellRecordsAfterList(const DeviceImage& image, const std::string& backup, bool read, std::ostream& err) {
    const std::size_t after = RecordsAfterList(image);
    if (after == 0) {
        return;
    }
    const std::size_t listed = DeviceImageEntries(image).size();
    err << "phonebook-cli: the terminal's list ends at record " << listed + 1 << ", which has no reading; " << after
        << (after == 1 ? " record follows" : " records follow") << " after it";
    if (read) {
        err << ", read too as entries " << listed + 1 << " to " << listed + after << '\n';
        return;
    }
    err << " and " << (after == 1 ? "is" : "are") << " not in the phonebook file";
    if (!backup.empty()) {
        err << " (the backup holds " << (after == 1 ? "it" : "them") << ")";
    }
    err << "; --all-records reads " << (after == 1 ? "it" : "them") << " too, numbered from " << listed + 1 << '\n';
}

// What became of the terminal's phonebook after an upload that did not succeed.
void TellUploadEnd(const CTransferLink& link, const std::string& backup, std::ostream& err) {
    if (!link.UploadBegun()) {
        err << "phonebook-cli: nothing was written to the terminal; its phonebook is as it was\n";
        return;
    }
    err << "phonebook-cli: the terminal's phonebook may now be incomplete";
    if (!backup.empty()) {
        err << "; what it held before is in " << backup << " (upload it to restore it)";
    }
    err << '\n';
}

// The file to upload: a phonebook file, or a terminal image (a name ending in ".bin", such as a backup's
// image) sent exactly as it is.
bool IsImageFile(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".bin") == 0;
}

} // namespace

int RunDownloadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments a;
    if (!Parse(args, a)) {
        return kCliUsage;
    }
    StopSignals signals;
    ScratchStore scratch; // before the port is touched: a store that cannot hold the entries fails first
    CTransferLink link;
    link.SetPortOverride(a.port);
    const int r =
        StopSignals::Caught() ? LinkResult::Cancelled : Transfer(link, CTransferLink::kDownload, {}, "download", err);
    if (r != LinkResult::Success) {
        return Failed("download", r, link, err); // OUT is not touched
    }
    // The terminal's phonebook is kept whatever becomes of OUT; a backup that cannot be written is only told.
    const std::string backup = KeepBackup(link, PhonebookBackups::Kind::Download, err);
    TellRecordsAfterList(link.Image(), backup, a.allRecords, err);
    LoadDeviceImage(link.Image(), scratch.store(), a.allRecords ? ImageRecords::All : ImageRecords::List);
    if (!SavePhonebookFile(a.file, scratch.store(), err)) { // not after a stop signal either
        return kCliFailed;
    }
    out << "downloaded " << scratch.store().UsedNumbers().count() << " entries to " << a.file << '\n';
    if (!backup.empty()) {
        out << "backup: " << backup << '\n';
    }
    return kCliOk;
}

int RunUploadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Arguments a;
    if (!Parse(args, a, true)) {
        return kCliUsage;
    }
    if (a.dryRun && a.noBackup) {
        err << "phonebook-cli: --dry-run needs the terminal's phonebook, which --no-backup does not download\n";
        return kCliUsage;
    }
    StopSignals signals;
    ScratchStore scratch; // held until the command ends, as every command that reads a phonebook holds it
    // The image to send: a phonebook file's entries, or a terminal image as it is.
    auto image = std::make_unique<DeviceImage>(); // all zero bytes, as WriteDeviceImage expects
    std::size_t sent = 0;
    std::size_t shown = 0;
    if (IsImageFile(a.file)) {
        if (!ReadImageFile(a.file, *image, err)) {
            return kCliFailed;
        }
        shown = DeviceImageEntries(*image).size();
        sent = shown + RecordsAfterList(*image);
    } else {
        CDbPhoneCtrl& store = scratch.store();
        if (!LoadPhonebookFile(a.file, store, err)) {
            return kCliFailed;
        }
        sent = store.UsedNumbers().count();
        shown = EntriesTheTerminalShows(store, err);
        if (sent != 0 && store.WriteDeviceImage(*image) != 0) {
            err << "phonebook-cli: the phonebook store could not be read; nothing was sent\n";
            return kCliFailed;
        }
    }
    if (sent == 0) {
        err << "phonebook-cli: " << a.file << " holds no entries; nothing was sent\n";
        return kCliFailed;
    }
    CTransferLink link;
    link.SetPortOverride(a.port);
    // First the terminal's phonebook is downloaded and kept, on a transfer of its own: the terminal takes one
    // transfer per wake-up. Until it is kept nothing that erases goes to the terminal.
    std::string backup;
    if (!a.noBackup) {
        err << "backing up the terminal's phonebook before the upload" << std::endl;
        const int b =
            StopSignals::Caught() ? LinkResult::Cancelled : Transfer(link, CTransferLink::kDownload, {}, "backup", err);
        if (b != LinkResult::Success) {
            Failed("upload", b, link, err);
            err << "phonebook-cli: the terminal's phonebook could not be backed up, so nothing was sent to it; it is "
                   "as it was (--no-backup uploads without a backup)\n";
            return kCliFailed;
        }
        backup = KeepBackup(link, PhonebookBackups::Kind::BeforeUpload, err);
        if (backup.empty()) {
            err << "phonebook-cli: nothing was sent to the terminal; it is as it was (--no-backup uploads without a "
                   "backup)\n";
            return kCliFailed;
        }
        out << "backup: " << backup << '\n' << std::flush;
        TellUploadChanges(link.Image(), *image, err);
        if (a.dryRun) {
            err << "phonebook-cli: --dry-run: nothing was sent; the terminal is as it was\n";
            return kCliOk;
        }
    }
    if (StopSignals::Caught()) {
        Failed("upload", LinkResult::Cancelled, link, err);
        err << "phonebook-cli: nothing was sent to the terminal; it is as it was\n";
        return kCliFailed;
    }
    const int r = Transfer(
        link, CTransferLink::kUpload,
        [&image](DeviceImage& filled) {
            filled = *image;
            return 0;
        },
        "upload", err);
    if (r != LinkResult::Success) {
        Failed("upload", r, link, err);
        TellUploadEnd(link, backup, err);
        return kCliFailed;
    }
    // The terminal takes the new phonebook when it restarts, so a stop signal from here on lets the exchange
    // finish: it closes its port within a few seconds.
    err << "restarting the terminal; do not unplug the cable" << std::endl;
    CUtiCtrl restartChannel;
    const bool restarted = CTransferLink::RestartTerminal(restartChannel, a.port);
    if (!restarted) {
        err << "phonebook-cli: the upload succeeded, but the terminal could not be restarted: it takes the new "
               "phonebook only when it restarts, so switch it off and on\n";
    }
    if (StopSignals::Caught()) {
        err << "phonebook-cli: stopped after the upload; "
            << (restarted ? "the terminal was restarted first\n" : "the terminal was not restarted\n");
        return kCliFailed;
    }
    out << "uploaded " << sent << (sent == 1 ? " entry" : " entries") << " from " << a.file;
    if (shown != sent) {
        out << "; the terminal will show " << shown << " of them";
    }
    out << '\n';
    return kCliOk;
}
