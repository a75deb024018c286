// What a backup of the terminal's phonebook adds to a transfer besides its download, with a full phonebook of
// 1000 entries and the folder at its 50 backups: keeping one (the image's entries, the file as Save writes it,
// the image beside it, the atomic writes with their fsyncs, pruning the oldest written and noting the order),
// listing the 50 with what each holds (the restore dialog's list and `phonebook-cli backups`), and the restore
// dialog filled with them.
#include "support/TempDir.h"

#include "data/files/PhonebookBackups.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/DeviceImage.h"
#include "ui/CRestoreBackupDialog.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::time_t kStart = 1709618828;

// The terminal's image of 1000 entries with full-width names.
const DeviceImage& FullImage() {
    static const auto image = [] {
        TempDir work;
        CDbPhoneCtrl store(work.path());
        for (int n = 1; n <= kMaxEntries; ++n) {
            std::string reading(1, static_cast<char>(0xB1 + n % 40));
            reading += "\xB2\xB3";
            store.AddEntry(
                PhoneEntry{n, "\x8E\x52\x93\x63\x91\xBE\x98\x59", reading, "0312345678", "09011112222", "", 1 + n % 9});
        }
        auto filled = std::make_unique<DeviceImage>();
        store.WriteDeviceImage(*filled);
        return filled;
    }();
    return *image;
}

// A folder holding the 50 backups the program keeps, each of 1000 entries.
struct FullFolder {
    TempDir dir;
    PhonebookBackups backups{dir.file("backups")};
    std::time_t next = kStart;

    FullFolder() {
        for (std::size_t i = 0; i < PhonebookBackups::kKept; ++i) {
            backups.Keep(FullImage(), PhonebookBackups::Kind::Download, next++);
        }
    }
};

void BM_KeepBackup(benchmark::State& state) {
    FullFolder folder;
    for (auto _ : state) {
        const PhonebookBackups::Kept kept =
            folder.backups.Keep(FullImage(), PhonebookBackups::Kind::BeforeUpload, folder.next++);
        if (!kept.Ok()) {
            state.SkipWithError(kept.error.c_str());
            break;
        }
    }
    if (folder.backups.List().size() != PhonebookBackups::kKept) {
        state.SkipWithError("the folder did not stay at 50 backups");
    }
}
BENCHMARK(BM_KeepBackup)->Unit(benchmark::kMillisecond);

void BM_ListBackups(benchmark::State& state) {
    FullFolder folder;
    std::size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        for (const PhonebookBackups::Backup& backup : folder.backups.List()) {
            entries += PhonebookBackups::Read(backup.path).entries;
        }
        benchmark::DoNotOptimize(entries);
    }
    if (entries != PhonebookBackups::kKept * kMaxEntries) {
        state.SkipWithError("not every entry was counted");
    }
}
BENCHMARK(BM_ListBackups)->Unit(benchmark::kMillisecond);

void BM_RestoreDialogOfFifty(benchmark::State& state) {
    FullFolder folder;
    for (auto _ : state) {
        CRestoreBackupDialog dialog(folder.backups.Directory());
        if (dialog.List()->topLevelItemCount() != static_cast<int>(PhonebookBackups::kKept)) {
            state.SkipWithError("the dialog does not list the 50");
            break;
        }
    }
}
BENCHMARK(BM_RestoreDialogOfFifty)->Unit(benchmark::kMillisecond);

} // namespace
