// Speed of the phonebook core: a full phonebook must feel instant.
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/ListTarget.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Counts the rows FillList hands over and discards them, so the timing covers the store's fill
// without any widget; it answers that it has a window, as a shown list would.
class NullList : public ListTarget {
public:
    bool HasWindow() const override { return true; }
    void BeginFill() override { rows = 0; }
    void AppendRow(RowTexts&& row) override {
        benchmark::DoNotOptimize(row);
        ++rows;
    }
    void EndFill() override {}
    int rows = 0;
};

// The reading's first byte is 0xA6 + n % 56, so it cycles over 56 values (n = 1 gives 0xA7), and
// the group runs 1 to 9 (n = 9 gives 1).
PhoneEntry SampleEntry(int n) {
    // Readings spread over every kana row, names of four full-width characters.
    std::string reading(1, static_cast<char>(0xA6 + n % 56));
    reading += "\xB1\xB2\xB3";
    return PhoneEntry{n, "\x8E\x52\x93\x63\x91\xBE\x98\x59", reading, "0312345678", "09011112222", "", 1 + n % 9};
}

void FillStore(CDbPhoneCtrl& store) {
    for (int n = 1; n <= 1000; ++n) {
        store.AddEntry(SampleEntry(n));
    }
}

void BM_Add1000Entries(benchmark::State& state) {
    TempDir dir;
    for (auto _ : state) {
        // Building and destroying the store is paused, so only the 1000 AddEntry calls are timed,
        // each pass on a store that starts empty.
        state.PauseTiming();
        auto store = std::make_unique<CDbPhoneCtrl>(dir.path());
        state.ResumeTiming();
        FillStore(*store);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Add1000Entries)->Unit(benchmark::kMillisecond);

void BM_FillList1000(benchmark::State& state) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    FillStore(store);
    NullList list;
    // range(0) picks the sort column and any nonzero range(1) sorts ascending: Args({2, 0}) gives
    // column 2 descending, labelled "column 2 desc".
    const int column = static_cast<int>(state.range(0));
    const bool ascending = state.range(1) != 0;
    for (auto _ : state) {
        store.FillList(&list, ListIndex::All, column, ascending);
    }
    state.SetLabel(std::string("column ") + std::to_string(column) + (ascending ? " asc" : " desc"));
}
BENCHMARK(BM_FillList1000)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({6, 1})
    ->Args({6, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_FillKanaRow(benchmark::State& state) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    FillStore(store);
    NullList list;
    for (auto _ : state) {
        // Fills with list index 1 instead of ListIndex::All, sorted on column 2 ascending.
        store.FillList(&list, 1, 2, true);
    }
}
BENCHMARK(BM_FillKanaRow)->Unit(benchmark::kMicrosecond);

void BM_DeleteAll1000(benchmark::State& state) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    for (auto _ : state) {
        // The refill is paused, so each pass times only the deletion of 1000 entries.
        state.PauseTiming();
        FillStore(store);
        state.ResumeTiming();
        store.DeleteAllEntries();
    }
}
BENCHMARK(BM_DeleteAll1000)->Unit(benchmark::kMicrosecond);

void BM_CheckFieldsTypicalLine(benchmark::State& state) {
    const FieldList line = {
        "0005", "\x8E\x52\x93\x63\x91\xBE\x98\x59", "\xD4\xCF\xC0\xDE\xC0\xDB\xB3", "03-1234-5678", "090-1111-2222", "",
        "2"};
    for (auto _ : state) {
        // A fresh copy each pass, so every check starts from the same line.
        FieldList fields = line;
        benchmark::DoNotOptimize(CheckFieldList(fields, [](int) { return false; }));
    }
}
BENCHMARK(BM_CheckFieldsTypicalLine);

} // namespace

BENCHMARK_MAIN();
