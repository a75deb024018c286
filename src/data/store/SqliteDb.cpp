/*
 * Wraps the SQLite C API: Connection owns the handle, Statement prepares SQL on it, and
 * Transaction issues BEGIN and then COMMIT or ROLLBACK. Each failing engine call throws
 * sqlite::Error carrying SQLite's code. Statements and transactions keep a reference to their
 * connection, so they must not outlive it. Registered functions and collations pass the C++
 * function pointer through SQLite's user-data pointer, and small trampolines cast it back.
 */
#include "data/store/SqliteDb.h"

#include <sqlite3.h>

namespace sqlite {

namespace {

[[noreturn]] void Throw(sqlite3* db, int code) {
    // With a handle the connection's latest message is used; without one only the generic text for
    // the code is available.
    std::string what = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw Error(code, "database error: " + what);
}

std::string_view TextArg(sqlite3_value* value) {
    // Read as a blob so the exact bytes come back unconverted; a NULL argument yields a null
    // pointer and becomes an empty view.
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    int size = sqlite3_value_bytes(value);
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(size)) : std::string_view();
}

void CallIntFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // The pointer stored by CreateFunction; the argument count goes unread because the function is
    // registered with exactly one argument.
    auto fn = reinterpret_cast<int (*)(std::string_view)>(sqlite3_user_data(context));
    sqlite3_result_int(context, fn(TextArg(argv[0])));
}

int CallCollation(void* user, int sizeA, const void* a, int sizeB, const void* b) {
    auto compare = reinterpret_cast<int (*)(std::string_view, std::string_view)>(user);
    return compare(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(sizeA)),
                   std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(sizeB)));
}

} // namespace

Connection::~Connection() {
    Close();
}

void Connection::Open(const std::string& path) {
    Close();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; its message is read before
        // Close releases it.
        std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        throw Error(rc, "cannot open the database: " + what);
    }
    // Error::code then carries extended result codes rather than only the primary ones.
    sqlite3_extended_result_codes(db_, 1);
}

void Connection::Close() {
    if (db_) {
        // The v2 close defers the real close until every statement prepared on the handle is
        // finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

long long Connection::LastInsertRowid() const {
    return sqlite3_last_insert_rowid(db_);
}

void Connection::Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Throw(db_, rc);
    }
}

void Connection::CreateFunction(const char* name, int (*fn)(std::string_view)) {
    int rc = sqlite3_create_function_v2(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void*>(fn),
                                        CallIntFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Throw(db_, rc);
    }
}

void Connection::CreateCollation(const char* name, int (*compare)(std::string_view, std::string_view)) {
    int rc =
        sqlite3_create_collation_v2(db_, name, SQLITE_UTF8, reinterpret_cast<void*>(compare), CallCollation, nullptr);
    if (rc != SQLITE_OK) {
        Throw(db_, rc);
    }
}

Statement::Statement(Connection& connection, std::string_view sql) : connection_(connection) {
    // Only the first SQL statement of the text is compiled; any tail is ignored.
    int rc = sqlite3_prepare_v2(connection_.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        Throw(connection_.handle(), rc);
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::BindInt(int index, int value) {
    int rc = sqlite3_bind_int(stmt_, index, value);
    if (rc != SQLITE_OK) {
        Throw(connection_.handle(), rc);
    }
}

void Statement::BindInt64(int index, long long value) {
    int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) {
        Throw(connection_.handle(), rc);
    }
}

void Statement::BindTextNoCopy(int index, std::string_view text) {
    // Shift-JIS bytes go in unchanged; SQLite stores text bytes as given.
    int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        Throw(connection_.handle(), rc);
    }
}

bool Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Resetting after a failed step leaves the statement ready to run again once the exception is
    // handled.
    sqlite3_reset(stmt_);
    Throw(connection_.handle(), rc);
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    // A reset alone keeps earlier bindings; clearing sets every parameter back to NULL.
    sqlite3_clear_bindings(stmt_);
}

int Statement::ColumnInt(int column) const {
    return sqlite3_column_int(stmt_, column);
}

long long Statement::ColumnInt64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::ColumnText(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.Exec("BEGIN");
}

Transaction::~Transaction() {
    // After Commit, or once the connection has been closed, there is no transaction left to roll
    // back.
    if (done_ || !connection_.IsOpen()) {
        return;
    }
    sqlite3* db = connection_.handle();
    // Autocommit being off after a failed ROLLBACK means the transaction is still open.
    if (sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
        // Left open, the transaction would take every later change and never commit it: closing the connection
        // rolls it back (once the statements prepared on it are finalized), and its owner opens it anew.
        connection_.Close();
    }
}

void Transaction::Commit() {
    connection_.Exec("COMMIT");
    // Set only after COMMIT succeeds: if Exec throws, the destructor still attempts the rollback.
    done_ = true;
}

} // namespace sqlite
