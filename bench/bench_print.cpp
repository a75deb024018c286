// Speed of printing 1000 entries: the PDF written (within 1.5 s), in the program and by phonebook-cli print from
// its start to its end, and the preview opened from its command, shown and painted (within 1 s). The entries
// have every field as long as the terminal holds it. On Qt's offscreen platform.
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "desktop/ProgramSettings.h"
#include "document/CUtilityDoc.h"
#include "print/PhonebookPrint.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<PhoneEntry> FullEntries() {
    static const char* const kNames[] = {"髙橋髙橋髙橋髙橋", "ABCDEFGHIJKLMNOP", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ",
                                         "山田ﾀﾛｳ WXYZ0123"};
    static const char* const kReadings[] = {"ｱｵｷ",  "ｶﾄｳ",  "ｻﾄｳ", "ﾀﾅｶ", "ﾅｶﾑﾗ", "ﾊﾔｼ",
                                            "ﾏﾂﾓﾄ", "ﾔﾏﾀﾞ", "ﾘ",   "ﾜﾀﾞ", "ABC"};
    std::vector<PhoneEntry> entries;
    for (int i = 1; i <= 1000; ++i) {
        std::string reading = ShiftJis(kReadings[i % 11]) + " " + std::to_string(i);
        entries.push_back(PhoneEntry{i, ShiftJis(kNames[i % 4]), reading, std::string(24, '0' + i % 10),
                                     std::string(24, '9'), "#*P0#*P0#*P0#*P0#*P0#*P0", i % 9 + 1});
    }
    return entries;
}

PrintLayout LayoutOf(const benchmark::State& state) {
    return state.range(0) == 0 ? PrintLayout::List : PrintLayout::Quick;
}

// The pages laid out and painted into a PDF in memory, by reading with the headings: what 印刷 does once the
// print dialog chose a PDF file, less the file's write.
void BM_WritePdf(benchmark::State& state) {
    const std::vector<PhoneEntry> entries = FullEntries();
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        PhonebookPrint print(entries, PrintOrder::Reading, LayoutOf(state), QStringLiteral("電話帳"),
                             QDate(2024, 6, 1));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(PhonebookPrint::DefaultPageLayout());
        pages = print.PrintTo(writer);
        bytes = buffer.size();
    }
    state.counters["pages"] = pages;
    state.counters["KiB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_WritePdf)->ArgName("quick")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// phonebook-cli print of a 1000-entry phonebook file, from the program's start to its end: reading the file,
// the application object and the font, the pages and the file written.
void BM_CommandLinePrint(benchmark::State& state) {
    TempDir dir;
    std::string book;
    {
        CDbPhoneCtrl store;
        for (const PhoneEntry& entry : FullEntries()) {
            store.AddEntry(entry);
        }
        store.SaveCsv(book, true);
    }
    WriteFileBytes(dir.file("book.csv"), book);
    std::string program = std::string(PB_BIN_DIR) + "/phonebook-cli";
    std::string command = "print";
    std::string in = dir.file("book.csv");
    std::string out = dir.file("book.pdf");
    std::string layoutOption = "--layout";
    std::string layout = state.range(0) == 0 ? "list" : "quick";
    char* argv[] = {program.data(), command.data(), in.data(), out.data(), layoutOption.data(), layout.data(), nullptr};
    posix_spawn_file_actions_t quiet; // its count of pages would break the benchmarks' table
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("phonebook-cli print failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}
BENCHMARK(BM_CommandLinePrint)->ArgName("quick")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 印刷プレビュー on 1000 entries: from the command through its options (OK) to the preview shown with its first
// page painted.
void BM_PreviewOpens(benchmark::State& state) {
    CUtilityDoc document;
    document.OnNewDocument();
    for (const PhoneEntry& entry : FullEntries()) {
        document.Store().AddEntry(entry);
    }
    CUtilityView view(&document);
    view.resize(1000, 700);
    view.show();
    view.OnUpdate();
    QCoreApplication::processEvents();
    ProgramSettings::SetLastPrintChoices(
        {ProgramSettings::PrintChoices::Range::All, true, LayoutOf(state) == PrintLayout::Quick});
    int pages = 0;
    for (auto _ : state) {
        DialogService::QueueHandler(
            [](QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click(); });
        DialogService::QueueHandler([&pages](QDialog& dialog) {
            benchmark::DoNotOptimize(dialog.grab());
            pages = dialog.findChild<QPrintPreviewWidget*>()->pageCount();
        });
        view.OnCommand(Cmd::PrintPreview);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewOpens)->ArgName("quick")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
