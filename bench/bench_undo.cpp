// Speed and memory of undo and redo on a phonebook of 1000 entries: undo of Delete all and of a 1000-row paste,
// each with the view's refresh, the selection of the rows put back and the repaint (within one frame, 16 ms);
// the memory that 100 steps of 1000-entry changes hold; and what the journal adds to the store's operations
// that the commands use. Runs on Qt's offscreen platform; messages and the clipboard are the test seams'.
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/ViewClipboardCommands.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

// Entries of the sizes a user types: a name of eight full-width characters, a reading over the kana rows,
// two phone numbers.
PhoneEntry Entry(int n) {
    std::string reading;
    reading += static_cast<char>(0xB1 + (n * 7) % 45);
    reading += static_cast<char>(0xB1 + (n * 13) % 40);
    reading += static_cast<char>(0xA7 + n % 9);
    reading += "\xDE\xB0\xB1\xB2";
    return PhoneEntry{n,
                      "\x8E\x52\x93\x63\x91\xBE\x98\x59\x8E\x52\x93\x63\x91\xBE\x98\x59",
                      reading,
                      "0312345678",
                      "09012345678",
                      "",
                      1 + n % 9};
}

std::vector<PhoneEntry> Entries() {
    std::vector<PhoneEntry> entries;
    for (int n = 1; n <= kMaxEntries; ++n) {
        entries.push_back(Entry(n));
    }
    return entries;
}

struct Book {
    CUtilityDoc document;
    std::unique_ptr<CUtilityView> view;
    explicit Book(bool full) {
        document.OnNewDocument();
        if (full) {
            document.Store().AddEntries(Entries());
        }
        view = std::make_unique<CUtilityView>(&document);
        view->resize(1000, 700);
        view->show();
        view->OnUpdate();
        QCoreApplication::processEvents();
    }
    void DeleteAll() {
        MessageService::QueueAnswer(MessageService::Answer::Ok);
        view->OnCommand(Cmd::DataDeleteAll);
        QCoreApplication::processEvents();
    }
};

// Times the undo (or the redo) of the phonebook's last step, with the list's refill, the selection and the
// repaint; the opposite one, between the measured ones, is not timed.
void TimeRestore(benchmark::State& state, Book& book, bool undo) {
    auto restore = [&book](bool back) {
        if (back) {
            book.document.Undo(book.view.get());
        } else {
            book.document.Redo(book.view.get());
        }
        QCoreApplication::processEvents();
    };
    if (!undo) {
        restore(true); // the step must be undone before it can be redone
    }
    for (auto _ : state) {
        restore(undo);
        state.PauseTiming();
        restore(!undo);
        state.ResumeTiming();
    }
}

// A phonebook of 1000 entries, all deleted by Delete all.
std::unique_ptr<Book> AfterDeleteAll() {
    auto book = std::make_unique<Book>(true);
    book->DeleteAll();
    return book;
}

// An empty phonebook into which 1000 rows copied from another were pasted.
std::unique_ptr<Book> AfterPaste() {
    Book source(true);
    source.view->NumberList()->selectAll();
    source.view->ClipboardCommands().Copy();
    auto target = std::make_unique<Book>(false);
    target->view->ClipboardCommands().Paste();
    QCoreApplication::processEvents();
    return target;
}

// Undo of Delete all of 1000 entries: the store's transaction, the refill of the list, the 1000 rows selected
// and the repaint.
void BM_UndoDeleteAll(benchmark::State& state) {
    const auto book = AfterDeleteAll();
    TimeRestore(state, *book, true);
    book->document.Undo(book->view.get());
    state.counters["selected"] = book->view->NumberList()->SelectedCount();
}
BENCHMARK(BM_UndoDeleteAll)->Unit(benchmark::kMillisecond);

// Redo of the same Delete all: the rows leave the store and the list.
void BM_RedoDeleteAll(benchmark::State& state) {
    TimeRestore(state, *AfterDeleteAll(), false);
}
BENCHMARK(BM_RedoDeleteAll)->Unit(benchmark::kMillisecond);

// Undo of a paste of 1000 rows into an empty phonebook, and its redo (the rows back, selected).
void BM_UndoPaste1000Rows(benchmark::State& state) {
    TimeRestore(state, *AfterPaste(), true);
}
BENCHMARK(BM_UndoPaste1000Rows)->Unit(benchmark::kMillisecond);

void BM_RedoPaste1000Rows(benchmark::State& state) {
    TimeRestore(state, *AfterPaste(), false);
}
BENCHMARK(BM_RedoPaste1000Rows)->Unit(benchmark::kMillisecond);

// The bytes the process's heap has handed out and not taken back.
double HeapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

// 100 steps of 1000-entry changes, pastes of 1000 rows and Delete all in turn, through the commands: the
// bytes the steps hold, as the stack counts them and as the heap grew (the same phonebook with its window,
// empty, before and after).
void BM_HundredStepsOfThousandEntries(benchmark::State& state) {
    Book source(true);
    source.view->NumberList()->selectAll();
    source.view->ClipboardCommands().Copy();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Book>(false);
        const double before = HeapInUse();
        state.ResumeTiming();
        for (int step = 0; step < 100; step += 2) {
            target->view->ClipboardCommands().Paste();
            target->DeleteAll();
        }
        state.PauseTiming();
        const UndoStack& history = target->document.History();
        state.counters["steps"] = static_cast<double>(history.StepCount());
        state.counters["held_KiB"] = static_cast<double>(history.Bytes()) / 1024.0;
        state.counters["KiB_per_step"] = static_cast<double>(history.Bytes()) / 1024.0 / 100.0;
        state.counters["heap_growth_KiB"] = (HeapInUse() - before) / 1024.0;
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HundredStepsOfThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the journal adds to the store's operations that Delete all and a paste use: the operation alone
// (journal 0) and with a journal open and closed around it (journal 1).
void BM_StoreDeleteAll(benchmark::State& state) {
    QTemporaryDir dir;
    CDbPhoneCtrl store(dir.path().toStdString());
    const std::vector<PhoneEntry> entries = Entries();
    const bool journal = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.AddEntries(entries);
        state.ResumeTiming();
        if (journal) {
            store.BeginJournal();
        }
        store.DeleteAllEntries();
        if (journal) {
            benchmark::DoNotOptimize(store.EndJournal());
        }
    }
}
BENCHMARK(BM_StoreDeleteAll)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StoreAdd1000(benchmark::State& state) {
    QTemporaryDir dir;
    CDbPhoneCtrl store(dir.path().toStdString());
    const std::vector<PhoneEntry> entries = Entries();
    const bool journal = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.DeleteAllEntries();
        state.ResumeTiming();
        if (journal) {
            store.BeginJournal();
        }
        store.AddEntries(entries);
        if (journal) {
            benchmark::DoNotOptimize(store.EndJournal());
        }
    }
}
BENCHMARK(BM_StoreAdd1000)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
