// Calling a pointer or drag handler on behalf of a finger or a key: a handler's fault ends that
// handler's call only, with an error line, as a faulty callback does in the frame.
#pragma once

#include <exception>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace engine::ui {

/// Calls `call(handler)` when `behaviour` is a Handler; a thrown error is logged and swallowed.
template <typename Handler, typename Call>
void callHandler(Behaviour& behaviour, const char* callback, Call&& call) {
    auto* handler = dynamic_cast<Handler*>(&behaviour);
    if (handler == nullptr) {
        return;
    }
    try {
        call(*handler);
    } catch (const std::exception& failure) {
        log::error(behaviour.typeName(), "{} of '{}' failed: {}", callback,
                   behaviour.object().path(), failure.what());
    }
}

}  // namespace engine::ui
