// The terminal's image on any bytes (short inputs are the first records of an image padded with zero
// bytes). Nothing may be read or written outside the image, and after one round through the store the
// image is at a fixed point: loading and writing it again gives the same bytes, up to the first record
// without a reading, where the terminal's list ends. (A reading of control bytes alone marks an entry
// that comes into the store without a reading; the image written from it ends its list there.) Read with the
// records after the end of the list, every record that holds anything is an entry, numbered on in order.
#include "FuzzStore.h"

#include "data/store/DeviceImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kReadingOffset = 4; // the first byte of a record's reading

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = std::make_unique<DeviceImage>();
    std::copy_n(data, std::min(size, kDeviceImageSize), image->begin());
    // Every record that holds anything: the list, then those after it, numbered on from the list's end.
    const std::vector<PhoneEntry> all = DeviceImageEntries(*image, ImageRecords::All);
    const std::size_t inList = DeviceImageEntries(*image).size();
    if (all.size() != inList + RecordsAfterList(*image) || all.size() > kImageRecordCount) {
        std::abort();
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].memoryNumber != static_cast<int>(i + 1)) {
            std::abort();
        }
    }
    CDbPhoneCtrl& store = FuzzStore();
    LoadDeviceImage(*image, store);

    auto written = std::make_unique<DeviceImage>();
    if (store.WriteDeviceImage(*written) != 0) {
        std::abort();
    }
    LoadDeviceImage(*written, store);
    auto rewritten = std::make_unique<DeviceImage>();
    store.WriteDeviceImage(*rewritten);
    auto listed = std::make_unique<DeviceImage>(*written);
    for (std::size_t k = 0; k < kImageRecordCount; ++k) {
        std::uint8_t* record = listed->data() + k * kImageRecordSize;
        if (record[kReadingOffset] == 0) {
            std::fill(record, listed->data() + kDeviceImageSize, std::uint8_t{0});
            break;
        }
    }
    if (*rewritten != *listed) {
        std::abort();
    }
    return 0;
}
