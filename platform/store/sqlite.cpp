#include "platform/store/sqlite.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/core/log.h"

namespace engine::sqlite {

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        error_ = other.error_;
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
}

void Statement::bind(int index, std::string_view text) {
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        error_ = 0;
        return true;
    }
    error_ = rc == SQLITE_DONE ? 0 : rc;
    return false;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}

std::int64_t Statement::columnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Database::~Database() {
    sqlite3_close_v2(db_);
}

Result<void> Database::exec(std::string_view sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return Error{text};
    }
    return {};
}

Result<Statement> Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // Persistent: these statements are kept for the life of the connection and reused.
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Error{lastError()};
    }
    return Statement(stmt);
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::string Database::lastError() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : "no connection";
}

// ---------------------------------------------------------------------------------------------
// Opening our files
// ---------------------------------------------------------------------------------------------

namespace {

struct Attempt {
    Database db;
    bool ok = false;
    bool unreadable = false;  ///< the file itself is at fault: setting it aside will help
    std::string error;
};

Attempt fail(Database db, int rc, std::string error) {
    int primary = rc & 0xff;
    bool unreadable = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return Attempt{std::move(db), false, unreadable, std::move(error)};
}

Attempt unreadable(Database db, std::string error) {
    return Attempt{std::move(db), false, true, std::move(error)};
}

// Runs a one-row query; rc is the failing SQLite code, or 0.
int queryOne(Database& db, std::string_view sql, Statement& out) {
    auto stmt = db.prepare(sql);
    if (!stmt) {
        return sqlite3_errcode(db.handle());
    }
    out = std::move(stmt).value();
    if (!out.step()) {
        return out.failed() != 0 ? out.failed() : SQLITE_ERROR;
    }
    return 0;
}

// Creates the tables of an empty database, or checks that a non-empty one is ours.
Attempt prepareSchema(Database db, const FileFormat& format) {
    Statement row;
    if (int rc = queryOne(db, "SELECT count(*) FROM sqlite_schema", row)) {
        std::string error = db.lastError();
        return fail(std::move(db), rc, error);
    }
    bool empty = row.columnInt(0) == 0;
    row = Statement();  // ends the read before the tables are written
    if (empty) {
        std::string sql =
            fmt::format("BEGIN; {}; PRAGMA application_id = {}; PRAGMA user_version = {}; COMMIT;",
                        format.createSql, format.applicationId, format.version);
        if (auto made = db.exec(sql); !made) {
            int rc = sqlite3_errcode(db.handle());
            db.exec("ROLLBACK").ok();
            return fail(std::move(db), rc, "cannot create tables: " + made.error());
        }
    } else {
        if (int rc = queryOne(db, "PRAGMA application_id", row)) {
            std::string error = db.lastError();
            return fail(std::move(db), rc, error);
        }
        if (row.columnInt(0) != format.applicationId) {
            std::string error = fmt::format("application id {}, expected {}", row.columnInt(0),
                                            format.applicationId);
            return unreadable(std::move(db), error);
        }
        if (int rc = queryOne(db, "PRAGMA user_version", row)) {
            std::string error = db.lastError();
            return fail(std::move(db), rc, error);
        }
        if (row.columnInt(0) != format.version) {
            std::string error =
                fmt::format("schema version {}, expected {}", row.columnInt(0), format.version);
            return unreadable(std::move(db), error);
        }
    }
    if (auto probe = db.prepare(format.probeSql); !probe) {
        return unreadable(std::move(db), "unexpected tables: " + probe.error());
    }
    return Attempt{std::move(db), true, false, {}};
}

Attempt tryOpen(const std::filesystem::path& file, const FileFormat& format) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);  // closes the handle on every path, even when opening failed
    if (rc != SQLITE_OK) {
        std::string error = raw != nullptr ? db.lastError() : sqlite3_errstr(rc);
        return fail(std::move(db), rc, error);
    }
    sqlite3_extended_result_codes(raw, 1);
    // Another copy of the game may hold a write lock for a moment; wait rather than fail.
    sqlite3_busy_timeout(raw, 2000);
    // Closing a connection would otherwise checkpoint or delete the -wal file it found, even
    // beside a file that is not a database; a file we set aside must keep its journal as found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Everything is checked before the first write: a file that turns out not to be ours is set
    // aside exactly as it was found. The first read fails on a file that is not a database.
    Statement row;
    if (int code = queryOne(db, "PRAGMA quick_check(1)", row)) {
        std::string error = db.lastError();
        return fail(std::move(db), code, error);
    }
    if (row.columnText(0) != "ok") {
        std::string error = "integrity check: " + row.columnText(0);
        std::replace(error.begin(), error.end(), '\n', ' ');
        return unreadable(std::move(db), error);
    }
    row = Statement();  // a live statement would keep the read transaction open
    Attempt checked = prepareSchema(std::move(db), format);
    if (!checked.ok) {
        return checked;
    }
    db = std::move(checked.db);
    if (int code = queryOne(db, "PRAGMA journal_mode = WAL", row)) {
        std::string error = db.lastError();
        return fail(std::move(db), code, error);
    }
    if (row.columnText(0) != "wal") {
        std::string error = "cannot switch to WAL: " + row.columnText(0);
        return fail(std::move(db), SQLITE_CANTOPEN, error);
    }
    row = Statement();
    // WAL with FULL: every commit reaches the disk before the write returns, so neither a
    // killed process nor a power cut loses a write the game was told about. The game writes a
    // few keys per event, so the sync per write costs nothing the player could notice.
    if (auto sync = db.exec("PRAGMA synchronous = FULL"); !sync) {
        return fail(std::move(db), sqlite3_errcode(raw), sync.error());
    }
    // Ours and healthy: a clean close may fold the journal back into the file again.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Attempt{std::move(db), true, false, {}};
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool taken(const std::filesystem::path& name) {
    std::error_code ec;
    auto wal = name;
    wal += "-wal";
    return std::filesystem::exists(name, ec) || std::filesystem::exists(wal, ec);
}

}  // namespace

Result<std::filesystem::path> setAside(const std::filesystem::path& file, std::string_view module,
                                       std::string_view reason) {
    std::filesystem::path target = file;
    target += ".broken-" + timeStamp();
    for (int n = 2; taken(target) && n < 1000; ++n) {
        target = file;
        target += fmt::format(".broken-{}-{}", timeStamp(), n);
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        return Error{fmt::format("cannot move {} aside to {}: {}", file.string(), target.string(),
                                 ec.message())};
    }
    // The journals go with it; a journal left behind would be replayed into the fresh file.
    for (const char* suffix : {"-wal", "-shm"}) {
        auto from = file;
        from += suffix;
        auto to = target;
        to += suffix;
        if (std::filesystem::exists(from, ec)) {
            std::filesystem::rename(from, to, ec);
            if (ec) {
                return Error{fmt::format("cannot move {} aside to {}: {}", from.string(),
                                         to.string(), ec.message())};
            }
        }
    }
    log::warning(module, "{} cannot be read ({}); kept as {} and a fresh one started",
                 file.string(), reason, target.string());
    return target;
}

Result<Database> openFile(const std::filesystem::path& file, const FileFormat& format,
                          std::string_view module) {
    Attempt attempt = tryOpen(file, format);
    if (attempt.ok) {
        return std::move(attempt.db);
    }
    if (!attempt.unreadable) {
        return Error{fmt::format("cannot open {}: {}", file.string(), attempt.error)};
    }
    attempt.db = Database();  // close before the rename
    auto moved = setAside(file, module, attempt.error);
    if (!moved) {
        return Error{moved.error()};
    }
    Attempt fresh = tryOpen(file, format);
    if (!fresh.ok) {
        return Error{fmt::format("cannot create {}: {}", file.string(), fresh.error)};
    }
    return std::move(fresh.db);
}

Result<Database> openMemory(const FileFormat& format) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) {
        return Error{sqlite3_errstr(rc)};
    }
    Attempt attempt = prepareSchema(std::move(db), format);
    if (!attempt.ok) {
        return Error{attempt.error};
    }
    return std::move(attempt.db);
}

}  // namespace engine::sqlite
