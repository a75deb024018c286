// Speed of merging entries into a phonebook: the CSV import of a 1000-line file (within 20 ms), copying
// 1000 rows to the clipboard (within 5 ms) and pasting them into an empty phonebook with the list's repaint
// (within one frame, 16 ms). The dialogs, messages and the clipboard are the test seams'; Qt's offscreen
// platform paints.
#include "data/files/CCsvFile.h"
#include "data/files/ClipboardText.h"
#include "data/files/CsvMerge.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/ClipboardService.h"
#include "desktop/DialogService.h"
#include "desktop/FileDialogService.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/ViewClipboardCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// 1000 lines of full entries with readings spread over the kana rows, as SaveCsv writes them.
std::string ThousandLines() {
    std::string file;
    for (int n = 1; n <= kMaxEntries; ++n) {
        char line[160];
        std::snprintf(line, sizeof line, "%04d,Name %d,%c%c%c,03%08d,090%08d,,%d\r\n", n, n, 0xB1 + (n * 7) % 45,
                      0xB1 + (n * 13) % 40, 0xA7 + n % 9, n, n, 1 + n % 9);
        file += line;
    }
    return file;
}

struct Book {
    CUtilityDoc document;
    std::unique_ptr<CUtilityView> view;
    Book() {
        document.OnNewDocument();
        view = std::make_unique<CUtilityView>(&document);
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
    }
    void Empty() {
        document.Store().DeleteAllEntries();
        view->OnUpdate();
        QCoreApplication::processEvents();
    }
};

// The merge step alone (two passes, 1000 entries added) and the refresh of the view that follows it.
void BM_ImportMergeAndRefresh(benchmark::State& state) {
    Book book;
    const std::string bytes = ThousandLines();
    for (auto _ : state) {
        state.PauseTiming();
        book.Empty();
        CCsvFile file;
        file.OpenBytes(bytes);
        state.ResumeTiming();
        MergeCsv(book.document.Store(), file, nullptr);
        book.document.UpdateAllViews();
    }
    state.counters["rows"] = book.view->NumberList()->Model()->rowCount();
}
BENCHMARK(BM_ImportMergeAndRefresh)->Unit(benchmark::kMillisecond);

// The whole command 32798 with the file read from disk, its dialogs answered by the seams, the refresh and
// the list's repaint.
void BM_ImportCommand(benchmark::State& state) {
    Book book;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.csv"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QByteArray::fromStdString(ThousandLines()));
    out.close();
    for (auto _ : state) {
        state.PauseTiming();
        book.Empty();
        FileDialogService::QueuePath(path);
        MessageService::QueueAnswer(MessageService::Answer::Ok);
        state.ResumeTiming();
        book.document.OnCommand(Cmd::CsvImport, book.view.get());
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = book.view->NumberList()->Model()->rowCount();
}
BENCHMARK(BM_ImportCommand)->Unit(benchmark::kMillisecond);

// Copy of 1000 selected rows: the text and both clipboard formats.
void BM_Copy1000Rows(benchmark::State& state) {
    Book book;
    CCsvFile file;
    file.OpenBytes(ThousandLines());
    MergeCsv(book.document.Store(), file, nullptr);
    book.view->OnUpdate();
    book.view->NumberList()->selectAll();
    for (auto _ : state) {
        book.view->ClipboardCommands().Copy();
    }
    state.counters["bytes"] = static_cast<double>(
        ClipboardService::Instance().MimeData()->data(QString::fromLatin1(ClipboardText::kMimeType)).size());
}
BENCHMARK(BM_Copy1000Rows)->Unit(benchmark::kMillisecond);

// Paste of 1000 copied rows into an empty phonebook, with the refresh, the selection of the pasted rows
// and the list's repaint.
void BM_Paste1000RowsIntoAnEmptyPhonebook(benchmark::State& state) {
    Book source;
    CCsvFile file;
    file.OpenBytes(ThousandLines());
    MergeCsv(source.document.Store(), file, nullptr);
    source.view->OnUpdate();
    source.view->NumberList()->selectAll();
    source.view->ClipboardCommands().Copy();
    Book target;
    for (auto _ : state) {
        state.PauseTiming();
        target.Empty();
        state.ResumeTiming();
        target.view->ClipboardCommands().Paste();
        QCoreApplication::processEvents();
    }
    state.counters["selected"] = target.view->NumberList()->SelectedCount();
}
BENCHMARK(BM_Paste1000RowsIntoAnEmptyPhonebook)->Unit(benchmark::kMillisecond);

} // namespace
