// アップロードの確認 over a full phonebook: from the two images (the terminal's, just downloaded, and the one
// to send) to the window shown and painted, with its list and its columns fitted to their texts. The worst
// cases: every entry of 1000 changed, and two phonebooks of 1000 with nothing in common (2000 rows).
#include "data/compare/PhonebookDiff.h"
#include "data/store/DeviceImage.h"
#include "ui/CPhonebookDiffDialog.h"
#include "ui/PhonebookDiffModel.h"

#include <QApplication>
#include <QLabel>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// An image of 1000 records with every field as long as the terminal holds it, numbered from first on; prefix
// starts the first number.
std::unique_ptr<DeviceImage> FullImage(int first, const char* prefix) {
    auto image = std::make_unique<DeviceImage>();
    for (int n = 0; n < kMaxEntries; ++n) {
        std::uint8_t* record = image->data() + static_cast<std::size_t>(n) * kImageRecordSize;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", first + n);
        const std::string name = "\x8D\xB2\x93\xA1\x89\xD4\x8E\x71\x8D\xB2\x93\xA1" + std::string(digits); // 16 bytes
        const std::string reading = "\xBB\xC4\xB3\xCA\xC5\xBA\xBB\xC4\xB3\xCA\xC5\xBA" + std::string(digits);
        const std::string phone = prefix + std::string("12345678901234567") + digits; // 24 bytes
        record[0] = 1;
        std::memcpy(record + 4, reading.data(), reading.size());
        std::memcpy(record + 21, name.data(), name.size());
        std::memcpy(record + 38, phone.data(), phone.size());
        std::memcpy(record + 63, phone.data(), phone.size());
        record[116] = static_cast<std::uint8_t>(n % 9);
    }
    return image;
}

void ShowPreview(benchmark::State& state, const DeviceImage& terminal, const DeviceImage& upload) {
    int rows = 0;
    for (auto _ : state) {
        const PhonebookDiff diff(DeviceImageEntries(terminal), DeviceImageEntries(upload));
        CPhonebookDiffDialog dialog(diff, CPhonebookDiffDialog::Purpose::ConfirmUpload, QStringLiteral("intro"),
                                    diff.NewEntries().size());
        dialog.show();
        dialog.repaint();
        QApplication::processEvents();
        rows = dialog.Model().rowCount();
        dialog.hide();
    }
    state.counters["rows"] = rows;
}

void BM_PreviewOf1000Changed(benchmark::State& state) {
    ShowPreview(state, *FullImage(0, "090"), *FullImage(0, "080"));
}
BENCHMARK(BM_PreviewOf1000Changed)->Unit(benchmark::kMillisecond);

void BM_PreviewOf1000RemovedAnd1000Added(benchmark::State& state) {
    ShowPreview(state, *FullImage(0, "090"), *FullImage(5000, "080"));
}
BENCHMARK(BM_PreviewOf1000RemovedAnd1000Added)->Unit(benchmark::kMillisecond);

} // namespace
