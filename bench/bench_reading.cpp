// Speed of the readings guessed from names: 1000 guesses once the dictionary is open (under 20 ms), and
// opening the dictionary (under 100 ms), which happens once, on the first name that needs it.
#include "support/ShiftJis.h"

#include "data/entry/ReadingGuess.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// 1000 names as a phonebook holds them: full names with and without a space, surnames alone, kana names and
// company names, in Shift-JIS.
std::vector<std::string> ThousandNames() {
    const char* surnames[] = {"佐藤", "鈴木", "高橋",   "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤",
                              "吉田", "山田", "佐々木", "山口", "松本", "井上", "木村", "林",   "斎藤", "清水"};
    const char* given[] = {"太郎", "花子",   "一郎", "美咲", "健太",   "陽子",       "翔太",   "さくら", "大輔",
                           "由美", "拓也",   "恵",   "直樹", "あかり", "誠",         "真由美", "浩二",   "ゆうこ",
                           "修",   "亜希子", "商事", "工業", "電機",   "クリニック", "歯科"};
    std::vector<std::string> names;
    for (int i = 0; names.size() < 1000; ++i) {
        const std::string surname = surnames[i % std::size(surnames)];
        const std::string name = given[(i / std::size(surnames)) % std::size(given)];
        switch (i % 4) {
        case 0:
            names.push_back(ShiftJis(surname + " " + name));
            break;
        case 1:
            names.push_back(ShiftJis(surname + name));
            break;
        case 2:
            names.push_back(ShiftJis(surname));
            break;
        default:
            names.push_back(ShiftJis(name));
            break;
        }
    }
    return names;
}

void BM_GuessThousandNames(benchmark::State& state) {
    const std::vector<std::string> names = ThousandNames();
    ReadingGuess guess;
    if (!guess.OpenDictionary()) {
        state.SkipWithError(guess.DictionaryError().c_str());
        return;
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(guess.Guess(name));
        }
    }
}
BENCHMARK(BM_GuessThousandNames)->Unit(benchmark::kMillisecond);

void BM_OpenDictionary(benchmark::State& state) {
    for (auto _ : state) {
        auto guess = std::make_unique<ReadingGuess>();
        if (!guess->OpenDictionary()) {
            state.SkipWithError(guess->DictionaryError().c_str());
            return;
        }
        state.PauseTiming(); // closing it is not part of the figure
        guess.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
