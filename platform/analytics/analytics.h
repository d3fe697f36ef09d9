// Analytics events: a name with named integer values, queued in a local SQLite file
// ("analytics.db" in the data directory) and logged as an info line. Nothing is sent anywhere
// yet: an uploader drains the queue with pendingEvents and markSent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/store/sqlite.h"

namespace engine {

/// File name of the queue inside the data directory.
inline constexpr std::string_view analyticsFileName = "analytics.db";

struct EventParam {
    std::string name;
    std::int32_t value = 0;
};

struct QueuedEvent {
    std::int64_t id = 0;      ///< increases with each event, never reused
    std::int64_t unixMs = 0;  ///< wall-clock time of sendEvent, milliseconds since 1970 UTC
    std::string name;
    std::vector<EventParam> params;  ///< in the order given
};

/// The event queue. Events are written one transaction each; a failed write is logged as an
/// error and the event is lost (the info line is still written).
class Analytics {
  public:
    /// Opens or creates the file. An unreadable file is moved aside as the store does (see
    /// sqlite::setAside) and a fresh queue starts; fails only when no file can be made there.
    static Result<std::unique_ptr<Analytics>> open(const std::filesystem::path& file);
    /// Creates the directory when missing and opens analyticsFileName inside it.
    static Result<std::unique_ptr<Analytics>> openInDirectory(const std::filesystem::path& dir);
    /// A queue in memory only, for tests and as a last resort.
    static std::unique_ptr<Analytics> inMemory();

    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;
    ~Analytics();

    /// Queues and logs the event, e.g. "level_start {career_v1: 3}". Params are a dictionary:
    /// a name given twice keeps its first place and its last value. An empty name is refused
    /// with a warning.
    void sendEvent(std::string_view name, std::span<const EventParam> params);
    void sendEvent(std::string_view name, std::initializer_list<EventParam> params = {}) {
        sendEvent(name, std::span<const EventParam>(params.begin(), params.size()));
    }

    /// Queued events, oldest first, at most limit of them.
    std::vector<QueuedEvent> pendingEvents(
        std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
    std::size_t pendingCount() const;
    /// Drops every queued event with an id up to and including upToId (they were delivered).
    void markSent(std::int64_t upToId);

    /// The queue file; empty for a queue in memory.
    const std::filesystem::path& file() const { return file_; }

  private:
    Analytics() = default;
    static Result<std::unique_ptr<Analytics>> make(sqlite::Database db, std::filesystem::path file);
    bool run(sqlite::Statement& stmt);

    sqlite::Database db_;
    std::filesystem::path file_;
    sqlite::Statement begin_, commit_, rollback_, insertEvent_, insertParam_, deleteEvents_,
        deleteParams_;
    mutable sqlite::Statement select_, count_;
};

/// Formats an event as its log line: "name {a: 1, b: 2}".
std::string formatEvent(std::string_view name, std::span<const EventParam> params);

// ---------------------------------------------------------------------------------------------
// The process-wide queue
// ---------------------------------------------------------------------------------------------

/// The queue game code sends to. When none was installed, installs one in memory and logs a
/// warning.
Analytics& analytics();

/// Makes this the process-wide queue and returns the previous one (null when there was none).
std::unique_ptr<Analytics> installAnalytics(std::unique_ptr<Analytics> analytics);

/// Shorthand for analytics().sendEvent(...), as game code calls it.
inline void sendEvent(std::string_view name, std::initializer_list<EventParam> params = {}) {
    analytics().sendEvent(name, params);
}

/// Installs a queue for its lifetime (by default a fresh one in memory) and puts the previous
/// one back when destroyed. For tests.
class ScopedAnalytics {
  public:
    ScopedAnalytics() : ScopedAnalytics(Analytics::inMemory()) {}
    explicit ScopedAnalytics(std::unique_ptr<Analytics> analytics);
    ScopedAnalytics(const ScopedAnalytics&) = delete;
    ScopedAnalytics& operator=(const ScopedAnalytics&) = delete;
    ~ScopedAnalytics();

    Analytics& operator*() const { return *installed_; }
    Analytics* operator->() const { return installed_; }

  private:
    Analytics* installed_;
    std::unique_ptr<Analytics> previous_;
};

}  // namespace engine
