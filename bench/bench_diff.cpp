// Speed of comparing two phonebooks (the upload's preview, phonebook-cli diff): two full phonebooks of the
// terminal compared at once.
#include "data/compare/PhonebookDiff.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 1000 entries with long fields: 佐藤花子 or ｻﾄｳ ﾀﾛｳ and a serial number from first on, a reading, three numbers of
// 23 bytes, the first with the given prefix.
std::vector<PhoneEntry> Phonebook(int first, const char* prefix = "090") {
    std::vector<PhoneEntry> entries;
    for (int n = first; n < first + 1000; ++n) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", n);
        PhoneEntry entry;
        entry.memoryNumber = n - first + 1;
        entry.name =
            (n % 2 == 0 ? "\x8D\xB2\x93\xA1\x89\xD4\x8E\x71" : "\xBB\xC4\xB3 \xC0\xDB\xB3") + std::string(digits);
        entry.reading = std::string("\xBB\xC4\xB3 \xCA\xC5\xBA ") + digits;
        entry.phone1 = prefix + std::string("-1234-5678-") + digits + "P1234";
        entry.phone2 = std::string("03-1234-5678-") + digits + "P12345";
        entry.phone3 = std::string("0120-123-456-") + digits + "P1234#";
        entry.group = n % 9 + 1;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void Compare(benchmark::State& state, const std::vector<PhoneEntry>& before, const std::vector<PhoneEntry>& after) {
    std::size_t changes = 0;
    for (auto _ : state) {
        const PhonebookDiff diff(before, after);
        changes = diff.Removed().size() + diff.Added().size() + diff.Changed().size();
        benchmark::DoNotOptimize(changes);
    }
    state.counters["changes"] = static_cast<double>(changes);
}

// The usual upload: the terminal's 1000 entries, of which the phonebook edited 50, dropped 25 and replaced them
// with 25 others, in another order.
void BM_Diff1000Edited(benchmark::State& state) {
    const std::vector<PhoneEntry> before = Phonebook(0);
    std::vector<PhoneEntry> after = before;
    for (std::size_t i = 0; i < 50; ++i) {
        after[i * 20].phone3 = "0120-999-999";
    }
    const std::vector<PhoneEntry> others = Phonebook(5000);
    std::copy(others.begin(), others.begin() + 25, after.end() - 25);
    std::reverse(after.begin(), after.end());
    Compare(state, before, after);
}
BENCHMARK(BM_Diff1000Edited)->Unit(benchmark::kMillisecond);

// Every entry changed (a new area code in every first number): each pair is found by its name.
void BM_Diff1000AllChanged(benchmark::State& state) {
    Compare(state, Phonebook(0), Phonebook(0, "080"));
}
BENCHMARK(BM_Diff1000AllChanged)->Unit(benchmark::kMillisecond);

// Two phonebooks with nothing in common: every lookup of every pass comes back empty.
void BM_Diff1000NothingShared(benchmark::State& state) {
    Compare(state, Phonebook(0), Phonebook(5000, "080"));
}
BENCHMARK(BM_Diff1000NothingShared)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
