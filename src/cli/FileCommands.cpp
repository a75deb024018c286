#include "cli/FileCommands.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "cli/ScratchStore.h"
#include "data/KanaRows.h"

#include <cstdio>
#include <memory>
#include <ostream>

namespace {

// The terminal's list ends at the first record without a reading, so the entries after an entry without
// one are lost on the terminal. Worth a warning before an upload image is made.
void WarnAboutMissingReadings(CDbPhoneCtrl& store, std::ostream& err) {
    int firstWithout = 0;
    int after = 0;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true, [&](const PhoneEntry& entry) {
        if (firstWithout != 0) {
            ++after;
        } else if (entry.reading.empty()) {
            firstWithout = entry.memoryNumber;
        }
    });
    if (firstWithout != 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", firstWithout);
        err << "phonebook-cli: warning: entry " << number << " has no reading; the terminal's list ends before it, "
            << "so it and the " << after << " entries after it will not show there\n";
    }
}

} // namespace

int RunCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    ScratchStore scratch;
    if (!LoadPhonebookFile(arguments[0], scratch.store(), err)) {
        return kCliFailed;
    }
    const std::size_t count = scratch.store().UsedNumbers().count();
    out << count << (count == 1 ? " entry" : " entries") << "\n";
    return kCliOk;
}

int RunConvert(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
    ScratchStore scratch;
    if (!LoadPhonebookFile(arguments[0], scratch.store(), err) ||
        !SavePhonebookFile(arguments[1], scratch.store(), err)) {
        return kCliFailed;
    }
    return kCliOk;
}

int RunToImage(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
    ScratchStore scratch;
    if (!LoadPhonebookFile(arguments[0], scratch.store(), err)) {
        return kCliFailed;
    }
    auto image = std::make_unique<DeviceImage>(); // all zero bytes, as WriteDeviceImage expects
    if (scratch.store().WriteDeviceImage(*image) != 0) {
        err << "phonebook-cli: the phonebook store could not be read\n";
        return kCliFailed;
    }
    WarnAboutMissingReadings(scratch.store(), err);
    const std::string_view bytes(reinterpret_cast<const char*>(image->data()), image->size());
    return WriteWholeFile(arguments[1], bytes, err) ? kCliOk : kCliFailed;
}

int RunFromImage(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
    auto image = std::make_unique<DeviceImage>();
    if (!ReadImageFile(arguments[0], *image, err)) {
        return kCliFailed;
    }
    ScratchStore scratch;
    LoadDeviceImage(*image, scratch.store());
    return SavePhonebookFile(arguments[1], scratch.store(), err) ? kCliOk : kCliFailed;
}
