/*
 * Handles import and export between phonebook files and contact formats. RunContactImport hands a
 * URL to the CardDAV import. Otherwise it parses --into and two paths, loads BOOK into a scratch
 * store if given, reads the contacts file and passes it to AddContactsAndSave. That function
 * proposes entries, adds the rows checked by default, reports each warning by card or line on err,
 * saves OUT and prints a one-line summary. RunContactExport picks vCard 3.0, vCard 2.1 or
 * spreadsheet CSV from OUT's name and --vcard, then writes BOOK's entries.
 */
#include "cli/ContactCommands.h"

#include "cli/AddressBookImport.h"
#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "cli/ScratchStore.h"
#include "data/contacts/ContactExport.h"
#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/ReadingGuess.h"
#include "data/entry/StoreResult.h"

#include <optional>
#include <ostream>
#include <set>

namespace {

// No escaping: quotes inside the text are shown as they are.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A warning of the row in plain words.
std::string WarningText(const ContactRow& row, const ContactWarning& warning) {
    const std::string& detail = warning.detail;
    // Each kind gets its own sentence. detail usually carries the text as the file had it and
    // converted the changed form; only NumberAdded reads the row itself.
    switch (warning.kind) {
    case ContactWarning::Kind::NameCharsRemoved:
        return "characters Shift-JIS cannot hold removed from the name: " + detail;
    case ContactWarning::Kind::NameCharsReplaced:
        return "characters Shift-JIS cannot hold replaced in the name: " + detail;
    case ContactWarning::Kind::NameCut:
        return "name cut to 16 bytes (it was " + Quoted(detail) + ")";
    case ContactWarning::Kind::ReadingNotKana:
        return "the file's reading " + Quoted(detail) + " is not kana and was not used";
    case ContactWarning::Kind::ReadingCut:
        return "reading cut to 16 bytes (it was " + Quoted(detail) + ")";
    case ContactWarning::Kind::NoReading:
        // An empty detail means the contact had no name at all.
        return detail.empty() ? "no reading: no name to guess it from"
                              : "no reading: no kana reading for " + Quoted(detail);
    case ContactWarning::Kind::NoDictionary:
        return "no reading: the dictionary to guess it could not be opened (install mecab-ipadic-utf8)";
    case ContactWarning::Kind::NumberNotDialable:
        return "number " + Quoted(detail) + " dropped: it holds characters the terminal cannot dial";
    case ContactWarning::Kind::NumberForeign:
        return "number " + Quoted(detail) + " of another country written as dialled from Japan: " + warning.converted;
    case ContactWarning::Kind::NumberExtension:
        return "number " + Quoted(detail) + ": extension " + warning.converted + " left out";
    case ContactWarning::Kind::LeadingZero:
        return "number " + Quoted(detail) + " had lost its leading 0: " + warning.converted;
    case ContactWarning::Kind::NumberTooLong:
        return "number " + Quoted(detail) + " dropped: longer than 24 characters";
    case ContactWarning::Kind::NumberBeyondThree:
        return "number " + Quoted(detail) + " dropped: an entry holds three numbers";
    case ContactWarning::Kind::GroupOutOfRange:
        return "group " + Quoted(detail) + " is not 1 to 9: group 1";
    case ContactWarning::Kind::BadBytes:
        return "bytes of " + detail + " that its charset does not define were left out";
    case ContactWarning::Kind::UnknownCharset:
        return "not read, its charset is unknown: " + detail;
    case ContactWarning::Kind::UnreadableLine:
        return "line not read: " + Quoted(detail);
    case ContactWarning::Kind::TooManyPhones:
        return detail + " more numbers not read";
    case ContactWarning::Kind::NoNameNoNumber:
        return "passed over: neither a name nor a number";
    case ContactWarning::Kind::Listed:
        return "not added: the same person as entry " + detail + ", which has its numbers";
    case ContactWarning::Kind::NumberAdded: {
        std::string numbers;
        // Joins the row's newNumbers with ", "; for example, numbers A and B give "A, B".
        for (const std::string& number : row.newNumbers) {
            numbers += (numbers.empty() ? "" : ", ") + number;
        }
        return "added to entry " + detail + ", the same person: " + numbers;
    }
    case ContactWarning::Kind::CharsetGuessed:
        return "no charset named: read as " + detail + ", a guess";
    case ContactWarning::Kind::NoName:
        return "not added: no name";
    case ContactWarning::Kind::NoNumber:
        return "not added: no number";
    }
    // Reached only for a kind value outside the cases above, giving an empty text.
    return {};
}

// The fields of a vCard file that no entry holds, in one line: "left out: 12 e-mail addresses, 3 photos".
void ReportLeftOut(const std::string& path, const LeftOutCounts& counts, std::ostream& err) {
    // kNames follows LeftOutField's order, so counts[kind] is named by kNames[kind]. The
    // static_assert stops the build if the enum's count differs from the number of names.
    static constexpr const char* kNames[] = {"e-mail addresses", "addresses", "photos",    "URLs",      "notes",
                                             "birthdays",        "titles",    "nicknames", "messengers"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(LeftOutField::Count));
    std::string list;
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        // Zero counts are skipped, and nothing is printed when all are zero.
        if (counts[kind] > 0) {
            list += (list.empty() ? "" : ", ") + std::to_string(counts[kind]) + " " + kNames[kind];
        }
    }
    if (!list.empty()) {
        err << "phonebook-cli: " << path << ": left out, the terminal cannot hold them: " << list << "\n";
    }
}

// Where a contact is, as the user finds it in the file: the card of a vCard file, the line of a CSV file.
std::string Where(const ContactRow& row, bool vcard) {
    return vcard ? "card " + std::to_string(row.index) : "line " + std::to_string(row.line);
}

} // namespace

int RunContactImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Only the first argument is tested as a URL; the rest are then left for the address-book
    // import to parse.
    if (!arguments.empty() && IsAddressBookUrl(arguments[0])) {
        return RunAddressBookImport(arguments, out, err);
    }
    std::vector<std::string> files;
    std::optional<std::string> into;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--into") {
            // A second --into, or one with no value after it, is a usage error. --into may
            // otherwise appear anywhere among the arguments.
            if (into || i + 1 >= arguments.size()) {
                return kCliUsage;
            }
            into = arguments[++i];
        } else {
            files.push_back(arguments[i]);
        }
    }
    // Exactly two non-option arguments must remain: the contacts file and OUT.
    if (files.size() != 2) {
        return kCliUsage;
    }
    const std::string& contactsPath = files[0];
    const std::string& outPath = files[1];

    ScratchStore scratch;
    CDbPhoneCtrl& store = scratch.store();
    // Loading BOOK first lets AddContactsAndSave match contacts against its entries; without
    // --into the scratch store starts empty.
    if (into && !LoadPhonebookFile(*into, store, err)) {
        return kCliFailed;
    }
    std::string bytes;
    if (!ReadInputFile(contactsPath, bytes, err)) {
        return kCliFailed;
    }
    const ContactSource source = ContactSource::Read(bytes);
    // Contacts that ContactSource reads as a phonebook file are refused rather than imported, and
    // the message points to merge.
    if (source.GetFormat() == ContactSource::Format::PhonebookCsv) {
        err << "phonebook-cli: " << contactsPath
            << ": neither a vCard file nor a CSV/TAB file whose header row names its columns"
            << " (a phonebook file is merged with phonebook-cli merge)\n";
        return kCliFailed;
    }
    // 0 because nothing was passed over before this source.
    return AddContactsAndSave(source, contactsPath, 0, store, outPath, out, err);
}

// passedOverBefore lets a caller add contacts it skipped itself to the summary's count. name is
// what every message calls the source.
int AddContactsAndSave(const ContactSource& source, const std::string& name, std::size_t passedOverBefore,
                       CDbPhoneCtrl& store, const std::string& outPath, std::ostream& out, std::ostream& err) {
    const bool vcard = source.GetFormat() == ContactSource::Format::VCard;
    // Only table sources report unused columns; columns are numbered from 1 for the user.
    if (const ContactTable* table = source.Table()) {
        for (std::size_t column : source.UnusedColumns()) {
            err << "phonebook-cli: " << name << ": column " << column + 1 << " " << Quoted(table->Header(column))
                << ": not used\n";
        }
    }
    ReportLeftOut(name, source.LeftOut(), err);
    const std::vector<ContactRow> rows =
        ProposeEntries(source.Contacts(), ListedEntriesOf(store), ReadingGuess::Shared());
    // checked[i] decides whether rows[i] is added; here each row keeps the choice CheckedByDefault
    // makes for it.
    std::vector<bool> checked;
    for (const ContactRow& row : rows) {
        checked.push_back(CheckedByDefault(row));
    }
    const ContactAddResult result = AddContactRows(store, rows, checked);
    // A store failure stops before any report or save, so OUT is not written.
    if (result.storeCode != StoreResult::Ok) {
        err << "phonebook-cli: " << StoreResult::Describe(result.storeCode) << "\n";
        return kCliFailed;
    }
    // notAdded holds indexes of rows that found no room. A set turns the per-row lookup below into
    // a quick search.
    const std::set<int> noRoom(result.notAdded.begin(), result.notAdded.end());
    std::size_t withWarnings = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ContactRow& row = rows[r];
        // A row counts once however many warnings it has.
        withWarnings += row.warnings.empty() ? 0 : 1;
        for (const ContactWarning& warning : row.warnings) {
            err << "phonebook-cli: " << name << ": " << Where(row, vcard) << ": " << WarningText(row, warning) << "\n";
        }
        if (noRoom.count(static_cast<int>(r)) > 0) {
            err << "phonebook-cli: " << name << ": " << Where(row, vcard)
                << ": not added: the phonebook is full (1000 entries)\n";
        }
    }
    // Each pair is a row index and a number that no longer fit into the existing entry that row
    // was matched to.
    for (const auto& [r, number] : result.numbersNotAdded) {
        const ContactRow& row = rows[static_cast<std::size_t>(r)];
        err << "phonebook-cli: " << name << ": " << Where(row, vcard) << ": number " << Quoted(number)
            << " dropped: entry " << MemoryNumberText(row.listedAs.memoryNumber)
            << " has no place left for it (the contacts before filled it)\n";
    }
    if (source.ContactsNotRead() > 0) {
        err << "phonebook-cli: " << name << ": " << source.ContactsNotRead() << " contacts after the first "
            << kMaxContacts << " were not read\n";
    }
    if (!SavePhonebookFile(outPath, store, err)) {
        return kCliFailed;
    }
    // Rows that became neither a new entry nor numbers for an existing one count as passed over,
    // plus contacts beyond kMaxContacts. Example: 10 rows, 6 added, 2 adding numbers, 3 not read
    // and 0 before gives 0 + 10 − 6 − 2 + 3 = 5.
    const std::size_t passedOver =
        passedOverBefore + rows.size() - result.numbers.size() - result.numberRows.size() + source.ContactsNotRead();
    out << result.numbers.size() << " added, ";
    // The clause on added numbers appears only when some rows added numbers to existing entries.
    if (!result.numberRows.empty()) {
        out << result.numberRows.size() << " adding numbers to " << result.amended.size()
            << (result.amended.size() == 1 ? " entry" : " entries") << " of the same person, ";
    }
    // The total is the store's count of used memory numbers, so BOOK's own entries are included.
    out << passedOver << " passed over, " << withWarnings << " with warnings; " << store.UsedNumbers().count()
        << " entries\n";
    return kCliOk;
}

int RunContactExport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::optional<std::string> version;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--vcard") {
            // A second --vcard, or one with no value after it, is a usage error.
            if (version || i + 1 >= arguments.size()) {
                return kCliUsage;
            }
            version = arguments[++i];
            // Only the values 3.0 and 2.1 are accepted.
            if (*version != "3.0" && *version != "2.1") {
                return kCliUsage;
            }
        } else {
            files.push_back(arguments[i]);
        }
    }
    if (files.size() != 2) {
        return kCliUsage;
    }
    const std::string& bookPath = files[0];
    const std::string& outPath = files[1];
    ContactFormat format = ContactFormat::VCard30;
    // Example: x.csv without --vcard gives CSV, while x.csv with --vcard falls to the error
    // branch. x.vcf gives 2.1 if asked and 3.0 otherwise. Any other name is a usage error with the
    // reason given.
    if (outPath.ends_with(".csv") && !version) {
        format = ContactFormat::SpreadsheetCsv;
    } else if (outPath.ends_with(".vcf")) {
        // An empty optional never equals "2.1", so a .vcf without --vcard gets 3.0.
        format = version == "2.1" ? ContactFormat::VCard21 : ContactFormat::VCard30;
    } else {
        err << "phonebook-cli: " << outPath << ": the name must end in .vcf (vCard) or .csv (a spreadsheet's CSV)"
            << (version ? "; --vcard goes with .vcf" : "") << "\n";
        return kCliUsage;
    }
    std::vector<PhoneEntry> entries;
    // The output name was checked before BOOK is read, so a wrong name fails without reading or
    // writing any file.
    if (!ReadPhonebookEntries(bookPath, entries, err)) {
        return kCliFailed;
    }
    if (!WriteWholeFile(outPath, ExportContacts(entries, format), err)) {
        return kCliFailed;
    }
    // Indexed by the integer value of format, so the order of these names must match
    // ContactFormat's.
    static constexpr const char* kNames[] = {"vCard 3.0", "vCard 2.1 Shift-JIS", "CSV with a header row"};
    out << entries.size() << (entries.size() == 1 ? " entry" : " entries") << " written as "
        << kNames[static_cast<int>(format)] << "\n";
    return kCliOk;
}
