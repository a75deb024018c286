/*
 * Runs the check, convert, to-image and from-image subcommands, each loading its input into a
 * ScratchStore and either reporting on it or writing it out in another form. Phonebook files go
 * through LoadPhonebookFile and SavePhonebookFile; device images are made with the store's
 * WriteDeviceImage and read back with LoadDeviceImage.
 */
#include "cli/FileCommands.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "cli/ScratchStore.h"
#include "cli/StopSignals.h"

#include <memory>
#include <ostream>

int RunCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    ScratchStore scratch;
    if (!LoadPhonebookFile(arguments[0], scratch.store(), err)) {
        return kCliFailed;
    }
    // A stop signal caught by now makes check fail even though the file was read, and no count is
    // printed.
    if (StopSignals::Caught()) {
        return kCliFailed;
    }
    const std::size_t count = scratch.store().UsedNumbers().count();
    // Singular only for exactly one: 0 entries, 1 entry, 2 entries.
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
    EntriesTheTerminalShows(scratch.store(), err); // warns when the terminal's list will end early
    // The image goes to the file byte for byte as it is held in memory, with no conversion.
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
