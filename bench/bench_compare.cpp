// Speed of comparing entries: the duplicates of a full phonebook are found at once.
#include "data/compare/DuplicateGroups.h"
#include "data/compare/PersonIndex.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 1000 entries of 800 people: 200 of them come twice, spelt the other way (a space in the name, half-width
// katakana, +81), and every three people share a landline. Every field is as long as the terminal allows.
std::vector<PhoneEntry> Phonebook() {
    std::vector<PhoneEntry> entries;
    for (int n = 0; n < 1000; ++n) {
        const int person = n % 800;
        const bool again = n >= 800;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", person);
        PhoneEntry entry;
        entry.memoryNumber = n + 1;
        if (person % 2 == 0) {
            // 佐藤花子 or 佐藤 花子, and the person's number
            entry.name = again ? "\x8D\xB2\x93\xA1 \x89\xD4\x8E\x71" : "\x8D\xB2\x93\xA1\x89\xD4\x8E\x71";
            entry.name += digits;
        } else {
            // ｻﾄｳ ﾀﾛｳ in half-width, or ｻﾄｳﾀﾛｳ
            entry.name = again ? "\xBB\xC4\xB3\xC0\xDB\xB3" : "\xBB\xC4\xB3 \xC0\xDB\xB3";
            entry.name += digits;
        }
        entry.reading = std::string("\xBB\xC4\xB3 \xCA\xC5\xBA ") + digits;
        entry.phone1 = (again ? "+8190" : "090") + std::string("1234") + digits;
        std::snprintf(digits, sizeof digits, "%06d", person / 3);
        entry.phone2 = std::string("0312") + digits;
        entry.phone3 = std::string("0120") + digits + "P123#";
        entries.push_back(std::move(entry));
    }
    return entries;
}

void BM_FindDuplicateGroups1000(benchmark::State& state) {
    const std::vector<PhoneEntry> entries = Phonebook();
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
    const std::vector<PhoneEntry> entries = Phonebook();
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
