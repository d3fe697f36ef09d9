/*
 * Checks how the software rasteriser's worker threads are spread over CPU cores, first as a plan
 * made from an invented thread list, then on live threads of this process. The live test starts
 * two named threads, waits until both have their names, runs the placement, and then lets each
 * thread read its own affinity mask. The atomics named and placed enforce that order, and the
 * masks are inspected after both joins.
 */
#include "app/window/rasteriser_workers.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace engine::window {
namespace {

TEST(RasteriserWorkers, EachWorkerGoesToItsOwnCoreRoundAgain) {
    const std::vector<ThreadName> threads = {
        {10, "contrail"},    {11, "llvmpipe-0"},    {12, "llvmpipe-1"},  {13, "llvmpipe-2"},
        {14, "llvmpipe-x"},  {15, "llvmpipe-"},     {16, "llvmpipe-1a"}, {17, "xllvmpipe-0"},
        {18, "llvmpipe--1"}, {19, "SDLTimerThread"}};
    // A worker's name must be llvmpipe- followed by digits alone, which drops threads 14 to 18.
    // The three left take cores 4, 7 and then 4 again.
    const std::vector<WorkerCore> plan = planWorkerCores(threads, {4, 7});
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].thread, 11);
    EXPECT_EQ(plan[0].core, 4);
    EXPECT_EQ(plan[1].thread, 12);
    EXPECT_EQ(plan[1].core, 7);
    EXPECT_EQ(plan[2].thread, 13);
    EXPECT_EQ(plan[2].core, 4);
    EXPECT_TRUE(planWorkerCores(threads, {}).empty());
}

int threadId() {
    return static_cast<int>(syscall(SYS_gettid));
}

// Two threads named as the rasteriser names its workers, each reporting the cores it may use
// once the placement has run.
TEST(RasteriserWorkers, KeepsEachWorkerOfThisProcessOnOneAllowedCore) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed)) {
            cores.push_back(core);
        }
    }

    std::atomic<int> named{0};
    std::atomic<bool> placed{false};
    cpu_set_t seen[2];
    auto worker = [&](int index) {
        pthread_setname_np(pthread_self(), index == 0 ? "llvmpipe-0" : "llvmpipe-1");
        ++named;
        while (!placed) {
            std::this_thread::yield();
        }
        sched_getaffinity(threadId(), sizeof seen[index], &seen[index]);
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    while (named < 2) {
        std::this_thread::yield();
    }
    // A renderer string that does not name llvmpipe must move no thread.
    EXPECT_EQ(placeRasteriserWorkers("AMD Radeon"), 0);
    // Other tests of this binary may have left real workers of the same names.
    EXPECT_GE(placeRasteriserWorkers("llvmpipe (LLVM 15.0.6, 256 bits)"), 2);
    placed = true;
    first.join();
    second.join();

    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(CPU_COUNT(&seen[index]), 1);
        // The expected core wraps round the allowed list, so with a single allowed core both
        // workers are expected on cores[0].
        EXPECT_TRUE(CPU_ISSET(cores[static_cast<std::size_t>(index) % cores.size()], &seen[index]));
    }
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    EXPECT_TRUE(CPU_EQUAL(&mine, &allowed)) << "the calling thread stays where it was";
}

}  // namespace
}  // namespace engine::window
