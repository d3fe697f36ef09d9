/*
 * Records named events with integer parameters in a SQLite queue until a consumer confirms them.
 * Each event goes through sendEvent, which merges repeated parameters, logs the event and writes
 * its row and parameter rows in one transaction. A consumer reads a batch with pendingEvents and
 * passes the last id it handled to markSent, which deletes everything up to that id. The functions
 * that open a queue all go through make, which prepares the statements that later calls bind, run
 * and reset. One process-wide queue sits behind analytics(), created in memory if none was
 * installed.
 */
#include "platform/analytics/analytics.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/store/data_dir.h"

namespace engine {

namespace {

constexpr std::string_view logModule = "analytics";

// AUTOINCREMENT: ids must never be reused once a drained queue empties, or an uploader that
// remembered an id would drop new events.
const sqlite::FileFormat queueFormat{
    .applicationId = 0x43544131,  // "CTA1"
    .version = 1,
    .createSql =
        "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " unix_ms INTEGER NOT NULL, name TEXT NOT NULL);"
        "CREATE TABLE event_params (event_id INTEGER NOT NULL, position INTEGER NOT NULL,"
        " name TEXT NOT NULL, value INTEGER NOT NULL, PRIMARY KEY (event_id, position))"
        " WITHOUT ROWID",
    .probeSql =
        "SELECT e.id, e.unix_ms, e.name, p.position, p.name, p.value"
        " FROM events e JOIN event_params p ON p.event_id = e.id",
};

// Owns the process-wide queue. The reference is to the owner itself, so callers can fill or swap
// it, and the function-local static is constructed on the first call, whichever code makes it.
std::unique_ptr<Analytics>& installed() {
    static std::unique_ptr<Analytics> current;
    return current;
}

// Wall-clock time can jump when the system clock is set, so reading the queue orders by id, not by
// this value.
std::int64_t nowUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// "{{" is fmt's escape for a single brace, while the closing one is appended as plain text.
// Without params the result is "name {}".
std::string formatEvent(std::string_view name, std::span<const EventParam> params) {
    std::string line = fmt::format("{} {{", name);
    for (std::size_t i = 0; i < params.size(); ++i) {
        line += fmt::format("{}{}: {}", i == 0 ? "" : ", ", params[i].name, params[i].value);
    }
    line += "}";
    return line;
}

Result<std::unique_ptr<Analytics>> Analytics::make(sqlite::Database db,
                                                   std::filesystem::path file) {
    // make_unique cannot reach the private constructor, hence the plain new. db_ must be filled
    // before the loop below, which prepares each statement on it.
    std::unique_ptr<Analytics> queue(new Analytics());
    queue->db_ = std::move(db);
    queue->file_ = std::move(file);
    struct Wanted {
        sqlite::Statement& stmt;
        std::string_view sql;
    };
    for (const Wanted& wanted : {
             Wanted{queue->begin_, "BEGIN"},
             Wanted{queue->commit_, "COMMIT"},
             Wanted{queue->rollback_, "ROLLBACK"},
             Wanted{queue->insertEvent_, "INSERT INTO events (unix_ms, name) VALUES (?1, ?2)"},
             Wanted{queue->insertParam_,
                    "INSERT INTO event_params (event_id, position, name, value)"
                    " VALUES (?1, ?2, ?3, ?4)"},
             Wanted{queue->deleteParams_, "DELETE FROM event_params WHERE event_id <= ?1"},
             Wanted{queue->deleteEvents_, "DELETE FROM events WHERE id <= ?1"},
             Wanted{queue->select_,
                    "SELECT e.id, e.unix_ms, e.name, p.name, p.value FROM events e"
                    " LEFT JOIN event_params p ON p.event_id = e.id"
                    " WHERE e.id IN (SELECT id FROM events ORDER BY id LIMIT ?1)"
                    " ORDER BY e.id, p.position"},
             Wanted{queue->count_, "SELECT count(*) FROM events"},
         }) {
        auto stmt = queue->db_.prepare(wanted.sql);
        if (!stmt) {
            return Error{fmt::format("analytics: cannot prepare a query: {}", stmt.error())};
        }
        wanted.stmt = std::move(stmt).value();
    }
    return queue;
}

Result<std::unique_ptr<Analytics>> Analytics::open(const std::filesystem::path& file) {
    auto db = sqlite::openFile(file, queueFormat, logModule);
    if (!db) {
        return Error{db.error()};
    }
    return make(std::move(db).value(), file);
}

Result<std::unique_ptr<Analytics>> Analytics::openInDirectory(const std::filesystem::path& dir) {
    if (auto made = makeDataDir(dir); !made) {
        return Error{made.error()};
    }
    return open(dir / analyticsFileName);
}

std::unique_ptr<Analytics> Analytics::inMemory() {
    auto db = sqlite::openMemory(queueFormat);
    if (db) {
        auto queue = make(std::move(db).value(), {});
        if (queue) {
            return std::move(queue).value();
        }
    }
    // Only a broken SQLite library or no memory at all gets here; nothing can go on.
    log::error(logModule, "cannot create an event queue in memory");
    std::abort();
}

// Members are destroyed in reverse order of declaration, so the statements go before db_, the
// connection they were prepared on.
Analytics::~Analytics() = default;

// For statements whose rows, if any, do not matter. The outcome is read before the reset, and the
// reset happens after a failure too, so the statement can be bound and run again.
bool Analytics::run(sqlite::Statement& stmt) {
    stmt.step();
    bool ok = stmt.failed() == 0;
    stmt.reset();
    return ok;
}

void Analytics::sendEvent(std::string_view name, std::span<const EventParam> params) {
    if (name.empty()) {
        log::warning(logModule, "an event without a name was dropped");
        return;
    }
    // A dictionary: a repeated name keeps its first place and takes the later value.
    std::vector<EventParam> unique;
    unique.reserve(params.size());
    for (const EventParam& param : params) {
        // For example, {a: 1, b: 2, a: 3} becomes {a: 3, b: 2}.
        auto same = std::find_if(unique.begin(), unique.end(),
                                 [&](const EventParam& p) { return p.name == param.name; });
        if (same != unique.end()) {
            same->value = param.value;
        } else {
            unique.push_back(param);
        }
    }
    log::info(logModule, "{}", formatEvent(name, unique));

    // From here ok carries the first failure forward: later writes are skipped, and the rollback
    // at the end removes an event row whose params could not all be written.
    bool ok = run(begin_);
    if (ok) {
        insertEvent_.bind(1, nowUnixMs());
        insertEvent_.bind(2, name);
        ok = run(insertEvent_);
    }
    // Taken once, before the params are inserted, so that each of them refers to the event row
    // just written. After a failure the value goes unused, because the loop tests ok first.
    std::int64_t id = db_.lastInsertId();
    for (std::size_t i = 0; ok && i < unique.size(); ++i) {
        insertParam_.bind(1, id);
        // The index in the merged list is half of the primary key, so it must differ within an
        // event; it also preserves the order for reading back.
        insertParam_.bind(2, static_cast<std::int64_t>(i));
        insertParam_.bind(3, unique[i].name);
        insertParam_.bind(4, std::int64_t{unique[i].value});
        ok = run(insertParam_);
    }
    if (ok) {
        ok = run(commit_);
    }
    if (ok) {
        persistWrites();
    }
    // The error text is logged before the rollback, since a further statement on the same
    // connection can replace it.
    if (!ok) {
        log::error(logModule, "cannot queue event {}: {}", name, db_.lastError());
        run(rollback_);
    }
}

// The limit sits in a subquery over events because the join yields one row per param: a limit on
// the joined rows could cut an event in half. A limit of 0 gives an empty result.
std::vector<QueuedEvent> Analytics::pendingEvents(std::size_t limit) const {
    std::vector<QueuedEvent> events;
    // SQLite's LIMIT is signed; a negative one means no limit.
    select_.bind(1, limit > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())
                        ? std::int64_t{-1}
                        : static_cast<std::int64_t>(limit));
    while (select_.step()) {
        std::int64_t id = select_.columnInt(0);
        // Rows of one event are adjacent thanks to ORDER BY e.id, so a changed id starts a new
        // event. Event 1 with params a and b, then event 2 with none, arrive as three rows and
        // become two entries.
        if (events.empty() || events.back().id != id) {
            events.push_back(QueuedEvent{id, select_.columnInt(1), select_.columnText(2), {}});
        }
        if (select_.columnType(3) != SQLITE_NULL) {  // null: an event without params
            events.back().params.push_back(
                EventParam{select_.columnText(3), static_cast<std::int32_t>(select_.columnInt(4))});
        }
    }
    // A failure midway still returns the events read so far, and the last of them may lack params.
    if (select_.failed() != 0) {
        log::error(logModule, "cannot read the event queue: {}", db_.lastError());
    }
    select_.reset();
    return events;
}

// Counts events, not params; gives 0 when the query yields no row.
std::size_t Analytics::pendingCount() const {
    std::size_t count = count_.step() ? static_cast<std::size_t>(count_.columnInt(0)) : 0;
    count_.reset();
    return count;
}

// With ids 3 to 7 queued, markSent(5) leaves 6 and 7. Events added after the batch was read have
// higher ids and so stay queued. Both deletes share a transaction, so params and events disappear
// together or not at all.
void Analytics::markSent(std::int64_t upToId) {
    bool ok = run(begin_);
    for (sqlite::Statement* stmt : {&deleteParams_, &deleteEvents_}) {
        if (ok) {
            stmt->bind(1, upToId);
            ok = run(*stmt);
        }
    }
    if (ok) {
        ok = run(commit_);
    }
    if (ok) {
        persistWrites();
    }
    if (!ok) {
        log::error(logModule, "cannot drop sent events: {}", db_.lastError());
        run(rollback_);
    }
}

// ---------------------------------------------------------------------------------------------
// The process-wide queue
// ---------------------------------------------------------------------------------------------

Analytics& analytics() {
    auto& current = installed();
    if (!current) {
        log::warning(logModule,
                     "no event queue was opened; using one in memory, events will not "
                     "be kept");
        current = Analytics::inMemory();
    }
    return *current;
}

// The caller owns the returned queue. Letting the result go destroys that queue, and references to
// it obtained earlier from analytics() then dangle.
std::unique_ptr<Analytics> installAnalytics(std::unique_ptr<Analytics> analytics) {
    return std::exchange(installed(), std::move(analytics));
}

// The raw pointer is taken in the initialiser, before the body moves ownership into the
// process-wide slot.
ScopedAnalytics::ScopedAnalytics(std::unique_ptr<Analytics> analytics)
    : installed_(analytics.get()) {
    previous_ = installAnalytics(std::move(analytics));
}

// The queue being replaced comes back as a temporary and is destroyed here. Nested scopes must
// therefore end in reverse order, or an outer one would put back the wrong queue.
ScopedAnalytics::~ScopedAnalytics() {
    installAnalytics(std::move(previous_));
}

}  // namespace engine
