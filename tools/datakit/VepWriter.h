// The properties-file writer (".vep"): an actor type's tuning values, hit points, flags,
// animation choices and attack attribute rows, big-endian.
#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "Engine/Common/Types.h"
#include "Game/Actors/ActorBlock.h"

namespace datakit {

struct VepRow {
    u16 flags = 0;
    u8 kind = 0;
    u8 hitlag = 0;
    double knockback = 0.0;
    double damage = 0.0;
    u8 angle = 0;
};

// The tuning values, flags and animation choices stand in the slots the game names them by
// (Game/Actors/ActorBlock.h), so the arrays are as long as the game reads.
struct Vep {
    std::array<double, actorValueCount> values{}; // written as an integer part and a fraction of 65535
    u8 hp = 16;
    std::array<u8, actorFlagCount> flags{};
    std::array<i8, actorAnimCount> anims{};
    // The N bytes between the length byte N and the row count. Empty writes N = 0, which ends the
    // file after the length byte: no row table, the type keeps the rows it had.
    std::vector<u8> skipped = {0};
    std::vector<VepRow> rows;
};

// Flags and animation choices set by the game's names of their slots: the flags named are on and
// the rest off; a slot not chosen holds -1, none.
struct AnimChoice {
    u8 slot;
    i8 animation; // a frame number in the JumpTakeoffFrame slot
};
std::array<u8, actorFlagCount> FlagsOn(std::initializer_list<u8> flags);
std::array<i8, actorAnimCount> AnimChoices(std::initializer_list<AnimChoice> choices);

// A fixed value as the file stores it: the integer part and the fraction x 65535, rounded. Values
// below 0 are written as 0, values past 65535 as 65535 + 65535/65535.
std::array<u16, 2> SplitFixed(double value);

// The file's bytes (at most 255 skipped bytes and 65535 rows are written).
std::vector<u8> MakeVep(const Vep& vep);

} // namespace datakit
