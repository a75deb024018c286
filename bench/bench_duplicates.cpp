// Speed of 重複の検索 on a full phonebook with 400 groups: the dialog opens at once, and OK's merges are one
// store transaction and one refresh.
#include "support/DuplicatesSample.h"

#include "data/compare/DuplicateGroups.h"
#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "ui/CDuplicatesDialog.h"
#include "ui/CUtilityView.h"
#include "ui/DuplicateGroupsModel.h"

#include <QCoreApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The sample phonebook with its view, shown.
struct Book {
    CUtilityDoc document;
    std::unique_ptr<CUtilityView> view;
    Book() {
        document.OnNewDocument();
        document.Store().AddEntries(PhonebookWithDuplicates());
        view = std::make_unique<CUtilityView>(&document);
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
    }
    std::vector<PhoneEntry> Entries() {
        std::vector<PhoneEntry> entries;
        document.Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                      [&entries](const PhoneEntry& entry) { entries.push_back(entry); });
        return entries;
    }
};

// From the command to the dialog shown and painted: the entries read, the groups found, the tree filled.
void BM_OpenDialogOf400Groups(benchmark::State& state) {
    Book book;
    int groups = 0;
    for (auto _ : state) {
        const std::vector<PhoneEntry> entries = book.Entries();
        CDuplicatesDialog dialog(entries, FindDuplicateGroups(entries), book.view.get());
        dialog.show();
        QCoreApplication::processEvents();
        groups = dialog.Model()->GroupCount();
        benchmark::DoNotOptimize(dialog.Tree()->viewport());
    }
    state.counters["groups"] = groups;
}
BENCHMARK(BM_OpenDialogOf400Groups)->Unit(benchmark::kMillisecond);

// OK with the defaults: the 200 people merged in one transaction, then the view's refresh.
void BM_MergeOf200Groups(benchmark::State& state) {
    Book book;
    const std::vector<PhoneEntry> original = book.Entries();
    const std::vector<PhoneEntry> entries = book.Entries();
    DuplicateGroupsModel model;
    model.SetGroups(entries, FindDuplicateGroups(entries));
    std::vector<int> numbers;
    std::vector<PhoneEntry> merged;
    for (int group = 0; group < model.GroupCount(); ++group) {
        if (model.Set(group).merge) {
            for (const PhoneEntry& entry : model.Set(group).entries) {
                numbers.push_back(entry.memoryNumber);
            }
            merged.push_back(model.Set(group).merged.entry);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        book.document.Store().ReplaceAllEntries(original);
        state.ResumeTiming();
        if (book.document.Store().DeleteAndAddEntries(numbers, merged) != 0) {
            state.SkipWithError("the store could not be changed");
        }
        book.view->OnUpdate();
    }
    state.counters["merged"] = static_cast<double>(merged.size());
}
BENCHMARK(BM_MergeOf200Groups)->Unit(benchmark::kMillisecond);

} // namespace
