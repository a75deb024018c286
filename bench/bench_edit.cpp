// Speed of the editing commands on a phonebook of 1000 entries, each with the list's repaint that follows it on
// the screen: Delete of 1000 selected rows, Delete all, one Add, one Edit (each well inside one frame, 16 ms),
// opening the entry dialog (under 30 ms), and opening 読みの自動入力's dialog on 1000 entries (under 100 ms). Runs on
// Qt's offscreen platform; message boxes and the dialog are answered through the program's test seams, so no modal loop
// runs.
#include "data/entry/ReadingGuess.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CInputDataDialog.h"
#include "ui/CUtilityView.h"
#include "ui/EntryField.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QCoreApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

PhoneEntry Entry(int n) {
    std::string reading;
    reading += static_cast<char>(0xB1 + (n * 7) % 45);
    reading += static_cast<char>(0xB1 + (n * 13) % 40);
    reading += static_cast<char>(0xA7 + n % 9);
    return PhoneEntry{n, "Name" + std::to_string(n), reading, "0312345678", "", "", 1 + n % 9};
}

std::vector<PhoneEntry> Entries(int count) {
    std::vector<PhoneEntry> entries;
    for (int n = 1; n <= count; ++n) {
        entries.push_back(Entry(n));
    }
    return entries;
}

struct Fixture {
    CUtilityDoc document;
    std::unique_ptr<CUtilityView> view;
    explicit Fixture(int entries = kMaxEntries) {
        document.OnNewDocument();
        document.Store().AddEntries(Entries(entries));
        view = std::make_unique<CUtilityView>(&document);
        view->resize(1000, 700);
        view->show();
        view->OnUpdate();
        QCoreApplication::processEvents();
    }
    void Refill() {
        document.Store().DeleteAllEntries();
        document.Store().AddEntries(Entries(kMaxEntries));
        view->OnUpdate();
        QCoreApplication::processEvents();
    }
};

// Types an entry over the dialog's name, reading and phone and presses OK.
void AnswerWithEntry(const char* name) {
    DialogService::QueueHandler([name](QDialog& d) {
        auto& dialog = static_cast<CInputDataDialog&>(d);
        dialog.Field(FieldIndex::Name)->setText(QString::fromLatin1(name));
        dialog.Field(FieldIndex::Reading)->setText(QString::fromUtf8("ｶﾄｳ"));
        dialog.Field(FieldIndex::Phone1)->setText(QStringLiteral("0312345678"));
        dialog.OkButton()->click();
    });
}

// Delete with every one of the 1000 rows selected, answered OK, and the repaint.
void BM_DeleteThousandSelectedRows(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.Refill();
        f.view->NumberList()->selectAll();
        state.ResumeTiming();
        MessageService::QueueAnswer(MessageService::Answer::Ok);
        f.view->OnCommand(Cmd::DataDelete);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = f.view->NumberList()->Model()->rowCount();
}
BENCHMARK(BM_DeleteThousandSelectedRows)->Unit(benchmark::kMillisecond);

// Delete all of 1000 entries, answered OK, and the repaint.
void BM_DeleteAll(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.Refill();
        state.ResumeTiming();
        MessageService::QueueAnswer(MessageService::Answer::Ok);
        f.view->OnCommand(Cmd::DataDeleteAll);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DeleteAll)->Unit(benchmark::kMillisecond);

// Add of the thousandth entry: the dialog filled and accepted, the store, the refill of 1000 rows, the row
// selected and the repaint.
void BM_AddOne(benchmark::State& state) {
    Fixture f(kMaxEntries - 1);
    for (auto _ : state) {
        AnswerWithEntry("Added");
        f.view->OnCommand(Cmd::DataAdd);
        QCoreApplication::processEvents();
        state.PauseTiming();
        f.document.Store().DeleteEntry(kMaxEntries);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddOne)->Unit(benchmark::kMillisecond);

// Edit of one of 1000 entries: the dialog filled and accepted, the store's replacement, the row sorted in, the
// row selected and the repaint.
void BM_EditOne(benchmark::State& state) {
    Fixture f;
    PhonebookList* list = f.view->NumberList();
    bool flip = false;
    for (auto _ : state) {
        f.view->SelectRow(list, 500);
        AnswerWithEntry(flip ? "Edited" : "Again");
        flip = !flip;
        f.view->OnCommand(Cmd::DataEdit);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_EditOne)->Unit(benchmark::kMillisecond);

// Opening the entry dialog: constructed, filled, shown and painted, then closed.
void BM_OpenEntryDialog(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        CInputDataDialog dialog(f.view.get());
        dialog.SetCaption(QString::fromUtf8("データの追加"));
        dialog.SetDocument(&f.document);
        dialog.SetFields({"0001", "", "", "", "", "", "1"});
        DialogService::QueueHandler([](QDialog& d) {
            QCoreApplication::processEvents();
            d.reject();
        });
        benchmark::DoNotOptimize(dialog.DoModal());
    }
}
BENCHMARK(BM_OpenEntryDialog)->Unit(benchmark::kMillisecond);

// 読みの自動入力 on 1000 entries without a reading: from the command to its dialog shown with the 1000 readings
// guessed (the dictionary already open, as after the first guess); the dialog is closed untimed.
void BM_OpenReadingFillDialogForThousandEntries(benchmark::State& state) {
    CUtilityDoc document;
    document.OnNewDocument();
    const char* names[] = {"佐藤 太郎", "鈴木花子", "高橋", "田中 一郎", "伊藤商事", "山本 さくら", "中村クリニック"};
    std::vector<PhoneEntry> entries;
    for (int n = 1; n <= kMaxEntries; ++n) {
        const std::string name = ShiftJisText::FromQString(QString::fromUtf8(names[n % std::size(names)])).value_or("");
        entries.push_back(PhoneEntry{n, name, "", "0312345678", "", "", 1});
    }
    document.Store().AddEntries(entries);
    CUtilityView view(&document);
    view.resize(1000, 700);
    view.show();
    view.OnUpdate();
    ReadingGuess::Shared().OpenDictionary();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        DialogService::QueueHandler([&state](QDialog& dialog) {
            QCoreApplication::processEvents(); // shown and painted
            state.PauseTiming();
            dialog.reject();
        });
        view.OnCommand(Cmd::DataFillReadings);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenReadingFillDialogForThousandEntries)->Unit(benchmark::kMillisecond);

} // namespace
