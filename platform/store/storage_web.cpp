#include <emscripten.h>

#include "platform/store/data_dir.h"

// The page (web/shell.js) mounts the browser's storage at /data before main and copies it out;
// without the page (the tests under node) there is nothing to copy to.
EM_JS(void, contrail_persist_writes, (), {
    if (Module["contrailPersist"]) {
        Module["contrailPersist"]();
    }
});

namespace engine {

Result<std::filesystem::path> defaultDataDir() {
    return std::filesystem::path("/data/contrail");
}

void persistWrites() {
    contrail_persist_writes();
}

}  // namespace engine
