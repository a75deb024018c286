// Speed of phonebook files and the terminal's image with a full phonebook of 1000 entries. Besides the
// times, the program reports how much a load costs next to merely reading the file and splitting its lines
// into fields: the store's part of a load should stay a small multiple of that. A file that is no phonebook
// at all, one line of 16 MiB of commas, must open (and be refused) in memory of a small multiple of its size,
// and so must contact files of 16 MiB made of the smallest cards, rows or cells; hostile contact files of
// 64 MiB must be imported within 4 times their size and 64 MB, or the benchmark fails.
#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/CsvLine.h"
#include "data/entry/LineCursor.h"
#include "data/entry/ReadingGuess.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/DeviceImage.h"
#include "platform/Files.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <string>

// The program's own heap use, counted by the replaced global operator new and delete: the number of
// allocations and the most bytes alive at once. SQLite allocates with malloc and is not counted.
namespace heap {
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> allocations{0};

void Added(std::size_t bytes) {
    ++allocations;
    const std::size_t now = live += bytes;
    std::size_t high = peak.load();
    while (now > high && !peak.compare_exchange_weak(high, now)) {
    }
}
} // namespace heap

// GCC takes the free below, once inlined into a caller of new, for a mismatched pair; it is the pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) {
        throw std::bad_alloc();
    }
    heap::Added(malloc_usable_size(p));
    return p;
}

void operator delete(void* p) noexcept {
    if (p) {
        heap::live -= malloc_usable_size(p);
        std::free(p);
    }
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

#pragma GCC diagnostic pop

namespace {

TempDir& Dir() {
    static TempDir dir;
    return dir;
}

PhoneEntry SampleEntry(int n) {
    // Readings spread over every kana row, names of four full-width characters, some with a comma.
    std::string reading(1, static_cast<char>(0xA6 + n % 56));
    reading += "\xB1\xB2\xB3";
    std::string name = n % 10 == 0 ? "\x8E\x52\x93\x63, \x91\xBE\x98\x59" : "\x8E\x52\x93\x63\x91\xBE\x98\x59";
    return PhoneEntry{n, name, reading, "0312345678", "09011112222", n % 3 ? "" : "#*P", 1 + n % 9};
}

void FillStore(CDbPhoneCtrl& store) {
    for (int n = 1; n <= 1000; ++n) {
        store.AddEntry(SampleEntry(n));
    }
}

// A 1000-entry phonebook file written by SaveCsv; comma or TAB.
const std::string& SampleFile(bool comma) {
    static std::map<bool, std::string> paths;
    auto it = paths.find(comma);
    if (it == paths.end()) {
        CDbPhoneCtrl store(Dir().path());
        FillStore(store);
        std::string bytes;
        store.SaveCsv(bytes, comma);
        std::string path = Dir().path() + (comma ? "/sample.csv" : "/sample.txt");
        if (!platform::WriteFileAtomically(path, bytes).empty()) {
            std::abort();
        }
        it = paths.emplace(comma, path).first;
    }
    return it->second;
}

std::string ReadSample(bool comma) {
    std::string bytes;
    std::string error;
    if (platform::ReadWholeFile(SampleFile(comma), bytes, error) != platform::ReadStatus::Ok) {
        std::abort();
    }
    return bytes;
}

// The floor under a load: read the file and split every line into trimmed fields, nothing more.
void BM_ReadAndSplit(benchmark::State& state) {
    const bool comma = state.range(0) != 0;
    SampleFile(comma);
    FieldList fields;
    for (auto _ : state) {
        std::string bytes = ReadSample(comma);
        LineCursor lines(bytes);
        std::string_view line;
        while (lines.Next(line)) {
            SplitLine(line, fields, comma);
            benchmark::DoNotOptimize(fields.data());
        }
    }
    state.SetLabel(comma ? "comma" : "TAB");
}
BENCHMARK(BM_ReadAndSplit)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Opening a phonebook: read the file and load it into an empty store whose database exists.
void BM_LoadCsv(benchmark::State& state) {
    const bool comma = state.range(0) != 0;
    SampleFile(comma);
    std::unique_ptr<CDbPhoneCtrl> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();
        store = std::make_unique<CDbPhoneCtrl>(Dir().path());
        store->DeleteAllEntries(); // creates the database file and its table
        state.ResumeTiming();
        std::string bytes = ReadSample(comma);
        if (store->LoadCsv(bytes, comma) != 0) {
            state.SkipWithError("the sample was refused");
        }
    }
    state.SetLabel(comma ? "comma" : "TAB");
}
BENCHMARK(BM_LoadCsv)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Opening a file of one line, "0001" and then commas up to 16 MiB: read from disk and loaded into an empty
// store, which refuses it (one non-empty field). Reports the heap's peak during the open next to the file's
// size, and the allocations per open.
void BM_OpenALineOfCommas(benchmark::State& state) {
    constexpr std::size_t kFileBytes = 16u << 20;
    const std::string path = Dir().path() + "/commas.csv";
    if (!std::filesystem::exists(path)) {
        std::string bytes = "0001";
        bytes.resize(kFileBytes, ',');
        if (!platform::WriteFileAtomically(path, bytes).empty()) {
            std::abort();
        }
    }
    std::unique_ptr<CDbPhoneCtrl> store;
    std::size_t peakBytes = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();
        store = std::make_unique<CDbPhoneCtrl>(Dir().path());
        store->EnsureTable();
        const std::size_t liveBefore = heap::live.load();
        heap::peak = liveBefore;
        const std::size_t allocationsBefore = heap::allocations.load();
        state.ResumeTiming();
        std::string bytes;
        std::string error;
        if (platform::ReadWholeFile(path, bytes, error) != platform::ReadStatus::Ok ||
            store->LoadCsv(bytes, true) != StoreResult::TooFewFields) {
            state.SkipWithError("the file was not read and refused as expected");
        }
        state.PauseTiming();
        peakBytes = std::max(peakBytes, heap::peak.load() - liveBefore);
        allocations = heap::allocations.load() - allocationsBefore;
        state.ResumeTiming();
    }
    state.counters["heap_peak_MiB"] = static_cast<double>(peakBytes) / (1u << 20);
    state.counters["heap_peak_per_file_byte"] = static_cast<double>(peakBytes) / kFileBytes;
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_OpenALineOfCommas)->Unit(benchmark::kMillisecond);

void BM_SaveCsv(benchmark::State& state) {
    const bool comma = state.range(0) != 0;
    CDbPhoneCtrl store(Dir().path());
    FillStore(store);
    std::string bytes;
    for (auto _ : state) {
        store.SaveCsv(bytes, comma);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(comma ? "comma" : "TAB");
}
BENCHMARK(BM_SaveCsv)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Saving to disk as the program does: SaveCsv, then the temporary file written, synced and renamed.
void BM_SaveFile(benchmark::State& state) {
    CDbPhoneCtrl store(Dir().path());
    FillStore(store);
    const std::string path = Dir().path() + "/saved.csv";
    std::string bytes;
    for (auto _ : state) {
        store.SaveCsv(bytes, true);
        if (!platform::WriteFileAtomically(path, bytes).empty()) {
            state.SkipWithError("the save failed");
        }
    }
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);

void BM_WriteDeviceImage(benchmark::State& state) {
    CDbPhoneCtrl store(Dir().path());
    FillStore(store);
    auto image = std::make_unique<DeviceImage>();
    for (auto _ : state) {
        image->fill(0);
        store.WriteDeviceImage(*image);
        benchmark::DoNotOptimize(image->data());
    }
}
BENCHMARK(BM_WriteDeviceImage)->Unit(benchmark::kMicrosecond);

// After a download: the store's 1000 entries replaced by the image's 1000.
void BM_LoadDeviceImage(benchmark::State& state) {
    CDbPhoneCtrl store(Dir().path());
    FillStore(store);
    auto image = std::make_unique<DeviceImage>();
    store.WriteDeviceImage(*image);
    for (auto _ : state) {
        LoadDeviceImage(*image, store);
    }
}
BENCHMARK(BM_LoadDeviceImage)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps the fastest CPU seconds per iteration of every benchmark for the ratios: on a
// shared machine the fastest repetition is the one least disturbed by others
// (--benchmark_repetitions=10 steadies the figure).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double perIteration = run.cpu_accumulated_time / static_cast<double>(run.iterations);
                auto [it, added] = seconds.emplace(run.benchmark_name(), perIteration);
                if (!added && perIteration < it->second) {
                    it->second = perIteration;
                }
            }
        }
    }
    std::map<std::string, double> seconds;
};

// Reading contact files of 16 MiB made of the smallest pieces, with the contacts of the kept ones: cards of
// one name and one number (range 0), CSV rows of the same (1), and one CSV row of 16 MiB of commas under a
// header of one name (2). Reports the heap's peak during the read next to the file's size.
void BM_ReadContactFileOfSmallestPieces(benchmark::State& state) {
    constexpr std::size_t kFileBytes = 16u << 20;
    std::string bytes;
    const char* kinds[] = {"vCard cards", "CSV rows", "CSV cells"};
    const auto kind = static_cast<int>(state.range(0));
    if (kind == 2) {
        bytes = "Name\r\na";
        bytes.resize(kFileBytes, ',');
    } else {
        const std::string piece = kind == 0 ? "BEGIN:VCARD\r\nFN:a\r\nTEL:1\r\nEND:VCARD\r\n" : "a,1\r\n";
        bytes = kind == 0 ? "" : "Name,Phone\r\n";
        while (bytes.size() + piece.size() <= kFileBytes) {
            bytes += piece;
        }
    }
    std::size_t peakBytes = 0;
    std::size_t contacts = 0;
    for (auto _ : state) {
        const std::size_t liveBefore = heap::live.load();
        heap::peak = liveBefore;
        {
            const ContactSource source = ContactSource::Read(bytes);
            contacts = source.Contacts().size();
        }
        peakBytes = std::max(peakBytes, heap::peak.load() - liveBefore);
    }
    state.SetLabel(kinds[kind]);
    state.counters["contacts"] = static_cast<double>(contacts);
    state.counters["heap_peak_MiB"] = static_cast<double>(peakBytes) / (1u << 20);
    state.counters["heap_peak_per_file_byte"] = static_cast<double>(peakBytes) / static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadContactFileOfSmallestPieces)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Hostile contact files of up to 64 MiB, each made to cost as much memory as it can: read and an entry proposed
// for every contact, as the import does. The heap at its peak may not pass 4 times the file's size and 64 MB
// (the file itself included, which the caller holds): a benchmark that passes it stops with an error, so the
// test run of every benchmark fails. The dictionary is opened first: its tables are no cost of one file.
enum class Hostile {
    HugeName,             // one card whose name is the whole file (3 MB took 647 MB and 3.3 s)
    HugeShiftJisName,     // the same in half-width katakana, which UTF-8 makes three times longer
    ManyLongFields,       // cards of long half-width fields, each as long as the reader keeps
    ManyParameters,       // one property with millions of parameters
    Utf16Cards,           // cards in UTF-16, decoded whole
    ManyNumbers,          // as many numbers as a card keeps, on every card
    OneCardOfManyLines,   // one card of millions of numbers and lines that are no property
    NamesOfEmoji,         // names of characters Shift-JIS cannot hold, each one named in a warning
    UndefinedBytes,       // names of bytes that Shift-JIS does not define, each one counted
    HugeCell,             // a CSV file of one cell
    ManyColumnsOfNumbers, // 256 columns of numbers no header names, for the inference to look at
    LongKatakanaCells,    // CSV rows of long half-width cells in Shift-JIS
    EveryColumnUsed,      // CSV rows of half-width cells in every column a contact takes, numbers too
    Count
};

std::string HostileFile(Hostile kind, std::size_t size) {
    std::string file;
    const auto repeat = [&file, size](const std::string& piece) {
        while (file.size() + piece.size() <= size) {
            file += piece;
        }
    };
    const std::string katakana(1000, '\xB1'); // ｱ in Shift-JIS
    switch (kind) {
    case Hostile::HugeName:
        file = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:";
        file.append(size - file.size() - 11, 'a');
        file += "\r\nEND:VCARD";
        break;
    case Hostile::HugeShiftJisName:
        file = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=SHIFT_JIS:";
        file.append(size - file.size() - 11, '\xB1');
        file += "\r\nEND:VCARD";
        break;
    case Hostile::ManyLongFields:
        repeat("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=SHIFT_JIS:" + katakana +
               "\r\nN;CHARSET=SHIFT_JIS:" + katakana + ";" + katakana + "\r\nORG;CHARSET=SHIFT_JIS:" + katakana +
               "\r\nSOUND;X-IRMC-N;CHARSET=SHIFT_JIS:" + katakana + ";" + katakana +
               "\r\nTEL:" + std::string(1000, '1') + "\r\nEND:VCARD\r\n");
        break;
    case Hostile::ManyParameters:
        file = "BEGIN:VCARD\r\nTEL";
        while (file.size() + 40 < size) {
            file += ";TYPE=CELL";
        }
        file += ":1\r\nEND:VCARD\r\n";
        break;
    case Hostile::Utf16Cards: {
        std::string card;
        for (char16_t c : std::u16string(u"BEGIN:VCARD\r\nFN:山田\xD800\r\nTEL:1\r\nEND:VCARD\r\n")) {
            card += static_cast<char>(c & 0xFF);
            card += static_cast<char>(c >> 8);
        }
        file = "\xFF\xFE";
        repeat(card);
        break;
    }
    case Hostile::ManyNumbers: {
        std::string card = "BEGIN:VCARD\r\nFN:a\r\n";
        for (std::size_t i = 0; i < kMaxPhonesPerContact; ++i) {
            card += "TEL:0" + std::to_string(312345000 + i) + "\r\n";
        }
        repeat(card + "END:VCARD\r\n");
        break;
    }
    case Hostile::OneCardOfManyLines:
        file = "BEGIN:VCARD\r\nFN:a\r\n";
        repeat("TEL:1\r\nno property\r\nFN:b\r\n");
        break;
    case Hostile::NamesOfEmoji: {
        std::string emoji;
        for (char32_t c = 0x1F600; emoji.size() < 1000; ++c) {
            emoji += {'\xF0', '\x9F', static_cast<char>(0x98 + (c - 0x1F600) / 64), static_cast<char>(0x80 + c % 64)};
        }
        repeat("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + emoji + "\r\nN:" + emoji + ";" + emoji + "\r\nORG:" + emoji +
               "\r\nEND:VCARD\r\n");
        break;
    }
    case Hostile::UndefinedBytes: {
        std::string undefined;
        while (undefined.size() < 1000) {
            undefined += "\x85\x40"; // a lead byte and a second byte of a row code page 932 leaves empty
        }
        repeat("BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=SHIFT_JIS:" + undefined +
               "\r\nN;CHARSET=SHIFT_JIS:" + undefined + "\r\nTEL:1\r\nEND:VCARD\r\n");
        break;
    }
    case Hostile::HugeCell:
        file = "Name,Phone\r\n";
        file.append(size - file.size() - 3, 'a');
        file += ",1\n";
        break;
    case Hostile::ManyColumnsOfNumbers: {
        std::string header = "Name";
        std::string row = "a";
        for (std::size_t column = 1; column < ContactTable::kMaxColumns; ++column) {
            header += ",c" + std::to_string(column);
            row += ",0312345678";
        }
        file = header + "\r\n";
        repeat(row + "\r\n");
        break;
    }
    case Hostile::LongKatakanaCells:
        file = "Name,Yomi,Phone\r\n";
        repeat(katakana + "," + katakana + ",0312345678\r\n");
        break;
    case Hostile::EveryColumnUsed: {
        file = "Name,Family Name,Given Name,Company,Phonetic,Phonetic Last Name,Phonetic First Name,Group";
        std::string row = katakana.substr(0, 300);
        for (int column = 1; column < 8; ++column) {
            row += "," + katakana.substr(0, 300);
        }
        for (std::size_t phone = 0; phone < kMaxPhonesPerContact; ++phone) {
            file += ",Phone";
            row += "," + katakana.substr(0, 60);
        }
        file += "\r\n";
        repeat(row + "\r\n");
        break;
    }
    case Hostile::Count:
        break;
    }
    return file;
}

void BM_ImportHostileContactFile(benchmark::State& state) {
    static const char* const kNames[] = {"a name of the whole file",
                                         "a Shift-JIS name of the whole file",
                                         "cards of long fields",
                                         "a property of millions of parameters",
                                         "UTF-16 cards",
                                         "cards of many numbers",
                                         "a card of millions of lines",
                                         "names of emoji",
                                         "names of undefined bytes",
                                         "a CSV file of one cell",
                                         "256 columns of numbers",
                                         "rows of long Shift-JIS cells",
                                         "every column used"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(Hostile::Count));
    const auto kind = static_cast<Hostile>(state.range(0));
    const std::string bytes = HostileFile(kind, kMaxContactFileBytes);
    ReadingGuess::Shared().OpenDictionary();
    std::size_t peakBytes = 0;
    std::size_t contacts = 0;
    for (auto _ : state) {
        const std::size_t liveBefore = heap::live.load();
        heap::peak = liveBefore;
        {
            const ContactSource source = ContactSource::Read(bytes);
            const std::vector<ContactRow> rows = ProposeEntries(source.Contacts(), {}, ReadingGuess::Shared());
            contacts = rows.size();
        }
        peakBytes = std::max(peakBytes, heap::peak.load() - liveBefore);
    }
    const double limit = 4.0 * static_cast<double>(bytes.size()) + 64e6;
    const double used = static_cast<double>(peakBytes + bytes.size());
    if (used > limit) {
        state.SkipWithError("the import needs more memory than 4 times the file and 64 MB");
    }
    state.SetLabel(kNames[static_cast<std::size_t>(kind)]);
    state.counters["contacts"] = static_cast<double>(contacts);
    state.counters["file_MiB"] = static_cast<double>(bytes.size()) / (1u << 20);
    state.counters["heap_MiB"] = used / (1u << 20);
    state.counters["of_limit"] = used / limit;
}
BENCHMARK(BM_ImportHostileContactFile)
    ->DenseRange(0, static_cast<int>(Hostile::Count) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* arg : {"1", "0"}) {
        auto load = reporter.seconds.find(std::string("BM_LoadCsv/") + arg);
        auto floor = reporter.seconds.find(std::string("BM_ReadAndSplit/") + arg);
        if (load != reporter.seconds.end() && floor != reporter.seconds.end() && floor->second > 0) {
            std::printf("load / read-and-split (%s): %.1f (goal: at most 5)\n", *arg == '1' ? "comma" : "TAB",
                        load->second / floor->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
