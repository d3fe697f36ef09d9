// Weapon sounds made by code: the gun's shot, an explosion, the thud of a car being hit, a
// missile leaving its rail and the crowd's applause on a win. Deterministic (fixed noise seeds),
// one-time clips that start and end at rest, put into the engine's clip library by name.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/clip.h"

namespace contrail::art {

/// @name Names under which addWeaponSounds stores the clips
inline constexpr const char* kGunFireSound = "weapons/gun_fire";        ///< about 0.25 s
inline constexpr const char* kExplosionSound = "weapons/explosion";     ///< about 2 s
inline constexpr const char* kImpactSound = "weapons/impact";           ///< about 0.4 s
inline constexpr const char* kMissileSound = "weapons/missile_launch";  ///< about 1.2 s
inline constexpr const char* kApplauseSound = "fx/applause";            ///< about 3 s

/// Adds (or replaces) every weapon sound in engine::audio::clips().
void addWeaponSounds();
std::vector<std::string> weaponSoundNames();

/// @name The generators, each at 44100 Hz
engine::audio::AudioClip makeGunFire();
engine::audio::AudioClip makeExplosionSound();
engine::audio::AudioClip makeImpactSound();
engine::audio::AudioClip makeMissileLaunch();
engine::audio::AudioClip makeApplause();

}  // namespace contrail::art
