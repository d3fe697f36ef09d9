// A writer killed mid-write loses no key it had finished writing: each write goes to a key of
// its own (and a text beside it), so a lost write cannot hide behind a later one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/store/killed_writer.h"
#include "platform/store/store.h"
#include "platform/store/temp_dir.h"

namespace engine {
namespace {

std::string keyFor(std::int32_t n) {
    return "level" + std::to_string(n);
}

// Child: for n = first, first + 1, ... stores levelN = N and levelN.name = "done N", and
// reports n once both writes returned.
[[noreturn]] void writeKeys(const std::filesystem::path& file, std::int32_t first, int out) {
    auto store = Store::open(file);
    if (!store) {
        _exit(2);
    }
    for (std::int32_t n = first;; ++n) {
        store.value()->setInt(keyFor(n), n);
        store.value()->setText(keyFor(n) + ".name", "done " + std::to_string(n));
        if (write(out, &n, sizeof n) != sizeof n) {
            _exit(3);
        }
    }
}

TEST(StoreCrash, KilledWriterKeepsEveryReportedKeyOfMany) {
    testing::TempDir dir;
    const auto file = dir / "progress.db";
    std::int32_t first = 1;
    std::vector<std::int32_t> inFlight;  // the pair each kill may have cut, left unchecked
    for (int reportsBeforeKill : {3, 300, 2000}) {
        SCOPED_TRACE(reportsBeforeKill);
        std::int32_t last = first - 1;
        ASSERT_NO_FATAL_FAILURE(testing::killWriterAfter(
            reportsBeforeKill, [&](int out) { writeKeys(file, first, out); }, last));

        auto store = Store::open(file);
        ASSERT_TRUE(store.ok()) << store.error();
        // Every key of every round so far, not just the last one written.
        for (std::int32_t n = 1; n <= last; ++n) {
            if (std::find(inFlight.begin(), inFlight.end(), n) != inFlight.end()) {
                continue;
            }
            ASSERT_EQ(store.value()->getInt(keyFor(n)), n) << keyFor(n);
            ASSERT_EQ(store.value()->getText(keyFor(n) + ".name"), "done " + std::to_string(n))
                << keyFor(n);
        }
        // The pair in flight at the kill may be half there; nothing past it is.
        EXPECT_EQ(store.value()->getInt(keyFor(last + 2)), 0);
        inFlight.push_back(last + 1);
        first = last + 2;
    }
}

}  // namespace
}  // namespace engine
