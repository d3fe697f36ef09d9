#include "platform/store/store.h"

#include <cstdlib>
#include <limits>
#include <optional>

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
             Wanted{store->getValue_, "SELECT typeof(value), value FROM entries WHERE key = ?1"},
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

std::optional<Store::Cached> Store::readFromFile(std::string_view key) const {
    Cached out;
    getValue_.bind(1, key);
    if (getValue_.step()) {
        const std::string kind = getValue_.columnText(0);
        if (kind == "integer") {
            const std::int64_t value = getValue_.columnInt(1);
            // Only a file edited by hand can hold more than 32 bits; read it like a value of the
            // wrong kind.
            if (value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max()) {
                out.kind = Cached::Kind::Int;
                out.number = static_cast<std::int32_t>(value);
            } else {
                out.kind = Cached::Kind::Other;
            }
        } else if (kind == "text") {
            out.kind = Cached::Kind::Text;
            out.text = getValue_.columnText(1);
        } else {
            // A real, a blob or a null put there by hand: the key exists but reads as neither.
            out.kind = Cached::Kind::Other;
        }
    }
    const bool failed = getValue_.failed() != 0;
    if (failed) {
        log::error(logModule, "cannot read key \"{}\": {}", key, db_.lastError());
    }
    getValue_.reset();
    if (failed) {
        return std::nullopt;
    }
    return out;
}

const Store::Cached& Store::lookup(std::string_view key) const {
    if (auto found = cache_.find(key); found != cache_.end()) {
        return found->second;
    }
    std::optional<Cached> read = readFromFile(key);
    if (!read) {
        // Reads as missing now, and the file is asked again next time.
        static const Cached missing;
        return missing;
    }
    return cache_.emplace(std::string(key), std::move(*read)).first->second;
}

bool Store::hasKey(std::string_view key) const {
    return lookup(key).kind != Cached::Kind::Missing;
}

std::int32_t Store::getInt(std::string_view key) const {
    const Cached& value = lookup(key);
    return value.kind == Cached::Kind::Int ? value.number : 0;
}

std::string Store::getText(std::string_view key) const {
    const Cached& value = lookup(key);
    return value.kind == Cached::Kind::Text ? value.text : std::string();
}

void Store::setInt(std::string_view key, std::int32_t value) {
    set_.bind(1, key);
    set_.bind(2, static_cast<std::int64_t>(value));
    if (write(key, set_)) {
        remember(key, Cached{Cached::Kind::Int, value, {}});
    }
}

void Store::setText(std::string_view key, std::string_view value) {
    set_.bind(1, key);
    set_.bind(2, value);
    if (write(key, set_)) {
        remember(key, Cached{Cached::Kind::Text, 0, std::string(value)});
    }
}

bool Store::write(std::string_view key, sqlite::Statement& bound) {
    // Autocommit: this one statement is a whole transaction, durable once step returns.
    bound.step();
    const bool failed = bound.failed() != 0;
    if (failed) {
        log::error(logModule, "cannot write key \"{}\": {}", key, db_.lastError());
        // The file keeps its old value; forget ours so the next read asks the file again.
        cache_.erase(std::string(key));
    } else if (!file_.empty()) {
        persistWrites();
    }
    bound.reset();
    return !failed;
}

void Store::remember(std::string_view key, Cached value) {
    if (auto found = cache_.find(key); found != cache_.end()) {
        found->second = std::move(value);
    } else {
        cache_.emplace(std::string(key), std::move(value));
    }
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
