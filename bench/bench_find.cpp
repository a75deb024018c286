// Speed of the find bar: one search step, as one keystroke in the bar or one F3 runs it, over a phonebook of
// 1000 entries must stay under 1 ms. In kana order a match on another tab also selects that tab, which
// refills the kana list; that switch is measured on its own. Runs on Qt's offscreen platform.
#include "support/ShiftJis.h"

#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/FindBar.h"
#include "ui/FindPattern.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/ViewFindCommands.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabBar>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// 1000 entries with kanji names, readings spread over the kana rows and distinct phone numbers. Two have
// names of their own: entry 500 最初 (ｻｲｼｮ, on the さ tab) and entry 1000 最後 (ﾜﾀﾞ, the only reading on the
// わ tab).
void FillStore(CDbPhoneCtrl& store) {
    const std::string name = ShiftJis("山田");
    for (int n = 1; n <= kMaxEntries; ++n) {
        std::string reading;
        reading += static_cast<char>(0xB1 + (n * 7) % 43); // ｱ to ﾛ
        reading += static_cast<char>(0xB1 + (n * 13) % 40);
        reading += static_cast<char>(0xA7 + n % 9);
        char phone[32];
        std::snprintf(phone, sizeof phone, "03%08d", (n * 7919) % 100000000);
        PhoneEntry entry{n, name + std::to_string(n), reading, phone, n % 3 ? "" : "09011112222", "", 1 + n % 9};
        if (n == 500) {
            entry.name = ShiftJis("最初");
            entry.reading = ShiftJis("ｻｲｼｮ");
        } else if (n == kMaxEntries) {
            entry.name = ShiftJis("最後");
            entry.reading = ShiftJis("ﾜﾀﾞ");
        }
        store.AddEntry(entry);
    }
}

struct Fixture {
    CUtilityDoc document;
    std::unique_ptr<CUtilityView> view;
    explicit Fixture(bool kanaOrder) {
        document.OnNewDocument();
        FillStore(document.Store());
        view = std::make_unique<CUtilityView>(&document);
        view->resize(1000, 700);
        view->show();
        view->OnUpdate();
        if (kanaOrder) {
            view->OnCommand(Cmd::KanaOrder);
        }
        view->OnCommand(Cmd::EditFind);
        QCoreApplication::processEvents();
    }
    ViewFindCommands& Find() { return view->FindCommands(); }
    void SetText(const char* utf8) { view->GetFindBar()->Field()->setText(QString::fromUtf8(utf8)); }
};

// Number order, F3 with one matching row: every step passes the other 999 rows and comes round to it again.
void BM_FindNext_NumberOrder_OneMatch(benchmark::State& state) {
    Fixture f(false);
    f.SetText("最後");
    f.Find().Find(ViewFindCommands::Direction::Forward, true);
    for (auto _ : state) {
        f.Find().Find(ViewFindCommands::Direction::Forward, false);
    }
    state.counters["rows"] = f.view->NumberList()->Model()->rowCount();
}
BENCHMARK(BM_FindNext_NumberOrder_OneMatch)->Unit(benchmark::kMicrosecond);

// Number order, a keystroke that finds nothing: the whole list, then the field and the status bar say so.
// The text is a reading in hiragana, converted on every step as typing converts it.
void BM_Keystroke_NumberOrder_NoMatch(benchmark::State& state) {
    Fixture f(false);
    f.SetText("ぬぬぬぬ");
    for (auto _ : state) {
        f.Find().Find(ViewFindCommands::Direction::Forward, true);
    }
}
BENCHMARK(BM_Keystroke_NumberOrder_NoMatch)->Unit(benchmark::kMicrosecond);

// Kana order, a keystroke whose match is on another tab: where the match is (the current tab's rows, then
// which tabs hold a match, read from the store), without the switch.
void BM_Keystroke_KanaOrder_LocateOnAnotherTab(benchmark::State& state) {
    Fixture f(true);
    const FindPattern pattern(QString::fromUtf8("わだ"));
    ViewFindCommands::Match match;
    for (auto _ : state) {
        match = f.Find().Locate(pattern, ViewFindCommands::Direction::Forward, true);
        benchmark::DoNotOptimize(match);
    }
    state.counters["tab"] = match.tab;
}
BENCHMARK(BM_Keystroke_KanaOrder_LocateOnAnotherTab)->Unit(benchmark::kMicrosecond);

// Kana order, such a keystroke right after the lists changed (here a refresh), before the program was idle:
// the copy of the store's rows is read again first. With the program idle in between it is read then, and
// the keystroke costs what BM_Keystroke_KanaOrder_LocateOnAnotherTab does.
void BM_Keystroke_KanaOrder_LocateAfterAChange(benchmark::State& state) {
    Fixture f(true);
    const FindPattern pattern(QString::fromUtf8("わだ"));
    for (auto _ : state) {
        state.PauseTiming();
        f.view->OnUpdate();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.Find().Locate(pattern, ViewFindCommands::Direction::Forward, true));
    }
}
BENCHMARK(BM_Keystroke_KanaOrder_LocateAfterAChange)->Unit(benchmark::kMicrosecond);

// Kana order: the tab switch of such a match on its own (the kana list refilled with the さ tab's rows and
// sorted, its first matching row found).
void BM_TabSwitchToMatch(benchmark::State& state) {
    Fixture f(true);
    const FindPattern pattern(QString::fromUtf8("最初"));
    for (auto _ : state) {
        ViewFindCommands::Match match;
        match.found = true;
        match.tab = 2;
        f.Find().SelectTabOf(match, pattern, ViewFindCommands::Direction::Forward);
        benchmark::DoNotOptimize(match);
    }
    state.counters["rows"] = f.view->KanaList()->Model()->rowCount();
}
BENCHMARK(BM_TabSwitchToMatch)->Unit(benchmark::kMicrosecond);

// Kana order, F3 going back and forth between the two entries called 最…, on the さ and わ tabs: the whole
// step, tab switch included.
void BM_FindNext_KanaOrder_WithTabSwitch(benchmark::State& state) {
    Fixture f(true);
    f.SetText("最");
    f.Find().Find(ViewFindCommands::Direction::Forward, true);
    for (auto _ : state) {
        f.Find().Find(ViewFindCommands::Direction::Forward, false);
    }
}
BENCHMARK(BM_FindNext_KanaOrder_WithTabSwitch)->Unit(benchmark::kMicrosecond);

// Kana order, a keystroke that finds nothing: the current tab, the store, and the current tab again.
void BM_Keystroke_KanaOrder_NoMatch(benchmark::State& state) {
    Fixture f(true);
    f.SetText("ぬぬぬぬ");
    for (auto _ : state) {
        f.Find().Find(ViewFindCommands::Direction::Forward, true);
    }
}
BENCHMARK(BM_Keystroke_KanaOrder_NoMatch)->Unit(benchmark::kMicrosecond);

} // namespace
