// Clips made by code: the engine drone, wind, the gear motor, the interface click, the
// missions' music loop, explosion, checkpoint chime, applause and the menu's music.
// Every generator is deterministic (fixed noise seeds) and every loop ends where it begins, so
// looping never clicks. Adding a clip: write a generator, add one line to the table in the .cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/clip.h"

namespace engine::audio {

/// @name Names under which addGeneratedClips stores the clips
inline constexpr const char* kEngineDroneClip = "engine_prop";  ///< loop, for pitch 0.4..2.4
inline constexpr const char* kWindClip = "wind";                ///< loop
inline constexpr const char* kGearMotorClip = "gear_motor";     ///< about 1.2 s, ends in a clunk
inline constexpr const char* kClickClip = "click";              ///< about 30 ms
inline constexpr const char* kMusicClip = "music_loop";         ///< loop, 8 s
inline constexpr const char* kBlastClip = "blast";              ///< about 2.5 s
inline constexpr const char* kChimeClip = "chime";              ///< about 0.8 s, a ring passed
inline constexpr const char* kApplauseClip = "applause";        ///< about 3 s
inline constexpr const char* kMenuMusicClip = "menu_music";     ///< loop, 10 s, the menu's tune

/// Adds every generated clip that clips() lacks; cheap when they are all there already.
void addGeneratedClips();
/// Names of the clips addGeneratedClips adds.
std::vector<std::string> generatedClipNames();

/// @name The generators, each at 44100 Hz
AudioClip makeEngineDrone();
AudioClip makeWind();
AudioClip makeGearMotor();
AudioClip makeClick();
AudioClip makeMusic();
AudioClip makeBlast();
AudioClip makeChime();
AudioClip makeApplause();
AudioClip makeMenuMusic();

}  // namespace engine::audio
