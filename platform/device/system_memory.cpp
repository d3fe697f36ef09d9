/*
 * Takes SDL's figure for system RAM, turning zero or a negative answer into 0 with a warning.
 */
#include "platform/device/system_memory.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace engine {

int readSystemMemoryMb() {
    const int megabytes = SDL_GetSystemRAM();
    if (megabytes <= 0) {
        log::warning("device", "system memory size unknown; reading 0 MB");
        return 0;
    }
    return megabytes;
}

}  // namespace engine
