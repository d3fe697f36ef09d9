// SQLite files of the engine's own: the player's settings and the analytics queue.
// Opens a file in WAL mode, checks that it is ours, and when it cannot be read moves it aside
// with a time stamp (never deleting it) and starts a fresh one. Also small RAII handles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

/// A prepared statement, reset after each use so it can be run again.
class Statement {
  public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    /// Parameters count from 1, as in SQL's ?1.
    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);

    /// Runs one step: true while a row is ready, false when done or failed (see failed()).
    bool step();
    /// Clears bindings and the last step, ready for the next run.
    void reset();
    /// The SQLite result code of the last step when it failed, 0 otherwise.
    int failed() const { return error_; }

    /// Columns count from 0. columnType is one of SQLite's fundamental types (SQLITE_INTEGER...).
    int columnType(int column) const;
    std::int64_t columnInt(int column) const;
    std::string columnText(int column) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int error_ = 0;
};

/// An open connection. Closed when destroyed.
class Database {
  public:
    Database() = default;
    explicit Database(sqlite3* db) : db_(db) {}
    Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    Database& operator=(Database&& other) noexcept;
    ~Database();

    bool isOpen() const { return db_ != nullptr; }
    Result<void> exec(std::string_view sql);
    Result<Statement> prepare(std::string_view sql);
    /// Row id of the last row this connection inserted.
    std::int64_t lastInsertId() const;
    /// The connection's last error text, for log lines.
    std::string lastError() const;
    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Our files
// ---------------------------------------------------------------------------------------------

/// What makes a file ours: an application id and schema version in its header, and the tables.
struct FileFormat {
    std::int32_t applicationId = 0;  ///< SQLite's header field, distinct for each of our files
    int version = 1;                 ///< schema version written into a fresh file
    std::string_view createSql;      ///< statements that create the tables of a fresh file
    std::string_view probeSql;       ///< a query that must prepare on a file that is ours
};

/// Opens or creates the file in WAL mode with synchronous=FULL. A file that is not a database,
/// is corrupt or holds another schema is moved aside (see setAside) and a fresh one is created;
/// module tags the warning line. Fails only when no usable file can be made at all (the folder
/// cannot be written, another process holds a lock...): then the file is left where it was.
Result<Database> openFile(const std::filesystem::path& file, const FileFormat& format,
                          std::string_view module);

/// A fresh database in memory with the same tables, for tests and fall-backs.
Result<Database> openMemory(const FileFormat& format);

/// Renames file to "<file>.broken-YYYYMMDD-HHMMSS" (local time; "-2", "-3"... appended when that
/// name is taken) and moves its -wal and -shm files beside it with the same suffix. Writes one
/// warning line under module naming both files and the reason. Returns the new name of the main
/// file. The journal files keep the "-wal"/"-shm" ending so the set-aside copy opens with them.
Result<std::filesystem::path> setAside(const std::filesystem::path& file, std::string_view module,
                                       std::string_view reason);

}  // namespace engine::sqlite
