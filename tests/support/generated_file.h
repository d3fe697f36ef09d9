// Files the repository keeps as a generator's output: a test makes them again and compares, so
// a change to the generator's sources without a fresh run of it fails here.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/core/result.h"

namespace contrail::testing {

/// The whole file, byte for byte; empty when it cannot be read.
inline std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Expects `made`, the generator's text for `assetsDir / relative`, to be what is committed
/// there; the failure names the file and the `remake` command that brings it up to date.
inline void expectCommittedIsGenerated(const engine::Result<std::string>& made,
                                       const std::filesystem::path& assetsDir,
                                       const std::filesystem::path& relative,
                                       std::string_view remake) {
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(made.value() == readWholeFile(assetsDir / relative))
        << "assets/" << relative.string() << " is stale: run " << remake;
}

}  // namespace contrail::testing
