// The terminal's phonebook image: WriteDeviceImage (store to image, for an upload) and LoadDeviceImage
// (image to store, after a download).
#include "data/store/DeviceImage.h"

#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// One text field of a record: its offset and width; a zero byte follows the field.
struct TextField {
    std::size_t offset;
    std::size_t width;
};

constexpr TextField kReading{4, 16};
constexpr TextField kName{21, 16};
constexpr TextField kPhone1{38, 24};
constexpr TextField kPhone2{63, 24};
constexpr TextField kPhone3{88, 24};
constexpr std::size_t kInUseOffset = 0;
constexpr std::size_t kGroupOffset = 116;

// The text cut at the field's width in bytes (even inside a double-byte character, as the terminal
// holds it), then zero bytes up to and including the terminating byte.
void PutText(std::uint8_t* record, TextField field, const std::string& text) {
    const std::size_t length = std::min(text.size(), field.width);
    std::memcpy(record + field.offset, text.data(), length);
    std::memset(record + field.offset + length, 0, field.width + 1 - length);
}

// The bytes up to the first zero, looking at no more than the field and its terminating byte: a terminal
// that filled the terminating byte too gives a text one byte longer than the field.
std::string TakeText(const std::uint8_t* record, TextField field) {
    const char* begin = reinterpret_cast<const char*>(record + field.offset);
    const std::string_view bytes(begin, field.width + 1);
    return std::string(bytes.substr(0, bytes.find('\0')));
}

// The reading marks an entry: the terminal's list is the records before the first without one.
std::size_t ListLength(const DeviceImage& image) {
    std::size_t k = 0;
    while (k < kImageRecordCount && !TakeText(image.data() + k * kImageRecordSize, kReading).empty()) {
        ++k;
    }
    return k;
}

bool IsEmptyRecord(const std::uint8_t* record) {
    return std::all_of(record, record + kImageRecordSize, [](std::uint8_t b) { return b == 0; });
}

} // namespace

int CDbPhoneCtrl::WriteDeviceImage(DeviceImage& image) {
    std::size_t k = 0;
    return ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true, [&](const PhoneEntry& entry) {
        if (k == kImageRecordCount) {
            return; // the image has 1000 records; a store never holds more entries than that
        }
        std::uint8_t* record = image.data() + k * kImageRecordSize;
        record[kInUseOffset] = 1;
        PutText(record, kReading, entry.reading);
        PutText(record, kName, entry.name);
        PutText(record, kPhone1, entry.phone1);
        PutText(record, kPhone2, entry.phone2);
        PutText(record, kPhone3, entry.phone3);
        // The low eight bits of group - 1, computed without signed overflow whatever the store holds.
        record[kGroupOffset] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(entry.group) - 1u);
        ++k;
    });
}

std::vector<PhoneEntry> DeviceImageEntries(const DeviceImage& image, ImageRecords records) {
    std::vector<PhoneEntry> entries;
    entries.reserve(kImageRecordCount);
    const std::size_t listed = ListLength(image);
    for (std::size_t k = 0; k < kImageRecordCount; ++k) {
        const std::uint8_t* record = image.data() + k * kImageRecordSize;
        if (k >= listed) {
            if (records == ImageRecords::List) {
                break;
            }
            if (IsEmptyRecord(record)) {
                continue;
            }
        }
        PhoneEntry entry;
        entry.memoryNumber = static_cast<std::int32_t>(entries.size() + 1);
        entry.reading = TakeText(record, kReading);
        entry.name = TakeText(record, kName);
        entry.phone1 = TakeText(record, kPhone1);
        entry.phone2 = TakeText(record, kPhone2);
        entry.phone3 = TakeText(record, kPhone3);
        entry.group = record[kGroupOffset] + 1;
        // As from every other reader: a control byte would end or split the line of a saved file.
        for (std::string* text : {&entry.name, &entry.reading, &entry.phone1, &entry.phone2, &entry.phone3}) {
            RemoveControlBytes(*text);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::size_t RecordsAfterList(const DeviceImage& image) {
    std::size_t count = 0;
    for (std::size_t k = ListLength(image); k < kImageRecordCount; ++k) {
        count += IsEmptyRecord(image.data() + k * kImageRecordSize) ? 0 : 1;
    }
    return count;
}

void LoadDeviceImage(const DeviceImage& image, CDbPhoneCtrl& store, ImageRecords records) {
    // In record order, as adding them one by one would; the old entries stay should the new ones not fit.
    store.ReplaceAllEntries(DeviceImageEntries(image, records));
}
