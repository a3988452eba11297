// Art of the effect types, each animation at the number the game plays it by (the modes, pieces and
// animations of Game/Actors/Effects.h): "Data/Sprites/Global/Explosion/Explosion.man" (a rising
// fireball that turns to smoke and fades, a drifting smoke puff, a star of sparks, a ring burst),
// "Data/Sprites/Global/FX/FX.man" (a big dust cloud, a small puff, skid smoke, a sparkle, a smaller
// dust cloud) and "Data/Sprites/Global/Giblets.man" (a speck of grit, a loose fibre, pieces of the
// whip's rope and links, its hook, corn husk), each with its sheet. Explosions and FX play once and
// hold their last frame; giblets loop.
#pragma once
#include <string>

#include "Engine/Common/Types.h"

namespace datakit {

// Frames and ticks a frame (at speed 256) of the animations the tests time.
constexpr u16 explosionPuffFrames = 8, explosionPuffTicks = 5;
constexpr u16 explosionSmokeFrames = 6, explosionSmokeTicks = 6;
constexpr u16 explosionBurstFrames = 5, explosionBurstTicks = 3;
constexpr u16 fxBigDustFrames = 6, fxPlainFrames = 4, fxSmallDustFrames = 5, fxTicks = 4;
constexpr u16 effectAnimationCounts[3] = {4, 5, 8}; // Explosion, FX, Giblets

// Writes the three sets under dir/Data/. False (after printing why) on a write failure.
bool WriteEffectData(const std::string& dir);

} // namespace datakit
