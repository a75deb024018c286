/*
 * Holds the helpers the subcommands share for moving phonebook files, contact lists and terminal
 * images between disk and a store. Each problem is reported on err and the helper returns false.
 * Reads go through platform::ReadWholeFile with StopSignals::Stopping, so a stop ends a blocked
 * read. Writes go through WriteWholeFile, which refuses once a signal was caught and otherwise
 * replaces the file atomically. LoadPhonebookFile makes the bytes Shift-JIS before the store
 * parses them, and ReadPhonebookEntries does its loading in a scratch store of its own.
 */
#include "cli/CliFiles.h"

#include "cli/ScratchStore.h"
#include "cli/StopSignals.h"

#include "data/entry/CsvLine.h"
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/TerminalListing.h"
#include "platform/Files.h"

#include <algorithm>
#include <ostream>

bool ReadInputFile(const std::string& path, std::string& bytes, std::ostream& err) {
    std::string error;
    if (platform::ReadWholeFile(path, bytes, error, platform::kDefaultReadLimit, StopSignals::Stopping) !=
        platform::ReadStatus::Ok) {
        err << "phonebook-cli: " << error << "\n";
        return false;
    }
    return true;
}

bool LoadPhonebookFile(const std::string& path, CDbPhoneCtrl& store, std::ostream& err) {
    std::string bytes;
    if (!ReadInputFile(path, bytes, err)) {
        return false;
    }
    // The conversion comes before LoadCsv, so the store parses Shift-JIS. What was lost is
    // reported even if the load then fails.
    ReportConversion(path, MakePhonebookShiftJis(bytes), err);
    int line = 0;
    int code = 0;
    try {
        // line receives the line of a refused entry. Bytes that are not in phonebook form throw
        // CsvFormatError instead of returning a code.
        code = store.LoadCsv(bytes, IsCommaSeparatedPath(path), &line);
    } catch (const CsvFormatError& format) {
        err << "phonebook-cli: " << path << ": not a phonebook file: " << format.what() << "\n";
        return false;
    }
    // These two codes mean the store itself could not take entries, not that a line was wrong, so
    // no line number is given.
    if (code == StoreResult::NoDatabase || code == StoreResult::TableCreateFailed) {
        err << "phonebook-cli: " << path << ": the entries could not be stored: " << StoreResult::Describe(code)
            << "\n";
        return false;
    }
    if (code != StoreResult::Ok) {
        err << "phonebook-cli: " << path << ": line " << line << " refused: " << StoreResult::Describe(code)
            << " (code " << code << ")\n";
        // A name not ending in .csv is parsed as TAB-separated, so a comma anywhere in the bytes
        // hints at the wrong separator. The hint appears only after a refusal.
        if (!IsCommaSeparatedPath(path) && bytes.find(',') != std::string::npos) {
            err << "phonebook-cli: note: only a name ending in .csv (lower case) is read as comma-separated\n";
        }
        return false;
    }
    return true;
}

bool ReadPhonebookEntries(const std::string& path, std::vector<PhoneEntry>& entries, std::ostream& err) {
    ScratchStore scratch;
    if (!LoadPhonebookFile(path, scratch.store(), err)) {
        return false;
    }
    // Copies every entry, sorted by memory number, before the scratch store goes away at return.
    scratch.store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                 [&entries](const PhoneEntry& entry) { entries.push_back(entry); });
    return true;
}

void ReportConversion(const std::string& path, const PhonebookEncoding& encoding, std::ostream& err) {
    // Any encoding other than Utf8 is reported as UTF-16.
    const char* name = encoding.from == TextEncoding::Utf8 ? "UTF-8" : "UTF-16";
    for (const LostCharacter& lost : encoding.lost) {
        err << "phonebook-cli: " << path << ": line " << lost.line << ": \"" << lost.character
            << "\" left out: " << name << " read as Shift-JIS, which cannot hold it\n";
    }
    // lost names characters one by one only up to its size, while lostCount counts them all. For
    // example, lostCount 25 with 20 listed adds a line for 5 more.
    if (encoding.lostCount > encoding.lost.size()) {
        err << "phonebook-cli: " << path << ": " << encoding.lostCount - encoding.lost.size()
            << " more characters left out\n";
    }
    if (encoding.badBytes > 0) {
        err << "phonebook-cli: " << path << ": " << encoding.badBytes << " bytes that are not " << name
            << " left out\n";
    }
}

bool SavePhonebookFile(const std::string& path, CDbPhoneCtrl& store, std::ostream& err) {
    std::string bytes;
    // A nonzero code from SaveCsv is described on err and nothing is written.
    if (int code = store.SaveCsv(bytes, IsCommaSeparatedPath(path))) {
        err << "phonebook-cli: cannot save " << path << ": " << StoreResult::Describe(code) << "\n";
        return false;
    }
    return WriteWholeFile(path, bytes, err);
}

bool ReadImageFile(const std::string& path, DeviceImage& image, std::ostream& err) {
    std::string bytes;
    std::string error;
    const platform::ReadStatus status =
        platform::ReadWholeFile(path, bytes, error, kDeviceImageSize, StopSignals::Stopping);
    // Reading is capped at kDeviceImageSize, so an oversized file is recognised by TooLarge rather
    // than by its length.
    if (status == platform::ReadStatus::TooLarge) {
        err << "phonebook-cli: " << path << ": not a terminal phonebook image: larger than its " << kDeviceImageSize
            << " bytes\n";
        return false;
    }
    if (status != platform::ReadStatus::Ok) {
        err << "phonebook-cli: " << error << "\n";
        return false;
    }
    // A shorter file is refused as well. The size check comes before the copy, which writes
    // bytes.size() elements into image.
    if (bytes.size() != kDeviceImageSize) {
        err << "phonebook-cli: " << path << ": not a terminal phonebook image: " << bytes.size()
            << " bytes where an image has " << kDeviceImageSize << "\n";
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::ostream& err) {
    // Checked just before writing, so a command stopped part way leaves any existing file
    // untouched.
    if (StopSignals::Caught()) {
        err << "phonebook-cli: " << path << " was not written\n";
        return false;
    }
    // An empty error string means the write succeeded.
    const std::string error = platform::WriteFileAtomically(path, bytes);
    if (!error.empty()) {
        err << "phonebook-cli: " << error << "\n";
        return false;
    }
    return true;
}

std::size_t EntriesTheTerminalShows(CDbPhoneCtrl& store, std::ostream& err) {
    const TerminalListing listing = CountTerminalListing(store);
    // A firstWithoutReading of 0 means no entry cuts the list short, so no warning is given.
    if (listing.firstWithoutReading != 0) {
        err << "phonebook-cli: warning: entry " << MemoryNumberText(listing.firstWithoutReading)
            << " has no reading; the terminal's list ends before it, "
            << "so " << listing.Hidden() << " of the " << listing.total << " entries will not show there"
            << " (phonebook-cli fill-readings guesses the missing readings)\n";
    }
    return listing.shown;
}
