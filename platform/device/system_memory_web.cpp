#include <emscripten.h>

#include "platform/core/log.h"
#include "platform/device/system_memory.h"

// navigator.deviceMemory: gigabytes, rounded and capped by the browser (Chromium's give 0.25
// to 8); 0 where the browser does not say.
EM_JS(double, contrail_device_memory_gb, (), {
    return typeof navigator != "undefined" && navigator.deviceMemory ? navigator.deviceMemory : 0;
});

namespace engine {

namespace {

// A mid-range phone's memory: browsers that keep the size to themselves get the middle
// quality, neither the lowest nor one a small phone cannot hold.
constexpr int kUntoldMemoryMb = 3072;

}  // namespace

int readSystemMemoryMb() {
    const double gigabytes = contrail_device_memory_gb();
    if (gigabytes <= 0.0) {
        log::info("device", "the browser does not tell its memory size; taking {} MB",
                  kUntoldMemoryMb);
        return kUntoldMemoryMb;
    }
    return static_cast<int>(gigabytes * 1024.0);
}

}  // namespace engine
