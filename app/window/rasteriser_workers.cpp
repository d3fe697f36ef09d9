/*
 * Pins the software rasteriser's threads to cores in three steps: it lists the process's threads,
 * plans a core for each worker from its name alone, then asks the kernel to apply the plan. The
 * plan makes no system calls and can be tested with made-up lists. The workers must already be
 * running, as a thread started later is not seen.
 */
#include "app/window/rasteriser_workers.h"

#include <optional>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#endif

#include "platform/core/log.h"
#include "platform/core/parse_number.h"

namespace engine::window {

namespace {

constexpr std::string_view kRenderer = "llvmpipe";
constexpr std::string_view kWorkerPrefix = "llvmpipe-";

// The K of "llvmpipe-K", or -1 for any other name.
int workerIndex(std::string_view name) {
    if (name.substr(0, kWorkerPrefix.size()) != kWorkerPrefix) {
        return -1;
    }
    const std::optional<int> index = parseNumber<int>(name.substr(kWorkerPrefix.size()));
    return index && *index >= 0 ? *index : -1;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

std::vector<ThreadName> threadsOfThisProcess() {
    std::vector<ThreadName> threads;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives no threads instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::optional<int> id = parseNumber<int>(entry.path().filename().string());
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        // A thread may end while the list is read; its name can then no longer be read and it is
        // skipped.
        if (id && std::getline(comm, name)) {
            threads.push_back({*id, name});
        }
    }
    return threads;
}

std::vector<int> coresOfThisThread() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<int> cores;
    // Zero means the calling thread. On failure the empty list leads to an empty plan, and no
    // thread is moved.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return cores;
    }
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed)) {
            cores.push_back(core);
        }
    }
    return cores;
}

#endif

}  // namespace

std::vector<WorkerCore> planWorkerCores(const std::vector<ThreadName>& threads,
                                        const std::vector<int>& cores) {
    std::vector<WorkerCore> plan;
    if (cores.empty()) {
        return plan;
    }
    for (const ThreadName& thread : threads) {
        const int index = workerIndex(thread.name);
        if (index >= 0) {
            // Core numbers may have gaps, so the index picks a place in the list: with cores 2 and
            // 5, worker 3 takes place 1, core 5.
            plan.push_back({thread.id, cores[static_cast<std::size_t>(index) % cores.size()]});
        }
    }
    return plan;
}

int placeRasteriserWorkers(std::string_view renderer) {
    // Compared by prefix, because the driver's text goes on after the name.
    if (renderer.substr(0, kRenderer.size()) != kRenderer) {
        return 0;
    }
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    const std::vector<int> cores = coresOfThisThread();
    int placed = 0;
    for (const WorkerCore& worker : planWorkerCores(threadsOfThisProcess(), cores)) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(worker.core, &one);
        // A refusal leaves that worker where it was, and it is just not counted.
        if (sched_setaffinity(worker.thread, sizeof one, &one) == 0) {
            ++placed;
        }
    }
    if (placed > 0) {
        log::info("window", "software rasteriser: {} workers kept one per core on {} cores", placed,
                  cores.size());
    }
    return placed;
#else
    return 0;
#endif
}

}  // namespace engine::window
