#include "platform/store/store.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/store/data_dir.h"
#include "platform/store/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;

std::unique_ptr<Store> openOrFail(const std::filesystem::path& file) {
    auto store = Store::open(file);
    EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.error());
    return store.ok() ? std::move(store).value() : Store::inMemory();
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// How a game uses the store: open it in the data directory, write, read back after a restart.
TEST(Store, HelloStore) {
    TempDir dir;
    {
        auto opened = Store::openInDirectory(dir / "contrail");
        ASSERT_TRUE(opened.ok()) << opened.error();
        Store& store = *opened.value();
        EXPECT_EQ(store.file(), dir / "contrail" / "settings.db");
        EXPECT_EQ(store.getInt("TotalCash"), 0);  // nothing stored yet
        store.setInt("TotalCash", 200);
        store.setText("PlayDate", "12/23/2026 09:30:00");
    }
    auto reopened = openOrFail(dir / "contrail" / "settings.db");
    EXPECT_EQ(reopened->getInt("TotalCash"), 200);
    EXPECT_EQ(reopened->getText("PlayDate"), "12/23/2026 09:30:00");
}

// What each read returns after a sequence of writes to one key.
TEST(Store, ReadsByWhatTheKeyHolds) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> writeInt;  // written first
        std::optional<std::string> writeText;  // written second, replacing any integer
        bool has;
        std::int32_t readInt;
        std::string readText;
    };
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    const std::vector<Case> cases = {
        {"missing", {}, {}, false, 0, ""},
        {"zero", 0, {}, true, 0, ""},
        {"positive", 42, {}, true, 42, ""},
        {"negative", -7, {}, true, -7, ""},
        {"int32 min", lo, {}, true, lo, ""},
        {"int32 max", hi, {}, true, hi, ""},
        {"text", {}, std::string("hello"), true, 0, "hello"},
        {"empty text still present", {}, std::string(""), true, 0, ""},
        {"digits stay a text", {}, std::string("12"), true, 0, "12"},
        {"utf-8 and nul",
         {},
         std::string("\xc3\xa9t\xc3\xa9\0x", 7),
         true,
         0,
         std::string("\xc3\xa9t\xc3\xa9\0x", 7)},
        {"text replaces int", 5, std::string("five"), true, 0, "five"},
    };
    TempDir dir;
    auto store = openOrFail(dir / "settings.db");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string key = std::string("key ") + c.name;
        if (c.writeInt) {
            store->setInt(key, *c.writeInt);
        }
        if (c.writeText) {
            store->setText(key, *c.writeText);
        }
        EXPECT_EQ(store->hasKey(key), c.has);
        EXPECT_EQ(store->getInt(key), c.readInt);
        EXPECT_EQ(store->getText(key), c.readText);
    }
    // An int written over a text replaces it the other way round too.
    store->setInt("key text", 3);
    EXPECT_EQ(store->getInt("key text"), 3);
    EXPECT_EQ(store->getText("key text"), "");

    // Keys are compared exactly: case and spaces matter.
    store->setInt("Sound", 1);
    EXPECT_FALSE(store->hasKey("sound"));
    EXPECT_FALSE(store->hasKey("Sound "));
}

TEST(Store, OverwritesPersistAcrossReopen) {
    TempDir dir;
    for (int run = 1; run <= 3; ++run) {
        auto store = openOrFail(dir / "settings.db");
        EXPECT_EQ(store->getInt("runs"), run - 1);
        store->setInt("runs", run);
        store->setText("last", "run " + std::to_string(run));
    }
    auto store = openOrFail(dir / "settings.db");
    EXPECT_EQ(store->getInt("runs"), 3);
    EXPECT_EQ(store->getText("last"), "run 3");
}

// Reads come from memory after the first one (a frame may ask every frame), while every write
// is on the file at once: a second store on the same file, opened while the first is still in
// use, sees it. A change made behind the store's back is seen only on the next open.
TEST(Store, ReadsFromMemoryAndWritesThroughToTheFile) {
    TempDir dir;
    auto store = openOrFail(dir / "settings.db");
    EXPECT_FALSE(store->hasKey("Quality"));  // a missing key is remembered as missing too
    store->setInt("Quality", 3);
    store->setText("PlayDate", "today");
    {
        auto other = openOrFail(dir / "settings.db");
        EXPECT_EQ(other->getInt("Quality"), 3);
        EXPECT_EQ(other->getText("PlayDate"), "today");
        other->setInt("Quality", 5);
        other->setInt("Fresh", 1);
    }
    EXPECT_EQ(store->getInt("Quality"), 3);  // its own copy, read once
    EXPECT_EQ(store->getText("PlayDate"), "today");
    store->setText("Quality", "high");  // a write replaces the copy's kind as well
    EXPECT_EQ(store->getInt("Quality"), 0);
    EXPECT_EQ(store->getText("Quality"), "high");
    EXPECT_EQ(store->getInt("Fresh"), 1);  // never read before: comes from the file
    store.reset();
    auto reopened = openOrFail(dir / "settings.db");
    EXPECT_EQ(reopened->getText("Quality"), "high");
    EXPECT_EQ(reopened->getInt("Fresh"), 1);
}

TEST(Store, InMemoryStoresAreSeparateAndLeaveNoFile) {
    auto a = Store::inMemory();
    auto b = Store::inMemory();
    a->setInt("x", 1);
    EXPECT_EQ(a->getInt("x"), 1);
    EXPECT_FALSE(b->hasKey("x"));
    EXPECT_TRUE(a->file().empty());
}

// ---------------------------------------------------------------------------------------------
// Files that cannot be read
// ---------------------------------------------------------------------------------------------

std::vector<std::filesystem::path> brokenCopies(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("settings.db.broken-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Store, GarbageFileIsKeptAsideAndAFreshStoreStarts) {
    TempDir dir;
    const auto file = dir / "settings.db";
    const std::string garbage(5000, 'x');
    writeFile(file, garbage);
    writeFile(dir / "settings.db-wal", "old journal");
    writeFile(dir / "settings.db-shm", "old index");
    log::clear();

    auto store = openOrFail(file);
    store->setInt("TotalCash", 10);
    EXPECT_EQ(store->getInt("TotalCash"), 10);

    auto copies = brokenCopies(dir.path());
    ASSERT_EQ(copies.size(), 3u);  // the file and both journals, journals named after the copy
    const auto& copy = copies[0];
    EXPECT_TRUE(readFile(copy) == garbage) << "the set-aside copy was changed";
    EXPECT_EQ(readFile(copy.string() + "-wal"), "old journal");
    // The -shm file is only SQLite's scratch index of the journal, rebuilt on every open.
    EXPECT_TRUE(std::filesystem::exists(copy.string() + "-shm"));
    EXPECT_TRUE(log::contains(log::Level::Warning, file.string()));
    EXPECT_TRUE(log::contains(log::Level::Warning, copy.string()));
    EXPECT_EQ(log::count(log::Level::Warning), 1u);

    // The fresh store is a real file: its value survives a reopen without another set-aside.
    store.reset();
    EXPECT_EQ(openOrFail(file)->getInt("TotalCash"), 10);
    EXPECT_EQ(brokenCopies(dir.path()).size(), 3u);
}

void runSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The store's own header fields, as a fresh store writes them.
#define OUR_HEADER "PRAGMA application_id = 1129599793; PRAGMA user_version = 1;"

TEST(Store, SecondBreakageInTheSameSecondGetsItsOwnName) {
    TempDir dir;
    const auto file = dir / "settings.db";
    for (const char* garbage : {"first garbage", "second garbage"}) {
        writeFile(file, std::string(4096, garbage[0]) + garbage);
        openOrFail(file);
    }
    auto copies = brokenCopies(dir.path());
    ASSERT_EQ(copies.size(), 2u);
    std::set<std::string> kept = {readFile(copies[0]), readFile(copies[1])};
    EXPECT_EQ(kept.size(), 2u);  // neither copy overwrote the other
}

TEST(Store, ForeignAndDamagedDatabasesAreKeptAside) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& file);
    };
    const std::vector<Case> cases = {
        {"another program's database",
         [](const std::filesystem::path& f) { runSql(f, "CREATE TABLE notes (body TEXT)"); }},
        {"our id but a newer schema version",
         [](const std::filesystem::path& f) {
             runSql(f,
                    "CREATE TABLE entries (key TEXT PRIMARY KEY, value);"
                    "PRAGMA application_id = 1129599793; PRAGMA user_version = 9;");
         }},
        {"our header but the table missing",
         [](const std::filesystem::path& f) { runSql(f, "CREATE TABLE other (a);" OUR_HEADER); }},
        {"our file with pages overwritten",
         [](const std::filesystem::path& f) {
             runSql(f,
                    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT "
                    "ROWID;" OUR_HEADER
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                    "WHERE i < 2000) INSERT INTO entries SELECT 'key' || i, randomblob(100) "
                    "FROM n;");
             std::string bytes = readFile(f);
             ASSERT_GT(bytes.size(), 100000u);
             for (std::size_t i = 8192; i < bytes.size(); i += 7) {
                 bytes[i] = static_cast<char>(0xa5);
             }
             writeFile(f, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir / "settings.db");
        const std::string before = readFile(dir / "settings.db");
        auto store = openOrFail(dir / "settings.db");
        store->setInt("Mode", 1);
        EXPECT_EQ(store->getInt("Mode"), 1);
        auto copies = brokenCopies(dir.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(readFile(copies[0]) == before) << "the set-aside copy was changed";
    }
}

TEST(Store, UnwritableFolderFailsWithoutTouchingAnything) {
    // A path under a regular file cannot be created even by root, unlike a read-only folder.
    TempDir dir;
    writeFile(dir / "plain", "not a folder");
    auto store = Store::openInDirectory(dir / "plain" / "contrail");
    ASSERT_FALSE(store.ok());
    EXPECT_NE(store.error().find("plain"), std::string::npos) << store.error();
    EXPECT_EQ(readFile(dir / "plain"), "not a folder");
}

// ---------------------------------------------------------------------------------------------
// The process-wide store and the data directory
// ---------------------------------------------------------------------------------------------

TEST(Store, AccessorFallsBackToMemoryWithOneWarning) {
    auto previous = installStore(nullptr);
    log::clear();
    store().setInt("x", 4);
    EXPECT_EQ(store().getInt("x"), 4);  // the same fallback store, not a new one each call
    EXPECT_EQ(log::count(log::Level::Warning), 1u);
    EXPECT_TRUE(log::contains(log::Level::Warning, "in memory"));
    installStore(std::move(previous));
}

TEST(Store, ScopedStoreInstallsAndRestores) {
    ScopedStore outer;
    store().setInt("level", 1);
    {
        ScopedStore inner;
        EXPECT_EQ(&store(), &*inner);
        EXPECT_FALSE(store().hasKey("level"));
        store().setInt("level", 2);
    }
    EXPECT_EQ(&store(), &*outer);
    EXPECT_EQ(store().getInt("level"), 1);
}

}  // namespace
}  // namespace engine
