// How the player drives the whip: the direct-aim inputs, the throw in one of eight directions, and
// the whip's state step once a tick (extend, hold out, retract, swing, zip).
#include "Game/Whip/Whip.h"

#include "Engine/Collision/AngleTables.h"
#include "Engine/Platform/Controls.h"
#include "Game/Player/Player.h"
#include "Game/Whip/WhipHand.h"

namespace {

// The direct-aim inputs (binding slots 20-23).
constexpr u32 aimUp = 1u << BindAimUp;
constexpr u32 aimDown = 1u << BindAimDown;
constexpr u32 aimLeft = 1u << BindAimLeft;
constexpr u32 aimRight = 1u << BindAimRight;
constexpr u32 aimAny = aimUp | aimDown | aimLeft | aimRight;

// The overlay frame before which a swing cannot be cut by a throw.
constexpr u16 throwCutFrame = 5;

// The player field is masked with playerCount - 1, so with a playerCount of 4, player 5 reads
// controls slot 1.
PlayerControls& ControlsOf(const PlayerRecord* player)
{
    return playerControls[player->player & (playerCount - 1)];
}

// Picks the row from the held directions; a level throw turns the player first.
const ThrowRow& ChooseThrow(PlayerRecord* player, u32 held)
{
    // Up wins over down. A diagonal needs left or right held as well, and for diagonals left is
    // tested first. With up or down alone, facing picks the row (facing 1 is left, as the level
    // branch sets it).
    if (held & ButtonUp) {
        if (held & ButtonLeft)
            return throwUpLeft;
        if (held & ButtonRight)
            return throwUpRight;
        return player->facing ? throwUpFacingLeft : throwUpFacingRight;
    }
    if (held & ButtonDown) {
        if (held & ButtonLeft)
            return throwDownLeft;
        if (held & ButtonRight)
            return throwDownRight;
        return player->facing ? throwDownFacingLeft : throwDownFacingRight;
    }
    // When left and right are both held, right is tested last, so the player ends up facing right.
    if (held & ButtonLeft)
        player->facing = 1;
    if (held & ButtonRight)
        player->facing = 0;
    return player->facing ? throwLevelLeft : throwLevelRight;
}

// Sets the tip's speed so that it reaches the rope's end this tick.
void PlaceTip(PlayerRecord* player, WhipRecord* whip)
{
    // Reach is the 8.8 extension in whole pixels. The speed is the target (hand plus reach along
    // the tip angle) minus the tip's position, so one move lands the tip there.
    ObjectHeader* tip = whip->header;
    ObjectHeader* body = player->header;
    const u8 a = (u8)((i32)tip->angle & 255);
    const i32 reach = player->whipExtension >> 8;
    tip->vx = ((f32)player->handOffsetX + body->x + (f32)((reach * cosTable[a]) / 256)) - tip->x;
    tip->vy = ((f32)player->handOffsetY + body->y + (f32)((reach * sinTable[a]) / 256)) - tip->y;
}

// Clearing the extension together with the WhipIdle state is what makes UpdateWhip treat the whip
// as at rest.
void EndRope(PlayerRecord* player, WhipRecord* whip)
{
    player->whipExtension = 0;
    whip->state = WhipIdle;
    whip->jointCount = 0;
    whip->header->vx = whip->header->vy = 0.0f;
}

} // namespace

// Each aim input forces its direction into heldMask and clears the opposite one. Because the tests
// run up, down, left, right, a later aim overrides an earlier one. The masks are rewritten in
// place, so this runs before FireWhip, as the buffered throw does.
void ApplyAimInput(PlayerRecord* player)
{
    PlayerControls& controls = ControlsOf(player);
    if (controls.pressedMask & aimAny) {
        controls.pressedMask |= ButtonGrapple;
        u32& held = controls.heldMask;
        if (held & aimUp)
            held = (held | ButtonUp) & ~ButtonDown;
        if (held & aimDown)
            held = (held | ButtonDown) & ~ButtonUp;
        if (held & aimLeft)
            held = (held | ButtonLeft) & ~ButtonRight;
        if (held & aimRight)
            held = (held | ButtonRight) & ~ButtonLeft;
    }
    // An aim input held counts as the grapple button held.
    if (controls.heldMask & aimAny)
        controls.heldMask |= ButtonGrapple;
}

void FireWhip(PlayerRecord* player)
{
    WhipRecord* whip = player->whip;
    if (!whip || !whip->header)
        return;
    // During an attack, a throw is refused before overlay frame 5; from that frame on, it cuts the
    // attack.
    if (player->attackState && player->overlay.frameIndex < throwCutFrame)
        return;
    player->attackState = 0;

    // A throw while the rope comes back is buffered, and UpdateWhip fires it once the extension
    // reaches zero.
    if (whip->state == WhipRetractFull || whip->state == WhipRetract) {
        player->fireBuffered = 1;
        return;
    }
    if (whip->state == WhipSwing) {
        // A throw while swinging lets go.
        whip->state = WhipRetract;
        whip->jointCount = 0;
        return;
    }
    // A positive extension means the tip is still out, so the throw is ignored.
    if (player->whipExtension > 0)
        return;

    ReleaseWhipHook(whip);
    player->whipThrown = 1;
    const ThrowRow& row = ChooseThrow(player, ControlsOf(player).heldMask);
    player->throwAngle = row.throwAngle;
    player->throwDirection = row.throwDirection;
    whip->direction = row.throwAngle;
    ObjectHeader* tip = whip->header;
    tip->angle = row.tipAngle;
    player->handOffsetX = row.handX;
    player->handOffsetY = row.handY;

    SetAnim(&player->overlay, &playerAnimSet, row.animation, 0, 1);

    const u8 a = (u8)((i32)row.tipAngle & 255);
    // The byte angle goes in the high byte; for example, tip angle 224 gives 57344.
    player->ropeAngle = (u32)a << 8;
    tip->x = player->header->x;
    tip->y = player->header->y;
    // The tip starts at the player's position with a step of the table value times 5 over 256.
    tip->vx = (f32)((cosTable[a] * 5) / 256);
    tip->vy = (f32)((sinTable[a] * 5) / 256);
}

void UpdateWhip(PlayerRecord* player)
{
    WhipRecord* whip = player->whip;
    if (!whip || !whip->header)
        return;
    // Hit-stop freezes the whip, and a whip that is idle with no extension has nothing to do.
    if (player->actor.hitlag > 0 || (player->whipExtension == 0 && whip->state == WhipIdle))
        return;

    switch (whip->state) {
    case WhipIdle:
        // Each tick adds 16 px. For example, 20480 plus 4096 reaches 24576 (96 px), which turns
        // the whip to a full retract, though the rope still extends and places the tip on that
        // tick.
        player->whipExtension += whipExtendStep;
        if (player->whipExtension >= whipReach) {
            whip->state = WhipRetractFull;
            player->zipSpeed = 0;
        }
        ExtendRope(player);
        PlaceTip(player, whip);
        break;
    case WhipHeldOut:
        PlaceTip(player, whip);
        break;
    case WhipRetractFull:
    case WhipRetract:
        RetractRope(player);
        if (whip->state == WhipIdle)
            break; // the rope broke while it came back
        // Only a full retract keeps the tip on the rope's end. A WhipRetract tip is not placed
        // here.
        player->whipExtension -= whipExtendStep;
        if (player->whipExtension > 0) {
            if (whip->state == WhipRetractFull)
                PlaceTip(player, whip);
            break;
        }
        EndRope(player, whip);
        // The extension is now zero and the state is idle, so the buffered throw gets past
        // FireWhip's retract and extension checks.
        if (player->fireBuffered) {
            player->fireBuffered = 0;
            ApplyAimInput(player);
            FireWhip(player);
        }
        break;
    case WhipSwing: {
        // holdTicks counts, up to 255, the ticks on which the grapple button's state matches
        // grappleStyle.
        const u8 held = (ControlsOf(player).heldMask & ButtonGrapple) ? 1 : 0;
        if (held == player->grappleStyle && player->holdTicks < 255)
            ++player->holdTicks;
        SwingRope(player);
        break;
    }
    case WhipZip:
        SwingRope(player);
        break;
    default:
        break;
    }
}
