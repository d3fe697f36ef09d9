// The persistent key-value store: text keys holding a signed 32-bit integer or a text.
// Backed by one SQLite file ("settings.db" in the data directory); every write is its own
// transaction, so a value written is kept even if the process is killed right after. Reads come
// from memory after a key's first read, so game code may ask every frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/result.h"
#include "platform/store/sqlite.h"

namespace engine {

/// File name of the store inside the data directory.
inline constexpr std::string_view storeFileName = "settings.db";

/// A key holds one value at a time, an integer or a text; writing either kind replaces the other.
/// Reads never fail: a missing key, or a key holding the other kind, reads 0 or "".
/// Write failures (disk full, I/O error) are logged as errors and the old value stays.
/// Each key is read from the file once; writes go to the file at once and then to the copy in
/// memory, so the file stays the truth and another store on it sees every write on its next open.
class Store {
  public:
    /// Opens or creates the file. An unreadable file is moved aside (see sqlite::setAside) and a
    /// fresh store starts; fails only when no file can be made there at all.
    static Result<std::unique_ptr<Store>> open(const std::filesystem::path& file);
    /// Creates the directory when missing and opens storeFileName inside it.
    static Result<std::unique_ptr<Store>> openInDirectory(const std::filesystem::path& dataDir);
    /// A store that lives in memory only, for tests and as a last resort.
    static std::unique_ptr<Store> inMemory();

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

    bool hasKey(std::string_view key) const;
    /// 0 when the key is missing or holds a text.
    std::int32_t getInt(std::string_view key) const;
    void setInt(std::string_view key, std::int32_t value);
    /// "" when the key is missing or holds an integer.
    std::string getText(std::string_view key) const;
    void setText(std::string_view key, std::string_view value);

    /// The database file; empty for a store in memory.
    const std::filesystem::path& file() const { return file_; }

  private:
    Store() = default;
    static Result<std::unique_ptr<Store>> make(sqlite::Database db, std::filesystem::path file);
    /// What a key held when last read or written.
    struct Cached {
        enum class Kind { Missing, Int, Text, Other } kind = Kind::Missing;
        std::int32_t number = 0;
        std::string text;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };

    const Cached& lookup(std::string_view key) const;
    /// Empty when the file could not be read (logged).
    std::optional<Cached> readFromFile(std::string_view key) const;
    bool write(std::string_view key, sqlite::Statement& bound);
    void remember(std::string_view key, Cached value);

    sqlite::Database db_;
    std::filesystem::path file_;
    mutable sqlite::Statement getValue_;
    sqlite::Statement set_;
    mutable std::unordered_map<std::string, Cached, KeyHash, std::equal_to<>> cache_;
};

// ---------------------------------------------------------------------------------------------
// The process-wide store
// ---------------------------------------------------------------------------------------------

/// The store game code uses. When none was installed, installs one in memory and logs a warning.
Store& store();

/// Makes this the process-wide store and returns the previous one (null when there was none).
std::unique_ptr<Store> installStore(std::unique_ptr<Store> store);

/// Installs a store for its lifetime (by default a fresh one in memory) and puts the previous
/// one back when destroyed. For tests.
class ScopedStore {
  public:
    ScopedStore() : ScopedStore(Store::inMemory()) {}
    explicit ScopedStore(std::unique_ptr<Store> store);
    ScopedStore(const ScopedStore&) = delete;
    ScopedStore& operator=(const ScopedStore&) = delete;
    ~ScopedStore();

    Store& operator*() const { return *installed_; }
    Store* operator->() const { return installed_; }

  private:
    Store* installed_;
    std::unique_ptr<Store> previous_;
};

}  // namespace engine
