// Shared by the app tests: the fixture scenes, temporary files and running the built executable.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/temp_dir.h"

namespace engine::app::testing {

using engine::testing::TempDir;

inline std::filesystem::path fixtureScene(const std::string& name) {
    return std::filesystem::path(APP_TEST_SCENES) / name;
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Run {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

/// Runs the built executable with these arguments; its output is captured through files in
/// `scratch`. `environment` is put before the command, e.g. "XDG_DATA_HOME=/tmp/x".
inline Run runContrail(const std::vector<std::string>& args, const TempDir& scratch,
                       const std::string& environment = "") {
    std::string command = environment + " " + shellQuoted(CONTRAIL_EXECUTABLE);
    for (const std::string& arg : args) {
        command += " " + shellQuoted(arg);
    }
    const auto out = scratch / "stdout.txt";
    const auto err = scratch / "stderr.txt";
    command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    Run run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

}  // namespace engine::app::testing
