// The contrail executable as a function: command line, set-up, the start scene, the script and
// the frame loop, with its output on the streams given. main() only forwards to it, so tests
// can run the whole executable in their own process.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace engine::app {

/// Runs the game with these arguments (without the program name) and returns the exit code:
/// 0 done, 1 a scene, script or wait that failed, 2 a bad option or value. Help, version and
/// script prints go to `out`; errors to `err`.
int runApp(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace engine::app
