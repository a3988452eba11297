// Where the rope leaves the player's hand. In a throw, the throw table's: the eight directions the
// whip is thrown in, each with its angles, the hand where the rope starts (from the player's
// position) and the player's overlay animation that throws it. On the rope, the hand lies
// ropeHandReach px from the position toward the anchor. The whip, the drawing of the hero's hands
// and the art of the throws and of the hang on the rope all read them from here.
#pragma once
#include "Engine/Common/Types.h"

constexpr i32 ropeHandReach = 21;

struct ThrowRow {
    u8 throwAngle;     // mathematical, y up
    u8 throwDirection; // 4 level, 5 up diagonal, 6 up, 7 down, 8 down diagonal
    f32 tipAngle;      // screen, y down
    i32 handX, handY;
    u16 animation;
};

constexpr ThrowRow throwUpLeft{32, 5, 160.0f, -26, -17, 25};
constexpr ThrowRow throwUpRight{96, 5, 224.0f, 24, -17, 20};
constexpr ThrowRow throwUpFacingRight{64, 6, 192.0f, 1, -29, 19};
constexpr ThrowRow throwUpFacingLeft{64, 6, 192.0f, -3, -29, 24};
constexpr ThrowRow throwDownLeft{160, 8, 96.0f, -24, 15, 27};
constexpr ThrowRow throwDownRight{224, 8, 32.0f, 22, 15, 22};
constexpr ThrowRow throwDownFacingRight{192, 7, 64.0f, 1, 25, 23};
constexpr ThrowRow throwDownFacingLeft{192, 7, 64.0f, -3, 25, 28};
constexpr ThrowRow throwLevelRight{0, 4, 0.0f, 31, 1, 21};
constexpr ThrowRow throwLevelLeft{128, 4, 128.0f, -31, 1, 26};

// The five throws facing right (up, up and right, level, down and right, down) and, in the same
// order, their mirrors facing left.
constexpr const ThrowRow* throwsFacingRight[5] = {&throwUpFacingRight, &throwUpRight, &throwLevelRight,
                                                  &throwDownRight, &throwDownFacingRight};
constexpr const ThrowRow* throwsFacingLeft[5] = {&throwUpFacingLeft, &throwUpLeft, &throwLevelLeft, &throwDownLeft,
                                                 &throwDownFacingLeft};
