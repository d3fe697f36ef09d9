// A check for scene tests: nothing logged since the last engine::log::clear() is an error.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace contrail::testing {

/// Fails once for each error line in the log, naming its module and text.
inline void expectNoErrorLogged() {
    for (const engine::log::Line& line : engine::log::lines()) {
        EXPECT_NE(line.level, engine::log::Level::Error) << line.module << ": " << line.text;
    }
}

}  // namespace contrail::testing
