// A writer child process killed mid-write: it reports each number once its writes returned, and
// the parent kills it after a given count of reports, for the crash tests of the store.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::testing {

/// Reads one whole number from the pipe; empty at end of file.
inline std::optional<std::int32_t> readReported(int fd) {
    std::int32_t value = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = read(fd, bytes + got, sizeof value - got);
        if (n <= 0) {
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    return value;
}

/// The child body: writes forever, sending each number to `out` once it is stored; exits on
/// its own only when it fails.
using Writer = std::function<void(int out)>;

/// Forks `writer`, kills it with SIGKILL after `reportsBeforeKill` reports and waits for it.
/// `outLast` ends as the last number reported, those still in the pipe at the kill included
/// (they were stored before it); it is left as it was when nothing was reported. Wrap the call
/// in ASSERT_NO_FATAL_FAILURE.
inline void killWriterAfter(int reportsBeforeKill, const Writer& writer, std::int32_t& outLast) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        writer(fds[1]);
        _exit(4);
    }
    close(fds[1]);
    for (int i = 0; i < reportsBeforeKill; ++i) {
        auto n = readReported(fds[0]);
        if (!n) {
            close(fds[0]);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            FAIL() << "the writer stopped early";
        }
        outLast = *n;
    }
    kill(child, SIGKILL);
    while (auto n = readReported(fds[0])) {
        outLast = *n;
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

}  // namespace engine::testing
