// Generated art: every mesh and texture of the game, built by code at start-up and put into the
// engine's mesh and texture libraries under fixed names (docs/art.md lists them). Building is
// deterministic: the same build gives the same bytes on every run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace contrail::art {

struct BuildReport {
    std::size_t meshes = 0;
    std::size_t textures = 0;
    std::size_t triangles = 0;
    /// Wall-clock time of the whole build.
    double milliseconds = 0.0;
    /// Entries the libraries refused, with their reasons; empty when all went in.
    std::vector<std::string> errors;
};

/// Builds every mesh and texture and adds (or replaces) them in engine::render::meshes() and
/// textures(), and the weapon sounds in engine::audio::clips(). Safe to call again; each call
/// rebuilds.
BuildReport registerAll();
/// registerAll() the first time, then nothing: for start-up paths that may run more than once
/// in a process (tests make many runners). Returns the first build's report.
const BuildReport& ensureRegistered();

}  // namespace contrail::art
