// A whole download and a whole upload (also with the backup before it) through the program's commands against
// the simulated terminal at the pace of 115200 baud, on the real clock and Qt's offscreen platform: the time
// against the transfer's floor (TransferFloor.h), and the longest time the user-interface thread went without
// returning to its event loop (the window would not repaint meanwhile). Each runs once: about 20 s each, 40 s
// with the backup.

#include "TransferFloor.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "support/TempDir.h"
#include "termsim/TermSim.h"
#include "ui/CUtilityView.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace transfer_floor;
using Steady = std::chrono::steady_clock;

// The longest stretch between the event loop waking up and going back to wait: time in which no event,
// paint included, was handled.
class LoopGaps {
public:
    LoopGaps() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        awake_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { last_ = Steady::now(); });
        asleep_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { Note(); });
    }
    ~LoopGaps() {
        QObject::disconnect(awake_);
        QObject::disconnect(asleep_);
    }
    LoopGaps(const LoopGaps&) = delete;
    LoopGaps& operator=(const LoopGaps&) = delete;

    void Note() {
        longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(Steady::now() - last_).count());
        last_ = Steady::now();
    }
    double LongestMs() const { return longest_; }

private:
    QMetaObject::Connection awake_;
    QMetaObject::Connection asleep_;
    Steady::time_point last_ = Steady::now();
    double longest_ = 0;
};

// 1000 entries, each with a reading, so the whole image moves.
void Fill(CDbPhoneCtrl& store) {
    for (int n = 1; n <= kMaxEntries; ++n) {
        std::string reading(1, static_cast<char>(0xB1 + n % 40));
        store.AddEntry(PhoneEntry{n, "Name" + std::to_string(n), reading, "0312345678", "", "", 1 + n % 9});
    }
}

// download: the program's download. Otherwise its upload, with the backup before it when backup is set (the
// terminal then holds a full phonebook to be kept).
void RunTransfer(benchmark::State& state, bool download, bool backup = false) {
    TempDir dir;
    CUtilityDoc document;
    document.OnNewDocument();
    Fill(document.Store());
    auto image = std::make_unique<DeviceImage>();
    document.Store().WriteDeviceImage(*image);
    TermSimOptions options;
    options.imagePath = dir.file("pdata.bin");
    options.throttle = true;
    if (download || backup) {
        WriteFileBytes(options.imagePath, std::string(image->begin(), image->end()));
    }
    TermSim sim(options);
    std::string error;
    if (!sim.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    document.SetPortPath(QString::fromStdString(sim.DevicePath()));
    CUtilityView view(&document);
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();
    const double floorMs = download ? DownloadFloorMs(*image)
                                    : UploadFloorMs(*image) + RestartFloorMs() + (backup ? DownloadFloorMs(*image) : 0);
    for (auto _ : state) {
        MessageService::ClearShown();
        if (download) {
            MessageService::QueueAnswer(MessageService::Answer::No); // 置き換える: the phonebook holds entries
        } else {
            MessageService::QueueAnswer(MessageService::Answer::Ok, backup); // the upload's question, its check box
        }
        // The progress dialog as the user leaves it open (the backup's, then the upload's): the event loop runs
        // until the transfer closes it. Between the two, アップロードの確認 answered アップロード.
        const auto progress = [](QDialog& dialog) {
            QEventLoop loop;
            QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
            if (dialog.isVisible()) {
                loop.exec();
            }
        };
        DialogService::QueueHandler(progress);
        if (backup) {
            DialogService::QueueHandler([](QDialog& dialog) { dialog.accept(); });
            DialogService::QueueHandler(progress);
        }
        LoopGaps gaps;
        const auto start = Steady::now();
        view.OnCommand(download ? Cmd::Download : Cmd::Upload);
        gaps.Note();
        const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        const auto& shown = MessageService::ShownMessages();
        const int done = download ? Ids::DownloadDoneText : Ids::UploadDoneText;
        if (shown.empty() || shown.back().textId != done) {
            state.SkipWithError("the transfer did not succeed");
            break;
        }
        state.counters["floor_ms"] = floorMs;
        state.counters["ratio"] = ms / floorMs;
        state.counters["ui_gap_ms"] = gaps.LongestMs();
    }
    sim.Stop();
}

void BM_ProgramDownloadAt115200(benchmark::State& state) {
    RunTransfer(state, true);
}

// With the restart exchange after the upload, and its floor.
void BM_ProgramUploadAt115200(benchmark::State& state) {
    RunTransfer(state, false);
}

// The upload with the backup before it: the terminal's phonebook downloaded and kept, then the upload.
void BM_ProgramUploadWithBackupAt115200(benchmark::State& state) {
    RunTransfer(state, false, true);
}

BENCHMARK(BM_ProgramDownloadAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramUploadAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramUploadWithBackupAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
