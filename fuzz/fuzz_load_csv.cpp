// The phonebook file reader on any bytes: the first byte chooses comma or TAB, the rest is the file. Besides
// not crashing, an accepted file must survive saving: what the store saved always opens again, and a
// second save of it gives the same bytes as the first (after one save every text is in its written form).
#include "FuzzStore.h"

#include "data/entry/StoreResult.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string SaveAndReload(CDbPhoneCtrl& store, bool comma) {
    std::string saved;
    if (store.SaveCsv(saved, comma) != StoreResult::Ok) {
        std::abort();
    }
    store.DeleteAllEntries();
    if (store.LoadCsv(saved, comma) != StoreResult::Ok) {
        std::abort(); // a file the program wrote was refused
    }
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool comma = (data[0] & 1) != 0;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    CDbPhoneCtrl& store = FuzzStore();
    store.DeleteAllEntries();
    int rc = 0;
    try {
        rc = store.LoadCsv(file, comma);
    } catch (const CsvFormatError&) {
        return 0;
    }
    if (rc == StoreResult::Ok) {
        SaveAndReload(store, comma);
        const std::string second = SaveAndReload(store, comma);
        std::string third;
        store.SaveCsv(third, comma);
        if (third != second) {
            std::abort();
        }
    }
    return 0;
}
