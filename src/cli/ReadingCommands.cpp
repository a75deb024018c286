/*
 * Runs the reading and fill-readings subcommands, both guessing kana readings of names with the
 * shared ReadingGuess. reading converts each argument from UTF-8 to Shift-JIS, guesses, and prints
 * one line per argument. fill-readings loads a phonebook, guesses readings only for entries whose
 * reading is empty, replaces those entries in the store with copies carrying the guess, and saves
 * the result. A dictionary that cannot be opened is described once per run through the told flag,
 * which also makes the exit status a failure.
 */
#include "cli/ReadingCommands.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "cli/ScratchStore.h"

#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/ReadingGuess.h"
#include "platform/ShiftJisCodec.h"

#include <optional>
#include <ostream>

namespace {

using Codec = platform::ShiftJisCodec;

// Why a name has no guess, in words, with the name's UTF-8 text where it helps.
std::string Reason(const ReadingGuess::Result& result) {
    // Called only for outcomes other than Guessed; the Guessed case and any value outside the
    // enumerators give an empty string.
    switch (result.outcome) {
    case ReadingGuess::Outcome::NoName:
        return "no name";
    case ReadingGuess::Outcome::Unreadable:
        return "no kana reading for \"" + Codec::ToUtf8(result.unreadable) + "\"";
    case ReadingGuess::Outcome::NoDictionary:
        return "the dictionary to read \"" + Codec::ToUtf8(result.unreadable) + "\" could not be opened";
    case ReadingGuess::Outcome::Guessed:
        break;
    }
    return {};
}

// Says once why the dictionary could not be opened, after the first name it failed.
void TellMissingDictionary(const ReadingGuess& guess, bool& told, std::ostream& err) {
    // told is shared across the whole run, and while DictionaryError is empty nothing is said, so
    // a later failing name can still tell it.
    if (told || guess.DictionaryError().empty()) {
        return;
    }
    told = true;
    err << "phonebook-cli: the IPA dictionary of MeCab could not be opened (install mecab-ipadic-utf8):\n"
        << guess.DictionaryError();
}

} // namespace

int RunReading(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    ReadingGuess& guess = ReadingGuess::Shared();
    bool told = false;
    for (const std::string& text : arguments) {
        const std::optional<std::string> name = Codec::FromUtf8(text);
        ReadingGuess::Result result;
        // A name outside Shift-JIS is not guessed: result stays default-constructed and its
        // reading is still printed, keeping one output line per argument.
        if (name) {
            result = guess.Guess(*name);
        }
        out << Codec::ToUtf8(result.reading) << '\n';
        if (!name) {
            err << "phonebook-cli: " << text << ": not a name the terminal can hold (a character outside Shift-JIS)\n";
        } else if (result.outcome != ReadingGuess::Outcome::Guessed) {
            err << "phonebook-cli: " << text << ": no reading: " << Reason(result) << '\n';
            TellMissingDictionary(guess, told, err);
        }
    }
    // Names without a guess do not fail the command; only a told dictionary failure does, so three
    // arguments with one unreadable name still exit with kCliOk.
    return told ? kCliFailed : kCliOk;
}

int RunFillReadings(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    ScratchStore scratch;
    CDbPhoneCtrl& store = scratch.store();
    if (!LoadPhonebookFile(arguments[0], store, err)) {
        return kCliFailed;
    }
    ReadingGuess& guess = ReadingGuess::Shared();
    bool told = false;
    std::vector<int> numbers;
    std::vector<PhoneEntry> filled;
    std::size_t left = 0;
    // The walk only collects; the store is changed after it, through one DeleteAndAddEntries call.
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true, [&](const PhoneEntry& entry) {
        if (!entry.reading.empty()) {
            return;
        }
        const ReadingGuess::Result result = guess.Guess(entry.name);
        if (result.outcome != ReadingGuess::Outcome::Guessed) {
            ++left;
            err << "phonebook-cli: " << MemoryNumberText(entry.memoryNumber) << " " << Codec::ToUtf8(entry.name)
                << ": no reading: " << Reason(result) << '\n';
            TellMissingDictionary(guess, told, err);
            return;
        }
        // The copy keeps the memory number and every other field, so deleting the old entry and
        // adding this one gives the same entry with the reading set.
        PhoneEntry withReading = entry;
        withReading.reading = result.reading;
        numbers.push_back(entry.memoryNumber);
        filled.push_back(std::move(withReading));
    });
    // When no reading was filled, the store is saved as it was loaded.
    if (!filled.empty() && store.DeleteAndAddEntries(numbers, filled) != 0) {
        err << "phonebook-cli: the phonebook store could not be changed\n";
        return kCliFailed;
    }
    if (!SavePhonebookFile(arguments[1], store, err)) {
        return kCliFailed;
    }
    // left counts only entries with an empty reading that could not be guessed; entries that
    // already held a reading are in neither total.
    out << filled.size() << (filled.size() == 1 ? " reading" : " readings") << " filled, " << left << " left empty\n";
    return kCliOk;
}
