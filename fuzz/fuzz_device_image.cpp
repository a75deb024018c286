// The terminal's image on any bytes (short inputs are the first records of an image padded with zero
// bytes). Nothing may be read or written outside the image, and after one round through the store the
// image is at a fixed point: loading and writing it again gives the same bytes.
#include "FuzzStore.h"

#include "data/DeviceImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = std::make_unique<DeviceImage>();
    std::copy_n(data, std::min(size, kDeviceImageSize), image->begin());
    CDbPhoneCtrl& store = FuzzStore();
    LoadDeviceImage(*image, store);

    auto written = std::make_unique<DeviceImage>();
    if (store.WriteDeviceImage(*written) != 0) {
        std::abort();
    }
    LoadDeviceImage(*written, store);
    auto rewritten = std::make_unique<DeviceImage>();
    store.WriteDeviceImage(*rewritten);
    if (*rewritten != *written) {
        std::abort();
    }
    return 0;
}
