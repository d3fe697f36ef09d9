// A writer killed mid-write must lose no value it had finished writing.
#include <cstdint>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/store/killed_writer.h"
#include "platform/store/store.h"
#include "platform/store/temp_dir.h"

namespace engine {
namespace {

// Child: writes first, first + 1, ... to "counter" and reports each value once setInt returned.
[[noreturn]] void writeForever(const std::filesystem::path& file, std::int32_t first, int out) {
    auto store = Store::open(file);
    if (!store) {
        _exit(2);
    }
    for (std::int32_t value = first;; ++value) {
        store.value()->setInt("counter", value);
        if (write(out, &value, sizeof value) != sizeof value) {
            _exit(3);
        }
    }
}

TEST(StoreCrash, KilledWriterKeepsEveryReportedValue) {
    testing::TempDir dir;
    const auto file = dir / "settings.db";
    std::int32_t first = 1;
    // Kill after a different number of reported writes each round, and go on from what was kept,
    // so each round also recovers the journal the previous kill left behind.
    for (int reportsBeforeKill : {1, 37, 1500, 12000}) {
        SCOPED_TRACE(reportsBeforeKill);
        // Values already in the pipe at the kill were committed before it: they count too.
        std::int32_t lastReported = first - 1;
        ASSERT_NO_FATAL_FAILURE(testing::killWriterAfter(
            reportsBeforeKill, [&](int out) { writeForever(file, first, out); }, lastReported));

        auto store = Store::open(file);
        ASSERT_TRUE(store.ok()) << store.error();
        std::int32_t kept = store.value()->getInt("counter");
        // The write in flight at the kill may or may not have committed; nothing earlier is lost.
        EXPECT_TRUE(kept == lastReported || kept == lastReported + 1)
            << "kept " << kept << ", last reported " << lastReported;
        first = kept + 1;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace engine
