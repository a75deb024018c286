#pragma once

#include "data/entry/PhoneEntry.h"
#include "data/store/DeviceImage.h"
#include "data/store/StoreJournal.h"

#include <bitset>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ListTarget;
namespace platform {
class StoreSlots;
}
namespace sqlite {
class Connection;
}

// Thrown by LoadCsv when a file cannot be read as a phonebook at all (a line of a foreign layout with
// fewer than seven columns): the open fails as a failed read, unlike a line that CheckFields refuses.
class CsvFormatError : public std::runtime_error {
public:
    CsvFormatError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// The entries of a phonebook file's bytes as LoadCsv reads them into an empty store, without a store (and
// without one of its five slots): 0, or the code of the first line refused (its number, from 1, to
// refusedLine), entries then holding those before it. Throws CsvFormatError as LoadCsv does. Any thread.
int ReadPhonebookEntries(std::string_view fileBytes, bool commaSeparated, std::vector<PhoneEntry>& entries,
                         int* refusedLine = nullptr);

// The store of one phonebook: its entries in a private temporary SQLite database, and in memory which of
// the memory numbers 1 to 1000 are taken. At most five stores live at once (per user); a sixth has no
// database and every operation on it returns 1. Operations return StoreResult codes; engine errors arrive
// as sqlite::Error exceptions. All operations run on the thread that owns the store (the user-interface
// thread); the transfer worker never calls it.
class CDbPhoneCtrl {
public:
    // A store in the default private work directory.
    CDbPhoneCtrl();
    // A store whose work directory is the given one (created 0700 if missing). Tests use their own.
    explicit CDbPhoneCtrl(const std::string& workDirectory);
    virtual ~CDbPhoneCtrl();
    CDbPhoneCtrl(const CDbPhoneCtrl&) = delete;
    CDbPhoneCtrl& operator=(const CDbPhoneCtrl&) = delete;

    // The directory used by stores constructed without one (tests point it at their own directory).
    static void SetDefaultWorkDirectory(const std::string& directory);
    static std::string DefaultWorkDirectory();

    bool HasDatabase() const { return !databasePath_.empty(); }
    const std::string& DatabasePath() const { return databasePath_; }

    // The opening step of every operation on its own, for callers that must know before they start whether
    // the store can hold entries at all: 0, 1 without a database, 2 when the database file or its table
    // cannot be set up (a full disk, an unwritable work directory, something else in the file's place).
    // Creates the file and the table when they are missing. Never throws an engine error.
    int EnsureTable();

    // Appends the entry and marks its number used. It does not look for an entry with the same number:
    // callers check first. A number outside 1 to 1000 is refused with 7.
    int AddEntry(const PhoneEntry& entry);
    // Appends the entries in order, as AddEntry would each, in one transaction: all of them or, on an engine
    // error, none. Entries with a number outside 1 to 1000 are left out.
    int AddEntries(const std::vector<PhoneEntry>& entries);
    // Fills entry from the first row with the number; leaves it unchanged when there is none. 0 in both cases.
    int GetEntry(int memoryNumber, PhoneEntry& entry);
    // Deletes the first row with the number, if any, and clears its used flag.
    int DeleteEntry(int memoryNumber);
    // Deletes the rows of the ListIndex whose numbers are the decimal values of texts; each matched text is
    // taken out of the list, so texts whose entry is not in that index stay in it.
    int DeleteEntries(int listIndex, std::vector<std::string>& texts);
    // Deletes every row and clears every used flag; does nothing when the store has no usable database.
    void DeleteAllEntries();
    // Deletes every row and appends the entries, as DeleteAllEntries and then AddEntries would, in one
    // transaction: all of it or, on an engine error, nothing, so the old entries are never lost on the way.
    int ReplaceAllEntries(const std::vector<PhoneEntry>& entries);
    // Deletes the first row with each number, as DeleteEntry would each in turn, and then appends the entries,
    // as AddEntries would, in one transaction: all of it or, on an engine error, nothing.
    int DeleteAndAddEntries(const std::vector<int>& memoryNumbers, const std::vector<PhoneEntry>& entries);

    // The smallest free memory number, 0 when all 1000 are used. Never touches the database.
    int FirstFreeNumber() const;
    bool IsNumberUsed(int memoryNumber) const;
    // Which memory numbers hold an entry: bit n-1 for number n.
    const std::bitset<kMaxEntries>& UsedNumbers() const { return usedNumbers_; }

    // Checks and repairs a field list from outside against this phonebook (CheckFieldList).
    int CheckFields(FieldList& fields) const;

    // Fills the list with the entries of the ListIndex in the order of the sort column. Returns 3 without
    // touching anything when there is no list or it has no window, and leaves the list as it was on 1 or 2.
    int FillList(ListTarget* list, int listIndex, int sortColumn, bool ascending);

    // Calls fn for each entry of the ListIndex in the order of the sort column; returns the opening code.
    int ForEachEntry(int listIndex, int sortColumn, bool ascending, const std::function<void(const PhoneEntry&)>& fn);

    // Phonebook file: reads the whole file's bytes into the (empty) store with comma or TAB separators.
    // Returns 0; or the code of the first line that CheckFields refused (its line number, from 1, goes to
    // refusedLine); or, when every line was accepted but the store cannot hold them, the store's code (1 or
    // 2, also for an empty file), with refusedLine 0. Throws CsvFormatError when a line of a foreign layout
    // is too short.
    int LoadCsv(std::string_view fileBytes, bool commaSeparated, int* refusedLine = nullptr);
    // Writes every entry in ascending memory-number order, each line ended by CR LF, into out.
    int SaveCsv(std::string& out, bool commaSeparated);

    // Writes the entries into records 0, 1, ... of an image the caller cleared to zero bytes.
    int WriteDeviceImage(DeviceImage& image);

    // An edit: deletes the rows of the ListIndex whose numbers are the decimal values of texts, as
    // DeleteEntries does, and appends the entry, as AddEntry does, in one transaction: both or, on an engine
    // error, neither, so the old entry is never lost on the way. texts loses its matched texts only when both
    // steps were done. A number outside 1 to 1000 is refused with 7 before anything changes.
    int ReplaceEntry(int listIndex, std::vector<std::string>& texts, const PhoneEntry& entry);

    // The journal of one change: from BeginJournal to EndJournal every operation that changes the entries
    // notes the rows it removed and added, with their rowids, once its own transaction holds. BeginJournal
    // is false when a journal is open already; it goes on then.
    bool BeginJournal();
    bool IsJournalling() const { return journal_ != nullptr; }
    // The journal since BeginJournal (empty when none is open); no journal is open afterwards.
    StoreJournal EndJournal();
    // Deletes the rows of remove and inserts the rows of insert under their own rowids, in one transaction:
    // all of it or, on an engine error, nothing. Undo of a change is RestoreRows(added, removed), redo
    // RestoreRows(removed, added). A rowid of insert that is taken is an engine error. Not journalled.
    int RestoreRows(const StoreRows& remove, const StoreRows& insert);

private:
    struct Statements;
    using InsertedRows = std::vector<std::pair<long long, const PhoneEntry*>>; // rowid, entry
    using RemovedRows = std::vector<std::pair<long long, PhoneEntry>>;         // rowid, entry

    // Appends the entries with a number from 1 to 1000 in order, within the caller's transaction.
    InsertedRows InsertEntries(const std::vector<PhoneEntry>& entries);
    // Once their transaction holds: marks the rows' numbers used and journals them.
    void NoteInserted(const InsertedRows& rows);
    // Once their transaction holds: clears the rows' used flags and journals them.
    void NoteRemoved(const RemovedRows& rows);
    // Deletes the first row with the number, if any, and appends it to taken.
    void TakeFirstRow(int memoryNumber, RemovedRows& taken);
    // The rows of the ListIndex whose numbers are the decimal values of texts, each text matching one row;
    // texts keeps those that matched none.
    RemovedRows RowsOfNumberTexts(int listIndex, std::vector<std::string>& texts);
    // Deletes the rows, within the caller's transaction.
    void DeleteRows(const RemovedRows& rows);
    // Every row, read only while a journal is open: the rows a deletion of all must note.
    RemovedRows AllRowsForJournal();

    // Opens the database (creating the file and the table on first use): 0, 1 without a database path,
    // 2 when the table cannot be created.
    int OpenTable();
    // Calls fn(rowid, entry) for each row of the ListIndex in the order of the sort column.
    // The first row with the memory number: its rowid and entry. False when there is none.
    bool FindFirstRow(int memoryNumber, long long& rowid, PhoneEntry& entry);
    void QueryRows(int listIndex, int sortColumn, bool ascending,
                   const std::function<void(long long rowid, const PhoneEntry&)>& fn);
    void RemoveTempFiles() const;
    std::string DatabaseFile(int slot) const;

    std::string workDirectory_;
    std::string databasePath_;
    std::unique_ptr<platform::StoreSlots> slots_;
    std::unique_ptr<sqlite::Connection> db_;
    std::unique_ptr<Statements> statements_; // prepared once the table is ready; destroyed before db_
    std::bitset<kMaxEntries> usedNumbers_;
    std::unique_ptr<StoreJournalRecorder> journal_; // open from BeginJournal to EndJournal
};
