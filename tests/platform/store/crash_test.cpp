// A writer killed mid-write must lose no value it had finished writing.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/store/store.h"
#include "platform/store/temp_dir.h"

namespace engine {
namespace {

// Reads one whole value from the pipe; empty at end of file.
std::optional<std::int32_t> readValue(int fd) {
    std::int32_t value = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = read(fd, bytes + got, sizeof value - got);
        if (n <= 0) {
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    return value;
}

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
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeForever(file, first, fds[1]);
        }
        close(fds[1]);

        std::int32_t lastReported = first - 1;
        for (int i = 0; i < reportsBeforeKill; ++i) {
            auto value = readValue(fds[0]);
            ASSERT_TRUE(value.has_value()) << "the writer stopped early";
            lastReported = *value;
        }
        kill(child, SIGKILL);
        // Values already in the pipe were committed before the kill: they count too.
        while (auto value = readValue(fds[0])) {
            lastReported = *value;
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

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
