// The device's memory size, read once at start-up: the system's own count through SDL on
// desktop and phones; in the browser what the browser tells, or a phone's typical size where it
// tells nothing (system_memory.cpp, system_memory_web.cpp).
#pragma once

namespace engine {

/// Megabytes of memory; 0 when unknown (with a warning in the log).
int readSystemMemoryMb();

}  // namespace engine
