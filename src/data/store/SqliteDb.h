#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// Thin RAII wrappers over SQLite: a connection, a prepared statement and a transaction. Engine errors
// arrive as sqlite::Error exceptions. Texts are bound and read as their exact bytes.
namespace sqlite {

class Error : public std::runtime_error {
public:
    Error(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file for reading and writing, never following a symbolic link. The
    // connection is used by one thread only, so SQLite's own locking is left out.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    void Exec(const char* sql);
    // The rowid of the row the last insert put in (of its last row when it put in several).
    long long LastInsertRowid() const;

    // Registers a deterministic SQL function of one text argument returning an integer.
    void CreateFunction(const char* name, int (*fn)(std::string_view));
    // Registers a collation comparing two texts by their bytes.
    void CreateCollation(const char* name, int (*compare)(std::string_view, std::string_view));

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void BindInt(int index, int value);
    void BindInt64(int index, long long value);
    // Binds the text's exact bytes without copying them: they must stay alive and unchanged until the
    // statement is reset.
    void BindTextNoCopy(int index, std::string_view text);
    // Executes one step: true when a row is available.
    bool Step();
    // Clears the bindings and makes the statement ready to run again.
    void Reset();

    int ColumnInt(int column) const;
    long long ColumnInt64(int column) const;
    // A null or empty column reads as an empty text.
    std::string ColumnText(int column) const;

private:
    Connection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Begins a transaction; rolls it back on destruction unless Commit was called. When that rollback fails and
// leaves the transaction open, the connection is closed (which rolls it back): its owner must drop the
// statements prepared on it and open it again.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Connection& connection_;
    bool done_ = false;
};

} // namespace sqlite
