// Speed of comparing entries: the duplicates of a full phonebook are found at once.
#include "support/DuplicatesSample.h"

#include "data/compare/DuplicateGroups.h"
#include "data/compare/PersonIndex.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_FindDuplicateGroups1000(benchmark::State& state) {
    const std::vector<PhoneEntry> entries = PhonebookWithDuplicates();
    std::size_t groups = 0;
    for (auto _ : state) {
        groups = FindDuplicateGroups(entries).size();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_FindDuplicateGroups1000)->Unit(benchmark::kMillisecond);

// The contacts import looks up each of 1000 contacts in a phonebook of 1000 entries.
void BM_PersonIndexLookup1000(benchmark::State& state) {
    const std::vector<PhoneEntry> entries = PhonebookWithDuplicates();
    for (auto _ : state) {
        const PersonIndex index(entries);
        int found = 0;
        for (const PhoneEntry& entry : entries) {
            found += index.FindSamePerson(entry) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PersonIndexLookup1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
