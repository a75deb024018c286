// Speed of the phonebook view: filling a list with 1000 rows from the store and sorting it, which must
// stay well inside one frame (16 ms). Runs on Qt's offscreen platform.
#include "app/CMainFrame.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "document/DocumentManager.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 1000 entries with readings spread over the kana rows, numbered against their reading order.
void FillStore(CDbPhoneCtrl& store) {
    for (int n = 1; n <= kMaxEntries; ++n) {
        std::string reading;
        reading += static_cast<char>(0xB1 + (n * 7) % 45); // ｱ to ﾝ and beyond into ﾞ
        reading += static_cast<char>(0xB1 + (n * 13) % 40);
        reading += static_cast<char>(0xA7 + n % 9);
        PhoneEntry entry{n, "Name" + std::to_string(n), reading, "0312345678", "", "", 1 + n % 9};
        store.AddEntry(entry);
    }
}

struct Fixture {
    CUtilityDoc document;
    std::unique_ptr<CUtilityView> view;
    Fixture() {
        document.OnNewDocument();
        FillStore(document.Store());
        view = std::make_unique<CUtilityView>(&document);
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
    }
};

// Refresh of the number list: FillList of 1000 rows, then the view's own sort.
void BM_FillAndSort(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.view->OnUpdate();
    }
    state.counters["rows"] = f.view->NumberList()->Model()->rowCount();
}
BENCHMARK(BM_FillAndSort)->Unit(benchmark::kMillisecond);

// The same refresh with the list's relayout and repaint that follow it on the screen (software painting
// of a 1000 by 700 pixel view on the offscreen platform).
void BM_FillSortAndRepaint(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.view->OnUpdate();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FillSortAndRepaint)->Unit(benchmark::kMillisecond);

// A header click: resorting the 1000 rows in place (no refill) by one of the three sortable columns.
void BM_SortByColumn(benchmark::State& state) {
    Fixture f;
    f.view->OnUpdate();
    PhonebookList* list = f.view->NumberList();
    int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        emit list->columnClicked(column); // flips the direction on every click after the first
    }
}
BENCHMARK(BM_SortByColumn)->Arg(0)->Arg(2)->Arg(6)->Unit(benchmark::kMicrosecond);

// Switching to kana order and back: two fills and sorts.
void BM_SwitchDisplays(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.view->OnCommand(Cmd::KanaOrder);
        f.view->OnCommand(Cmd::NumberOrder);
    }
}
BENCHMARK(BM_SwitchDisplays)->Unit(benchmark::kMillisecond);

// One Ctrl+click while 500 separate rows are selected: the selection changes and the frame updates the state
// of every command (menus, toolbar) from it. The state update counts the selection once, from its ranges.
void BM_SelectionChangeWith500SelectedRows(benchmark::State& state) {
    DocumentManager manager;
    CMainFrame frame(manager, {});
    CUtilityDoc* document = manager.OnFileNew();
    FillStore(document->Store());
    CUtilityView* view = frame.ActiveView();
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    auto toggle = [list](int row) {
        list->selectionModel()->select(list->Model()->index(row, 0),
                                       QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    };
    for (int row = 0; row < kMaxEntries; row += 2) {
        toggle(row);
    }
    for (auto _ : state) {
        toggle(1); // selected, then deselected on the next turn
    }
    state.counters["selected"] = list->SelectedCount();
}
BENCHMARK(BM_SelectionChangeWith500SelectedRows)->Unit(benchmark::kMicrosecond);

// The state update alone, as the frame runs it after each selection change, with 500 separate selected rows.
void BM_CommandStateUpdateWith500SelectedRows(benchmark::State& state) {
    DocumentManager manager;
    CMainFrame frame(manager, {});
    CUtilityDoc* document = manager.OnFileNew();
    FillStore(document->Store());
    CUtilityView* view = frame.ActiveView();
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    for (int row = 0; row < kMaxEntries; row += 2) {
        list->selectionModel()->select(list->Model()->index(row, 0),
                                       QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    }
    for (auto _ : state) {
        frame.UpdateCommandStates();
    }
}
BENCHMARK(BM_CommandStateUpdateWith500SelectedRows)->Unit(benchmark::kMicrosecond);

} // namespace
