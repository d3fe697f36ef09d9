#include "platform/store/store.h"

#include <cstdlib>
#include <limits>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/store/data_dir.h"

namespace engine {

namespace {

constexpr std::string_view logModule = "store";

// The value column has no declared type, so SQLite keeps each value as written: the text "12"
// stays a text and never reads back as the integer 12.
const sqlite::FileFormat storeFormat{
    .applicationId = 0x43545331,  // "CTS1"
    .version = 1,
    .createSql = "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
    .probeSql = "SELECT key, value FROM entries",
};

std::unique_ptr<Store>& installed() {
    static std::unique_ptr<Store> current;
    return current;
}

}  // namespace

Result<std::unique_ptr<Store>> Store::make(sqlite::Database db, std::filesystem::path file) {
    std::unique_ptr<Store> store(new Store());
    store->db_ = std::move(db);
    store->file_ = std::move(file);
    struct Wanted {
        sqlite::Statement& stmt;
        std::string_view sql;
    };
    for (const Wanted& wanted : {
             Wanted{store->has_, "SELECT 1 FROM entries WHERE key = ?1"},
             Wanted{store->getInt_,
                    "SELECT value FROM entries WHERE key = ?1 AND typeof(value) = 'integer'"},
             Wanted{store->getText_,
                    "SELECT value FROM entries WHERE key = ?1 AND typeof(value) = 'text'"},
             Wanted{store->set_,
                    "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
         }) {
        auto stmt = store->db_.prepare(wanted.sql);
        if (!stmt) {
            return Error{fmt::format("store: cannot prepare a query: {}", stmt.error())};
        }
        wanted.stmt = std::move(stmt).value();
    }
    return store;
}

Result<std::unique_ptr<Store>> Store::open(const std::filesystem::path& file) {
    auto db = sqlite::openFile(file, storeFormat, logModule);
    if (!db) {
        return Error{db.error()};
    }
    return make(std::move(db).value(), file);
}

Result<std::unique_ptr<Store>> Store::openInDirectory(const std::filesystem::path& dataDir) {
    if (auto made = makeDataDir(dataDir); !made) {
        return Error{made.error()};
    }
    return open(dataDir / storeFileName);
}

std::unique_ptr<Store> Store::inMemory() {
    auto db = sqlite::openMemory(storeFormat);
    if (db) {
        auto store = make(std::move(db).value(), {});
        if (store) {
            return std::move(store).value();
        }
    }
    // Only a broken SQLite library or no memory at all gets here; nothing can go on.
    log::error(logModule, "cannot create a store in memory");
    std::abort();
}

Store::~Store() = default;

bool Store::hasKey(std::string_view key) const {
    has_.bind(1, key);
    bool found = has_.step();
    if (has_.failed() != 0) {
        log::error(logModule, "cannot read key \"{}\": {}", key, db_.lastError());
    }
    has_.reset();
    return found;
}

std::int32_t Store::getInt(std::string_view key) const {
    getInt_.bind(1, key);
    std::int64_t value = getInt_.step() ? getInt_.columnInt(0) : 0;
    if (getInt_.failed() != 0) {
        log::error(logModule, "cannot read key \"{}\": {}", key, db_.lastError());
    }
    getInt_.reset();
    // Only a file edited by hand can hold more than 32 bits; read it like a value of the wrong
    // kind.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

std::string Store::getText(std::string_view key) const {
    getText_.bind(1, key);
    std::string value = getText_.step() ? getText_.columnText(0) : std::string();
    if (getText_.failed() != 0) {
        log::error(logModule, "cannot read key \"{}\": {}", key, db_.lastError());
    }
    getText_.reset();
    return value;
}

void Store::setInt(std::string_view key, std::int32_t value) {
    set_.bind(1, key);
    set_.bind(2, static_cast<std::int64_t>(value));
    write(key, set_);
}

void Store::setText(std::string_view key, std::string_view value) {
    set_.bind(1, key);
    set_.bind(2, value);
    write(key, set_);
}

void Store::write(std::string_view key, sqlite::Statement& bound) {
    // Autocommit: this one statement is a whole transaction, durable once step returns.
    bound.step();
    if (bound.failed() != 0) {
        log::error(logModule, "cannot write key \"{}\": {}", key, db_.lastError());
    } else if (!file_.empty()) {
        persistWrites();
    }
    bound.reset();
}

// ---------------------------------------------------------------------------------------------
// The process-wide store
// ---------------------------------------------------------------------------------------------

Store& store() {
    auto& current = installed();
    if (!current) {
        log::warning(logModule, "no store was opened; using one in memory, nothing will be kept");
        current = Store::inMemory();
    }
    return *current;
}

std::unique_ptr<Store> installStore(std::unique_ptr<Store> store) {
    return std::exchange(installed(), std::move(store));
}

ScopedStore::ScopedStore(std::unique_ptr<Store> store) : installed_(store.get()) {
    previous_ = installStore(std::move(store));
}

ScopedStore::~ScopedStore() {
    installStore(std::move(previous_));
}

}  // namespace engine
