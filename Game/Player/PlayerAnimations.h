// The player's sprite set as the states and the drawing index it, and as the data kit paints it:
// which animation is which, the frames the code steps to or picks by an angle, the whip arm's frame
// layout and the walk's frame speed. The art is drawn to these; a change here changes both sides.
#pragma once
#include "Engine/Common/Types.h"
#include "Engine/Render/DrawState.h"

namespace PlayerAnim {

// Animations, right-facing and left-facing.
constexpr u16 armRight = 0, armLeft = 1;           // the standing body's back arm
constexpr u16 whipHandRight = 2, whipHandLeft = 3; // and its whip hand, the rope in
constexpr u16 standRight = 4, standLeft = 5;
constexpr u16 ropeSpinRight = 8, ropeSpinLeft = 9;
constexpr u16 hurtRight = 10, hurtLeft = 11;
// The walk, with its upper body one after it and its whip hand two after.
constexpr u16 walkRight = 12, walkLeft = 15;
constexpr u16 walkUpperBody = 1, walkWhipHand = 2;
constexpr u16 whipArm = 18;
// 19-28 are the throws, each named by its row of the throw table (Game/Whip/WhipHand.h).
// The ground combo's two swings, each with its trail one before it.
constexpr u16 swingRight = 30, swingLeft = 34;
constexpr u16 secondSwingRight = 32, secondSwingLeft = 36;
constexpr u16 tumbleRight = 37, tumbleLeft = 38;
// The running animations that raise dust: the skid (39, 40) and the slide (41, 42).
constexpr u16 firstDust = 39, lastDust = 42;
constexpr u16 skidRight = 39, skidLeft = 40, slideRight = 41, slideLeft = 42;
// The air swing, with its trail one before it.
constexpr u16 airAttackRight = 44, airAttackLeft = 46;
// Rising and falling, each with its upper body two before it and its whip hand one before.
constexpr u16 riseRight = 49, riseLeft = 52, fallRight = 55, fallLeft = 58;
constexpr u16 airUpperBody = 2, airWhipHand = 1;
constexpr u16 hangRight = 59, hangLeft = 60;
constexpr u16 lastAnimation = hangLeft;

// The overlay frame at which a throw lets go of the whip.
constexpr u16 throwReleaseFrame = 5;

// The rope spin shows a frame per ropeSpinStep steps of the rope's angle from the player to its
// anchor (y up), over the half turn above the player.
constexpr u16 ropeSpinStep = 10;
constexpr u16 ropeSpinFrames = 128 / ropeSpinStep + 1;

// The hurt animation: the flight's frames jump ahead by hurtLandJump to their landing twins when the
// body comes down, and the landing ends on hurtEndFrameA or hurtEndFrameB.
constexpr u16 hurtLandJump = 6;
constexpr u16 hurtFlightFirst = 10, hurtFlightLast = 16;
constexpr u16 hurtEndFrameA = 15, hurtEndFrameB = 21;
constexpr u16 hurtFrames = hurtFlightLast + hurtLandJump + 1;

// The whip arm's frames. The first whipArmFromPosition reach f px from the player's position, where
// the hang's shoulder lies. The rest leave the upright bodies' shoulder: for each facing (right
// first), a frame per 256 / whipArmTurns steps of the hand's angle to the body, each with one per
// reach from whipArmShortestReach px, whipArmReaches of them.
constexpr i32 whipArmFromPosition = 41, whipArmTurns = 32, whipArmReaches = 12, whipArmShortestReach = 20;
constexpr i32 whipArmFrames = whipArmFromPosition + 2 * whipArmTurns * whipArmReaches;

struct WhipArmPose {
    bool left;
    i32 turn;  // 0 to whipArmTurns - 1
    i32 reach; // px, whipArmShortestReach on
};

// The frame of an upright body's whip arm, and the pose a frame past the hang's holds.
constexpr i32 WhipArmFrame(bool left, i32 turn, i32 reach)
{
    const i32 longer = reach < whipArmShortestReach ? 0
                       : reach >= whipArmShortestReach + whipArmReaches ? whipArmReaches - 1
                                                                        : reach - whipArmShortestReach;
    return whipArmFromPosition + ((left ? whipArmTurns : 0) + turn) * whipArmReaches + longer;
}
constexpr WhipArmPose WhipArmPoseOf(i32 frame)
{
    const i32 k = frame - whipArmFromPosition;
    return {k >= whipArmTurns * whipArmReaches, k / whipArmReaches % whipArmTurns,
            whipArmShortestReach + k % whipArmReaches};
}

// The walk's frame speed, set by the drawing from the ground speed: trunc(|speed| x 56 + 128).
constexpr u16 WalkFrameSpeed(f32 groundSpeed)
{
    return (u16)TruncateToI32((groundSpeed < 0.0f ? -groundSpeed : groundSpeed) * 56.0f + 128.0f);
}

} // namespace PlayerAnim
