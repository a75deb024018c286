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

// Which records of an image make entries: the terminal's list, or every record that holds anything.
enum class ImageRecords {
    List, // records from 0 up to the first with an empty reading, as the terminal lists them
    All,  // the list, then each record after its end that is not all zero, numbered on after the list
};

// The entries of the image: record k of the list numbered k + 1, and with ImageRecords::All the records after
// the end of the list (an entry without a reading that an upload sent as it was, and the entries after it)
// numbered on from there. The texts lose their control bytes, as from every other reader; nothing else from
// the terminal is checked or repaired.
std::vector<PhoneEntry> DeviceImageEntries(const DeviceImage& image, ImageRecords records = ImageRecords::List);

// How many records after the end of the terminal's list hold anything: what a download of the list leaves out.
std::size_t RecordsAfterList(const DeviceImage& image);

// Replaces every entry of the store with DeviceImageEntries, in one transaction: on an engine error the store
// keeps the entries it had.
void LoadDeviceImage(const DeviceImage& image, CDbPhoneCtrl& store, ImageRecords records = ImageRecords::List);
