// Paste on any clipboard text: the first byte says whether the rest is this program's Shift-JIS bytes or
// another program's UTF-8 text, and how full the phonebook is before the paste. Besides not crashing, the
// store must hold only entries that CheckFields accepts unchanged, each under its own number from 1 to
// 1000, and paste must report no more numbers than it added.
#include "FuzzStore.h"

#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/files/ClipboardText.h"

#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// 0 to 126 entries, or nearly and wholly full phonebooks, where the limit is met.
int PrefilledEntries(std::uint8_t choice) {
    const int n = choice >> 1;
    return n < 120 ? n : kMaxEntries - (127 - n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CDbPhoneCtrl& store = FuzzStore();
    store.DeleteAllEntries();
    std::vector<PhoneEntry> prefill;
    for (int n = 1; n <= PrefilledEntries(data[0]); ++n) {
        prefill.push_back(PhoneEntry{n * 7 % kMaxEntries + 1, "old", "\xB1", "1", "", "", 1});
    }
    store.AddEntries(prefill);
    const std::size_t before = store.UsedNumbers().count();

    const auto lines =
        (data[0] & 1) != 0 ? ClipboardText::LinesOfPhonebookBytes(text) : ClipboardText::LinesOfPlainText(text);
    const ClipboardText::PasteResult result = ClipboardText::PasteIntoStore(store, lines);

    std::bitset<kMaxEntries> seen;
    std::size_t rows = 0;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true, [&](const PhoneEntry& entry) {
        ++rows;
        if (entry.memoryNumber < 1 || entry.memoryNumber > kMaxEntries ||
            seen.test(static_cast<std::size_t>(entry.memoryNumber - 1))) {
            std::abort(); // a number outside the phonebook or used twice
        }
        seen.set(static_cast<std::size_t>(entry.memoryNumber - 1));
        const FieldList stored = FieldsFromEntry(entry);
        FieldList checked = stored;
        if (CheckFieldList(checked, nullptr) != StoreResult::Ok || checked != stored) {
            std::abort(); // an entry that CheckFields would refuse or repair
        }
    });
    if (seen != store.UsedNumbers() || rows != store.UsedNumbers().count() ||
        result.pastedNumbers.size() != rows - before || (!result.accepted && rows != before)) {
        std::abort();
    }
    return 0;
}
