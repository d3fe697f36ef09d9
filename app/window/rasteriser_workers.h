// Where the software rasteriser's worker threads run. Mesa's llvmpipe splits every flush of a
// frame among workers named "llvmpipe-0", "llvmpipe-1", ..., one per core the process may use,
// and waits for the last of them. Woken together, they are often queued on the same core and
// stay there for the whole flush while another core idles, so the picture takes up to twice
// as long. Each worker kept on a core of its own keeps them apart: on two cores frames took 10
// to 16 % less time at the lowest, the default and the highest preset. The game's own threads are
// left where the kernel puts them. On anything but Linux, and with a GPU driver, nothing is moved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::window {

/// A thread of this process: its id and its name.
struct ThreadName {
    int id = 0;
    std::string name;
};

/// A worker and the one core it is kept on.
struct WorkerCore {
    int thread = 0;
    int core = 0;
};

/// Worker K goes to the K-th of `cores` (counted round again when there are more workers than
/// cores); threads whose names are not a worker's are left out, as is everything without cores.
std::vector<WorkerCore> planWorkerCores(const std::vector<ThreadName>& threads,
                                        const std::vector<int>& cores);

/// When `renderer` (GL_RENDERER) is llvmpipe: keeps each of this process's workers on one of the
/// cores the calling thread may run on, as planned above. Returns how many were placed; 0
/// elsewhere, or when the system refuses.
int placeRasteriserWorkers(std::string_view renderer);

}  // namespace engine::window
