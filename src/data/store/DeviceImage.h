#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The terminal's phonebook file "pdata.bin" held in memory: 1000 records of 120 bytes, no header.
inline constexpr std::size_t kImageRecordSize = 120;
inline constexpr std::size_t kImageRecordCount = 1000;
inline constexpr std::size_t kDeviceImageSize = kImageRecordSize * kImageRecordCount; // 120000

using DeviceImage = std::array<std::uint8_t, kDeviceImageSize>;

class CDbPhoneCtrl;
struct PhoneEntry;

// The entries of the image as the terminal lists them: records from 0 up to the first with an empty reading,
// record k numbered k + 1. The texts lose their control bytes, as from every other reader; nothing else from the
// terminal is checked or repaired.
std::vector<PhoneEntry> DeviceImageEntries(const DeviceImage& image);

// Replaces every entry of the store with DeviceImageEntries, in one transaction: on an engine error the store
// keeps the entries it had.
void LoadDeviceImage(const DeviceImage& image, CDbPhoneCtrl& store);
