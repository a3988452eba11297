// The layers of a gameplay stage's layout that its load names to the objects: the drawn ground, in
// which the whip tells slopes from flat tiles and whose tiles a broken wall throws as pieces; the
// collision layer after it; and after that the pass-through layer, the collision layer without its
// one-way floors, which the player drops through them in. The data kit lays its layouts out to these.
#pragma once
#include "Engine/Common/Types.h"

struct PlayLayers {
    u8 ground, collision, passThrough;
};

constexpr PlayLayers graveyardPlayLayers{10, 11, 12}; // Graveyard and The Bone Zone
constexpr PlayLayers villagePlayLayers{7, 8, 9};      // Village 1
constexpr PlayLayers arenaPlayLayers{3, 4, 5};        // Boss Rush and Test
