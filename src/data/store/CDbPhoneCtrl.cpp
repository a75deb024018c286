#include "data/store/CDbPhoneCtrl.h"

#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/ListTarget.h"
#include "data/store/SqliteDb.h"
#include "platform/StoreSlots.h"
#include "platform/WorkDirectory.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards the process-wide default directory, which SetDefaultWorkDirectory and
// DefaultWorkDirectory may reach from different threads; an empty value means the platform
// default.
std::mutex gDefaultDirectoryMutex;
std::string gDefaultDirectory;

// The column order shared by every SELECT and INSERT here; ReadEntry's offsets and BindEntry's
// seven parameters follow it, so a reordering must change all three.
constexpr const char* kColumns = "MEMORYNUMBER, NAME, READ, PHONENUMBER1, PHONENUMBER2, PHONENUMBER3, GROUPNUMBER";

// Memory numbers run from 1 to kMaxEntries and map to bitset index number - 1, so 1 is bit 0; 0
// and negatives are refused before any bit is touched.
bool ValidNumber(int memoryNumber) {
    return memoryNumber >= 1 && memoryNumber <= kMaxEntries;
}

// Queries here select rowid as column 0, so callers pass first = 1 and the seven entry columns
// follow in kColumns order.
PhoneEntry ReadEntry(const sqlite::Statement& row, int first) {
    PhoneEntry entry;
    entry.memoryNumber = row.ColumnInt(first);
    entry.name = row.ColumnText(first + 1);
    entry.reading = row.ColumnText(first + 2);
    entry.phone1 = row.ColumnText(first + 3);
    entry.phone2 = row.ColumnText(first + 4);
    entry.phone3 = row.ColumnText(first + 5);
    entry.group = row.ColumnInt(first + 6);
    return entry;
}

// The rows of a ListIndex in the order of a sort column: the kana row is evaluated by the first-byte table
// (KANAROW) and the reading ordered by the reading collation; equal sort values keep the order of adding.
std::string QuerySql(int listIndex, int sortColumn, bool ascending) {
    // A listIndex outside 0 to RowCount - 1 adds no WHERE and yields every row; for example
    // listIndex 2 adds "WHERE KANAROW(READ) = 2". When SortColumnName gives null there is no ORDER
    // BY at all.
    std::string sql = std::string("SELECT rowid, ") + kColumns + " FROM PHONEBOOK";
    if (listIndex >= 0 && listIndex < ListIndex::RowCount) {
        sql += " WHERE KANAROW(READ) = " + std::to_string(listIndex);
    }
    if (const char* column = SortColumnName(sortColumn)) {
        sql += std::string(" ORDER BY ") + column;
        if (sortColumn == SortColumn::Reading) {
            sql += " COLLATE READING";
        }
        sql += std::string(ascending ? " ASC" : " DESC") + ", rowid";
    }
    return sql;
}

// Rows per statement when many entries are added at once: one statement per row costs twice as much.
constexpr int kBatchRows = 25;

// One group of seven placeholders per row: rows 3 gives 21 parameters, a full batch of 25 gives
// 175.
std::string InsertSql(int rows) {
    std::string sql = std::string("INSERT INTO PHONEBOOK (") + kColumns + ") VALUES ";
    for (int i = 0; i < rows; ++i) {
        sql += i == 0 ? "(?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?)";
    }
    return sql;
}

// Rows put back under their own rowids, and rows taken out by rowid: as many per statement as in a batch of
// new rows.
std::string RestoreSql(int rows) {
    // Eight placeholders per row, the rowid first and then the seven columns, so a full batch
    // binds 200 parameters.
    std::string sql = std::string("INSERT INTO PHONEBOOK (rowid, ") + kColumns + ") VALUES ";
    for (int i = 0; i < rows; ++i) {
        sql += i == 0 ? "(?, ?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?, ?)";
    }
    return sql;
}

std::string DeleteRowsSql(int rows) {
    // The first placeholder is always written, so rows 1 yields "IN (?)" and rows 25 yields 25
    // parameters.
    std::string sql = "DELETE FROM PHONEBOOK WHERE rowid IN (?";
    for (int i = 1; i < rows; ++i) {
        sql += ", ?";
    }
    return sql + ")";
}

// Binds the seven columns of the entry from parameter first on. The texts are bound in place: the caller
// steps and resets the statement while the entry is alive.
void BindEntry(sqlite::Statement& insert, int first, const PhoneEntry& entry) {
    // SQLite parameters are 1-based; the row at position i of a batch starts at 1 + 7 * i, so row
    // 2 binds parameters 15 to 21.
    insert.BindInt(first, entry.memoryNumber);
    insert.BindTextNoCopy(first + 1, entry.name);
    insert.BindTextNoCopy(first + 2, entry.reading);
    insert.BindTextNoCopy(first + 3, entry.phone1);
    insert.BindTextNoCopy(first + 4, entry.phone2);
    insert.BindTextNoCopy(first + 5, entry.phone3);
    insert.BindInt(first + 6, entry.group);
}

} // namespace

// Prepared once per opened connection, after the table exists so their SQL compiles. Each user
// resets before binding and after stepping so no statement is left mid-run.
struct CDbPhoneCtrl::Statements {
    explicit Statements(sqlite::Connection& db)
        : insert(db, InsertSql(1)), insertBatch(db, InsertSql(kBatchRows)),
          selectNumber(db, std::string("SELECT rowid, ") + kColumns +
                               " FROM PHONEBOOK WHERE MEMORYNUMBER = ? ORDER BY rowid LIMIT 1"),
          deleteRow(db, "DELETE FROM PHONEBOOK WHERE rowid = ?"), restore(db, RestoreSql(1)),
          restoreBatch(db, RestoreSql(kBatchRows)), deleteRowsBatch(db, DeleteRowsSql(kBatchRows)) {}

    sqlite::Statement insert;
    sqlite::Statement insertBatch;
    sqlite::Statement selectNumber;
    sqlite::Statement deleteRow;
    sqlite::Statement restore;
    sqlite::Statement restoreBatch;
    sqlite::Statement deleteRowsBatch;
};

// Only stores constructed afterwards without a directory see the new value; existing stores keep
// their own path.
void CDbPhoneCtrl::SetDefaultWorkDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(gDefaultDirectoryMutex);
    gDefaultDirectory = directory;
}

std::string CDbPhoneCtrl::DefaultWorkDirectory() {
    std::lock_guard<std::mutex> lock(gDefaultDirectoryMutex);
    return gDefaultDirectory.empty() ? platform::DefaultWorkDirectory() : gDefaultDirectory;
}

CDbPhoneCtrl::CDbPhoneCtrl() : CDbPhoneCtrl(DefaultWorkDirectory()) {}

// The trailing slash lets DatabaseFile append a bare file name. db_ is created even when the
// directory fails, so the destructor can always call Close.
CDbPhoneCtrl::CDbPhoneCtrl(const std::string& workDirectory)
    : workDirectory_(platform::WithTrailingSlash(workDirectory)), db_(std::make_unique<sqlite::Connection>()) {
    if (!platform::EnsurePrivateDirectory(workDirectory_)) {
        return; // no database: every operation returns 1
    }
    // databasePath_ is set only inside this callback; when StoreSlots does not call it, the path
    // stays empty and OpenTable reports NoDatabase.
    slots_ = std::make_unique<platform::StoreSlots>(workDirectory_, [this](int slot, bool othersAlive) {
        // A file of a free slot was left by a run that ended without cleaning up. The first store of a run
        // removes all of them; a later one only its own.
        if (othersAlive) {
            unlink(DatabaseFile(slot).c_str());
        } else {
            RemoveTempFiles();
        }
        databasePath_ = DatabaseFile(slot);
    });
}

// Statements are finalized before the connection closes. The slot is released last; its callback
// deletes this store's file while other stores live, or every slot's file when none do.
CDbPhoneCtrl::~CDbPhoneCtrl() {
    statements_.reset();
    db_->Close();
    if (slots_) {
        slots_->Release([this](bool othersAlive) {
            if (othersAlive) {
                unlink(databasePath_.c_str());
            } else {
                RemoveTempFiles();
            }
        });
    }
}

// For work directory "/w/" and slot 3 this gives "/w/.temp3.db"; the leading dot hides the file.
std::string CDbPhoneCtrl::DatabaseFile(int slot) const {
    return workDirectory_ + ".temp" + std::to_string(slot) + ".db";
}

// Unlinking a slot file that does not exist simply fails, and the result is ignored.
void CDbPhoneCtrl::RemoveTempFiles() const {
    for (int n = 0; n < platform::StoreSlots::kSlotCount; ++n) {
        unlink(DatabaseFile(n).c_str());
    }
}

int CDbPhoneCtrl::OpenTable() {
    if (databasePath_.empty()) {
        return StoreResult::NoDatabase;
    }
    // Fast path: statements exist only after a complete setup on the current connection.
    if (statements_ && db_->IsOpen()) {
        return StoreResult::Ok;
    }
    // A connection closed under its statements (a transaction whose rollback failed) is opened anew: the
    // statements go first, and with them the old connection and its transaction.
    statements_.reset();
    if (!db_->IsOpen()) {
        // The file is created private (0600) and hidden before the engine sees it; an empty file is an
        // empty database.
        int fd = open(databasePath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Thrown rather than returned: EnsureTable turns it into TableCreateFailed, and every
            // other operation lets it reach its caller.
            throw sqlite::Error(0, "cannot create the database file " + databasePath_);
        }
        close(fd);
        db_->Open(databasePath_);
    }
    try {
        // The database is a private scratch copy, deleted with the store: it needs neither a journal on
        // disk nor syncing, and it stays locked for this store alone.
        db_->Exec("PRAGMA locking_mode = EXCLUSIVE");
        db_->Exec("PRAGMA journal_mode = MEMORY");
        db_->Exec("PRAGMA synchronous = OFF");
        db_->Exec("PRAGMA temp_store = MEMORY");
        // KANAROW serves QuerySql's WHERE and READING its ORDER BY; both are registered on each
        // new connection before any statement is prepared.
        db_->CreateFunction("KANAROW", [](std::string_view reading) { return KanaRowOfReading(reading); });
        db_->CreateCollation("READING", [](std::string_view a, std::string_view b) { return CompareReadings(a, b); });
        // IF NOT EXISTS lets a reopened connection reuse the table already in the file.
        db_->Exec("CREATE TABLE IF NOT EXISTS PHONEBOOK (MEMORYNUMBER INTEGER, NAME TEXT, READ TEXT, "
                  "PHONENUMBER1 TEXT, PHONENUMBER2 TEXT, PHONENUMBER3 TEXT, GROUPNUMBER INTEGER)");
        statements_ = std::make_unique<Statements>(*db_);
    } catch (const sqlite::Error&) {
        db_->Close(); // the next operation tries again from the start
        return StoreResult::TableCreateFailed;
    }
    return StoreResult::Ok;
}

// The only opener that also catches the file-creation error from OpenTable.
int CDbPhoneCtrl::EnsureTable() {
    try {
        return OpenTable();
    } catch (const sqlite::Error&) {
        return StoreResult::TableCreateFailed; // the file itself could not be created or opened
    }
}

// A single statement outside any transaction. If Step throws, the bit and journal stay unchanged
// because they are updated afterwards.
int CDbPhoneCtrl::AddEntry(const PhoneEntry& entry) {
    if (int rc = OpenTable()) {
        return rc;
    }
    if (!ValidNumber(entry.memoryNumber)) {
        return StoreResult::NumberOutOfRange;
    }
    sqlite::Statement& insert = statements_->insert;
    insert.Reset();
    BindEntry(insert, 1, entry);
    insert.Step();
    insert.Reset();
    usedNumbers_.set(static_cast<std::size_t>(entry.memoryNumber - 1));
    if (journal_) {
        // LastInsertRowid is read right after this insert, so the journal records this row's
        // rowid.
        journal_->Added(db_->LastInsertRowid(), entry);
    }
    return StoreResult::Ok;
}

// If InsertEntries throws, Commit and NoteInserted are skipped, so neither the bitset nor the
// journal sees rows that were not committed.
int CDbPhoneCtrl::AddEntries(const std::vector<PhoneEntry>& entries) {
    if (int rc = OpenTable()) {
        return rc;
    }
    sqlite::Transaction transaction(*db_);
    const InsertedRows rows = InsertEntries(entries);
    transaction.Commit();
    NoteInserted(rows);
    return StoreResult::Ok;
}

// The returned pairs point into entries, which must stay alive until NoteInserted runs. With 60
// valid entries, two batches take rows 0 to 49 and ten single inserts take the rest.
CDbPhoneCtrl::InsertedRows CDbPhoneCtrl::InsertEntries(const std::vector<PhoneEntry>& entries) {
    InsertedRows rows;
    rows.reserve(entries.size());
    for (const PhoneEntry& entry : entries) {
        if (ValidNumber(entry.memoryNumber)) {
            // The rowid 0 is a placeholder, filled in once the row's statement has run.
            rows.emplace_back(0, &entry);
        }
    }
    // The rows of one insert statement take consecutive rowids, each the largest in the table plus one.
    std::size_t next = 0;
    sqlite::Statement& batch = statements_->insertBatch;
    for (; next + kBatchRows <= rows.size(); next += kBatchRows) {
        batch.Reset();
        for (std::size_t row = 0; row < kBatchRows; ++row) {
            BindEntry(batch, 1 + 7 * static_cast<int>(row), *rows[next + row].second);
        }
        batch.Step();
        batch.Reset();
        const long long last = db_->LastInsertRowid();
        for (std::size_t row = 0; row < kBatchRows; ++row) {
            // If the batch's last rowid is 125, row 0 gets 125 - 24 = 101 and row 24 gets 125.
            rows[next + row].first = last - static_cast<long long>(kBatchRows - 1 - row);
        }
    }
    sqlite::Statement& insert = statements_->insert;
    for (; next < rows.size(); ++next) {
        insert.Reset();
        BindEntry(insert, 1, *rows[next].second);
        insert.Step();
        insert.Reset();
        rows[next].first = db_->LastInsertRowid();
    }
    return rows;
}

void CDbPhoneCtrl::NoteInserted(const InsertedRows& rows) {
    for (const auto& [rowid, entry] : rows) {
        usedNumbers_.set(static_cast<std::size_t>(entry->memoryNumber - 1));
        if (journal_) {
            journal_->Added(rowid, *entry);
        }
    }
}

// The range check comes first because bitset::reset throws out_of_range for a bad position, and
// these numbers come back from the table.
void CDbPhoneCtrl::NoteRemoved(const RemovedRows& rows) {
    for (const auto& [rowid, entry] : rows) {
        if (ValidNumber(entry.memoryNumber)) {
            usedNumbers_.reset(static_cast<std::size_t>(entry.memoryNumber - 1));
        }
        if (journal_) {
            journal_->Removed(rowid, entry);
        }
    }
}

// ORDER BY rowid LIMIT 1 picks the oldest row holding the number. The closing Reset ends the read,
// so deleteRow can run next.
bool CDbPhoneCtrl::FindFirstRow(int memoryNumber, long long& rowid, PhoneEntry& entry) {
    sqlite::Statement& select = statements_->selectNumber;
    select.Reset();
    select.BindInt(1, memoryNumber);
    const bool found = select.Step();
    if (found) {
        rowid = select.ColumnInt64(0);
        entry = ReadEntry(select, 1);
    }
    select.Reset();
    return found;
}

int CDbPhoneCtrl::GetEntry(int memoryNumber, PhoneEntry& entry) {
    if (int rc = OpenTable()) {
        return rc;
    }
    long long rowid = 0;
    // Read into a local first so the caller's entry is untouched when no row matches.
    PhoneEntry found;
    if (FindFirstRow(memoryNumber, rowid, found)) {
        entry = std::move(found);
    }
    return StoreResult::Ok;
}

// One autocommit delete; no transaction wraps it.
int CDbPhoneCtrl::DeleteEntry(int memoryNumber) {
    if (int rc = OpenTable()) {
        return rc;
    }
    RemovedRows doomed;
    TakeFirstRow(memoryNumber, doomed);
    NoteRemoved(doomed);
    return StoreResult::Ok;
}

// Uses the caller's transaction, if any. Calling it twice with the same number removes the two
// oldest rows of that number in turn.
void CDbPhoneCtrl::TakeFirstRow(int memoryNumber, RemovedRows& taken) {
    long long rowid = 0;
    PhoneEntry found;
    if (FindFirstRow(memoryNumber, rowid, found)) {
        sqlite::Statement& del = statements_->deleteRow;
        del.Reset();
        del.BindInt64(1, rowid);
        del.Step();
        del.Reset();
        taken.emplace_back(rowid, std::move(found));
    }
}

CDbPhoneCtrl::RemovedRows CDbPhoneCtrl::RowsOfNumberTexts(int listIndex, std::vector<std::string>& texts) {
    RemovedRows rows;
    // Rows come in memory-number order with rowid as tiebreak. Each match erases its text, so a
    // single "12" takes only the oldest row numbered 12, while "12" given twice takes two. The
    // lambda returns right after erase, so the invalidated iterator is never used.
    QueryRows(listIndex, SortColumn::MemoryNumber, true, [&](long long rowid, const PhoneEntry& entry) {
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            if (DecimalValue(*it) == entry.memoryNumber) {
                texts.erase(it);
                rows.emplace_back(rowid, entry);
                return;
            }
        }
    });
    return rows;
}

void CDbPhoneCtrl::DeleteRows(const RemovedRows& rows) {
    sqlite::Statement& del = statements_->deleteRow;
    for (const auto& [rowid, entry] : rows) {
        del.Reset();
        del.BindInt64(1, rowid);
        del.Step();
    }
    // A single closing Reset is enough because every pass resets before binding.
    del.Reset();
}

CDbPhoneCtrl::RemovedRows CDbPhoneCtrl::AllRowsForJournal() {
    RemovedRows rows;
    if (journal_) {
        // Reads only while a journal is open, so deleting everything without one skips the full
        // scan.
        QueryRows(ListIndex::All, -1, true,
                  [&rows](long long rowid, const PhoneEntry& entry) { rows.emplace_back(rowid, entry); });
    }
    return rows;
}

int CDbPhoneCtrl::DeleteEntries(int listIndex, std::vector<std::string>& texts) {
    if (int rc = OpenTable()) {
        return rc;
    }
    const RemovedRows doomed = RowsOfNumberTexts(listIndex, texts);
    // Nothing matched: no transaction is opened and the bitset and journal stay as they were.
    if (doomed.empty()) {
        return StoreResult::Ok;
    }
    sqlite::Transaction transaction(*db_);
    DeleteRows(doomed);
    transaction.Commit();
    NoteRemoved(doomed);
    return StoreResult::Ok;
}

void CDbPhoneCtrl::DeleteAllEntries() {
    // Errors become a silent return, but OpenTable's file-creation exception still propagates,
    // since EnsureTable is not used here.
    if (OpenTable() != StoreResult::Ok) {
        return;
    }
    const RemovedRows doomed = AllRowsForJournal();
    db_->Exec("DELETE FROM PHONEBOOK");
    // The table is now empty, so every bit is cleared at once; NoteRemoved then only journals.
    usedNumbers_.reset();
    NoteRemoved(doomed);
}

int CDbPhoneCtrl::ReplaceAllEntries(const std::vector<PhoneEntry>& entries) {
    if (int rc = OpenTable()) {
        return rc;
    }
    // Rows for the journal are read before the transaction, while the old contents are still
    // there.
    const RemovedRows doomed = AllRowsForJournal();
    sqlite::Transaction transaction(*db_);
    db_->Exec("DELETE FROM PHONEBOOK");
    const InsertedRows rows = InsertEntries(entries);
    transaction.Commit();
    // Clearing all bits first and setting the inserted ones last leaves exactly the new numbers
    // used, also when a number appears in both sets.
    usedNumbers_.reset();
    NoteRemoved(doomed);
    NoteInserted(rows);
    return StoreResult::Ok;
}

int CDbPhoneCtrl::DeleteAndAddEntries(const std::vector<int>& memoryNumbers, const std::vector<PhoneEntry>& entries) {
    if (int rc = OpenTable()) {
        return rc;
    }
    RemovedRows doomed;
    sqlite::Transaction transaction(*db_);
    for (int number : memoryNumbers) {
        // All deletions come before the inserts, so none of the new rows can be taken as the first
        // row of a listed number.
        TakeFirstRow(number, doomed);
    }
    const InsertedRows rows = InsertEntries(entries);
    transaction.Commit();
    NoteRemoved(doomed);
    NoteInserted(rows);
    return StoreResult::Ok;
}

// A linear scan of the bitset: with 1, 2 and 4 used the result is 3.
int CDbPhoneCtrl::FirstFreeNumber() const {
    for (int n = 1; n <= kMaxEntries; ++n) {
        if (!usedNumbers_.test(static_cast<std::size_t>(n - 1))) {
            return n;
        }
    }
    return 0;
}

bool CDbPhoneCtrl::IsNumberUsed(int memoryNumber) const {
    return ValidNumber(memoryNumber) && usedNumbers_.test(static_cast<std::size_t>(memoryNumber - 1));
}

int CDbPhoneCtrl::CheckFields(FieldList& fields) const {
    // CheckFieldList decides whether a number is taken through this bitset, without touching the
    // database.
    return CheckFieldList(fields, [this](int number) { return IsNumberUsed(number); });
}

void CDbPhoneCtrl::QueryRows(int listIndex, int sortColumn, bool ascending,
                             const std::function<void(long long rowid, const PhoneEntry&)>& fn) {
    // Compiled per call because the SQL depends on the arguments; the local statement is finalized
    // at scope end, also when fn throws.
    sqlite::Statement query(*db_, QuerySql(listIndex, sortColumn, ascending));
    while (query.Step()) {
        fn(query.ColumnInt64(0), ReadEntry(query, 1));
    }
}

int CDbPhoneCtrl::ForEachEntry(int listIndex, int sortColumn, bool ascending,
                               const std::function<void(const PhoneEntry&)>& fn) {
    if (int rc = OpenTable()) {
        return rc;
    }
    QueryRows(listIndex, sortColumn, ascending, [&fn](long long, const PhoneEntry& entry) { fn(entry); });
    return StoreResult::Ok;
}

int CDbPhoneCtrl::FillList(ListTarget* list, int listIndex, int sortColumn, bool ascending) {
    if (!list || !list->HasWindow()) {
        return StoreResult::NoListWindow;
    }
    if (int rc = OpenTable()) {
        return rc;
    }
    // Read every row before touching the list, so that an engine error leaves the list as it was.
    std::vector<ListTarget::RowTexts> rows;
    // The count of used numbers is only a size hint; a filtered index may return fewer rows.
    rows.reserve(static_cast<std::size_t>(usedNumbers_.count()));
    QueryRows(listIndex, sortColumn, ascending, [&rows](long long, const PhoneEntry& entry) {
        FieldList fields = FieldsFromEntry(entry);
        ListTarget::RowTexts row;
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = std::move(fields[i]);
        }
        rows.push_back(std::move(row));
    });
    list->BeginFill();
    for (auto& row : rows) {
        list->AppendRow(std::move(row));
    }
    list->EndFill();
    return StoreResult::Ok;
}

int CDbPhoneCtrl::ReplaceEntry(int listIndex, std::vector<std::string>& texts, const PhoneEntry& entry) {
    if (int rc = OpenTable()) {
        return rc;
    }
    // Checked before any read, so a refused entry leaves the table, the bits and texts unchanged.
    if (!ValidNumber(entry.memoryNumber)) {
        return StoreResult::NumberOutOfRange;
    }
    // Matching works on a copy, and the caller's texts are replaced only after Commit.
    std::vector<std::string> unmatched = texts;
    const RemovedRows doomed = RowsOfNumberTexts(listIndex, unmatched);
    const std::vector<PhoneEntry> added{entry};
    sqlite::Transaction transaction(*db_);
    DeleteRows(doomed);
    const InsertedRows rows = InsertEntries(added);
    transaction.Commit();
    // The flags follow the table only once the transaction holds: a rollback leaves both as they were.
    NoteRemoved(doomed);
    // NoteRemoved runs before NoteInserted: re-saving entry 12 as 12 first clears bit 11, then
    // sets it again.
    NoteInserted(rows);
    texts = std::move(unmatched);
    return StoreResult::Ok;
}

bool CDbPhoneCtrl::BeginJournal() {
    // An open journal is kept as it is, and later changes keep going into it.
    if (journal_) {
        return false;
    }
    journal_ = std::make_unique<StoreJournalRecorder>();
    return true;
}

StoreJournal CDbPhoneCtrl::EndJournal() {
    if (!journal_) {
        return {};
    }
    // journal_ is emptied before Finish runs, so no journal stays open even if Finish throws.
    std::unique_ptr<StoreJournalRecorder> journal = std::move(journal_);
    return journal->Finish();
}

int CDbPhoneCtrl::RestoreRows(const StoreRows& remove, const StoreRows& insert) {
    if (int rc = OpenTable()) {
        return rc;
    }
    // Only rowids and numbers are kept for deletion, the number to clear its bit after Commit.
    std::vector<std::pair<long long, int>> doomed; // rowid, memory number
    doomed.reserve(remove.Count());
    remove.ForEach(
        [&doomed](long long rowid, const PhoneEntry& entry) { doomed.emplace_back(rowid, entry.memoryNumber); });
    std::vector<std::pair<long long, PhoneEntry>> rows; // bound in place, so alive until their statement ran
    rows.reserve(insert.Count());
    insert.ForEach([&rows](long long rowid, const PhoneEntry& entry) { rows.emplace_back(rowid, entry); });

    // Deletions run before insertions, so a rowid removed here can be filled again in the same
    // call. Thirty removals run as one batch of 25 and five single deletes.
    sqlite::Transaction transaction(*db_);
    std::size_t next = 0;
    for (sqlite::Statement& batch = statements_->deleteRowsBatch; next + kBatchRows <= doomed.size();
         next += kBatchRows) {
        batch.Reset();
        for (std::size_t i = 0; i < kBatchRows; ++i) {
            batch.BindInt64(1 + static_cast<int>(i), doomed[next + i].first);
        }
        batch.Step();
        batch.Reset();
    }
    for (sqlite::Statement& del = statements_->deleteRow; next < doomed.size(); ++next) {
        del.Reset();
        del.BindInt64(1, doomed[next].first);
        del.Step();
        del.Reset();
    }
    next = 0;
    for (sqlite::Statement& batch = statements_->restoreBatch; next + kBatchRows <= rows.size(); next += kBatchRows) {
        batch.Reset();
        for (std::size_t i = 0; i < kBatchRows; ++i) {
            // Row i binds its rowid at 1 + 8 * i and its columns right after: row 1 uses parameter
            // 9 for the rowid and 10 to 16 for the entry.
            const int first = 1 + 8 * static_cast<int>(i);
            batch.BindInt64(first, rows[next + i].first);
            BindEntry(batch, first + 1, rows[next + i].second);
        }
        batch.Step();
        batch.Reset();
    }
    for (sqlite::Statement& put = statements_->restore; next < rows.size(); ++next) {
        put.Reset();
        put.BindInt64(1, rows[next].first);
        BindEntry(put, 2, rows[next].second);
        put.Step();
        put.Reset();
    }
    transaction.Commit();
    // A number both removed and inserted (an overwrite) ends up used.
    for (const auto& [rowid, number] : doomed) {
        if (ValidNumber(number)) {
            usedNumbers_.reset(static_cast<std::size_t>(number - 1));
        }
    }
    for (const auto& [rowid, entry] : rows) {
        if (ValidNumber(entry.memoryNumber)) {
            usedNumbers_.set(static_cast<std::size_t>(entry.memoryNumber - 1));
        }
    }
    return StoreResult::Ok;
}
