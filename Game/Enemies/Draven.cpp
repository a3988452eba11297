// Draven: perched until the player hits it; then it hovers on a sine bob facing the player, dives
// until level with or above it, and climbs back to its perch (its spawn position) to rest.
#include "Game/Enemies/Draven.h"

#include <cmath>
#include <cstddef>

#include "Engine/Collision/AngleTables.h"
#include "Engine/Common/Debug.h"
#include "Engine/Common/ObjectType.h"
#include "Engine/Common/Placement.h"
#include "Engine/Common/Random.h"
#include "Engine/Common/Sound.h"
#include "Engine/Render/DrawState.h"
#include "Game/Player/Player.h"

// Filled by DravenLoad and released by DravenUnload.
ObjectType Draven;
DravenRecord** dravenInstances;
AnimSet dravenAnimSet;
ActorProperties dravenProperties;
u32 dravenHitSound, dravenDeathSound, dravenCawSound, dravenFlapSound;

namespace {

constexpr EnemyTypeSettings settings{sizeof(DravenRecord), 32, 2, 12, 256, 256};

// Flight tuning of the dive and of the return.
struct Flight {
    // The five values SetFlight copies into the actor; gravity is handled apart.
    f32 airFriction, airAccel, airBrake, maxAirSpeed, maxFallSpeed;
};
// All zero while startled: the hover writes vy itself and keeps whatever Gravity the actor holds.
constexpr Flight hoverFlight{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
// The dive is faster than the return, top speeds 3 and 4 against 1.5 and 2.5; the return's speeds
// double as its snapping distances.
constexpr Flight diveFlight{0.035f, 0.05f, 0.2f, 3.0f, 4.0f};
constexpr Flight returnFlight{0.05f, 0.05f, 0.05f, 1.5f, 2.5f};

// Called every tick of a state, so each state's tuning holds however the previous one left the
// values; noGravity zeroes Gravity, which nothing here sets back.
void SetFlight(ActorBlock& actor, const Flight& flight, bool noGravity)
{
    actor.values[AirFriction] = flight.airFriction;
    actor.values[AirAccel] = flight.airAccel;
    actor.values[AirBrake] = flight.airBrake;
    actor.values[MaxAirSpeed] = flight.maxAirSpeed;
    actor.values[MaxFallSpeed] = flight.maxFallSpeed;
    if (noGravity)
        actor.values[Gravity] = 0.0f;
}

void Walk(ActorBlock& actor, bool right)
{
    // Exactly one direction input is held, so a turn never leaves both pressed.
    actor.input[InputLeft] = !right;
    actor.input[InputRight] = right;
}

// The flap's pitch spreads wider the faster it climbs or falls.
void Flap(const DravenRecord* draven)
{
    const AnimPlayer& anim = draven->anim;
    // Only hover and return animations flap, and only on the tick the flap frame is entered, so a
    // frame held several ticks sounds once.
    if (anim.activeAnimIndex != dravenHoverAnim && anim.activeAnimIndex != dravenReturnAnim)
        return;
    if (anim.frameIndex != dravenFlapFrame || anim.prevFrameIndex == dravenFlapFrame)
        return;
    // At rest n is 0 and divisor 32768 leaves 44100; at vy 0.5, n is -2000, divisor 9, pitch 42100
    // plus GameRand()/9.
    const i32 n = TruncateToI32(std::fabs(draven->header->vy) * -4000.0f);
    QueueSoundAt((u16)dravenFlapSound, (u32)(44100 + n + GameRand() / (32767 / (1 - 2 * n) + 1)));
}

void StartAnimation(DravenRecord* draven, u16 animation)
{
    // Without a loaded set the animation is left alone; the state change still happens.
    if (!dravenAnimSet.loaded)
        return;
    draven->anim.set = &dravenAnimSet;
    StartAnim(&draven->anim, animation);
}

void Perched(DravenRecord* draven)
{
    draven->header->vx = 0.0f;
    draven->header->vy = 0.0f;
    // The rest timer after a return or from init; while it runs the target is dropped, and
    // DravenLateUpdate ignores hits until it reaches 0.
    if (draven->timer > 0) {
        --draven->timer;
        draven->target = nullptr;
        draven->chasing = 0;
    }
}

void Startled(DravenRecord* draven)
{
    ActorBlock& actor = draven->actor;
    ObjectHeader* header = draven->header;
    SetFlight(actor, hoverFlight, false);
    // During hitlag the bob and the countdown pause and the bird hangs still.
    if (actor.hitlag == 0) {
        // From the startle's 192 the first look-up is (194 - 64) & 255 = 130.
        header->phase += 2.0f;
        // The phase grows without end: wrapped to a byte before the table look-up.
        const i32 angle = (TruncateToI32(header->phase) - 64) & 255;
        // The table entry divided by 1310.72 in all.
        header->vy = (f32)cosTable[angle] / 327.68f * 0.25f;
        // When the countdown set by DravenLateUpdate runs out the dive begins, the timer reloaded.
        if (draven->timer == 0) {
            draven->timer = dravenTimer;
            header->state = DravenDiving;
        } else {
            --draven->timer;
        }
    } else {
        header->vy = 0.0f;
    }
    // flipX is 0 when the target lies to its right.
    if (draven->target)
        header->flipX = !(draven->target->x > header->x);
}

void Diving(DravenRecord* draven)
{
    ActorBlock& actor = draven->actor;
    ObjectHeader* header = draven->header;
    SetFlight(actor, diveFlight, true);
    // It flaps faster while climbing.
    const i32 speed = TruncateToI32((f32)dravenWingBeatSpeed - (header->vy - 1.0f) * 5.0f);
    draven->anim.speed = (u16)(speed < 0 ? 0 : speed);
    const ObjectHeader* target = draven->target;
    if (!target)
        return;
    // Steers only when the target is more than 32 units away sideways.
    if (target->x - 32.0f > header->x)
        Walk(actor, true);
    else if (header->x > target->x + 32.0f)
        Walk(actor, false);
    // y grows downward: while the target is lower it sinks faster by 0.1 a tick.
    if (target->y > header->y) {
        header->vy += 0.1f;
        return;
    }
    // Level with the target or above it: climb back.
    header->vy -= 0.225f;
    // While touched it keeps climbing in the dive state.
    if (actor.touched)
        return;
    header->state = DravenReturning;
    // The return index is clamped to the set's last animation and resumes at the current frame.
    if (dravenAnimSet.loaded && dravenAnimSet.animCount) {
        const u16 last = (u16)(dravenAnimSet.animCount - 1);
        ContinueAnim(&draven->anim, &dravenAnimSet, dravenReturnAnim < last ? dravenReturnAnim : last,
                     draven->anim.frameIndex);
    }
}

void Returning(DravenRecord* draven)
{
    ActorBlock& actor = draven->actor;
    ObjectHeader* header = draven->header;
    SetFlight(actor, returnFlight, true);
    const f32 perchX = actor.spawnX, perchY = actor.spawnY;
    // Drifts toward the perch's height, a little harder upward (0.22 against 0.2).
    header->vy += perchY > header->y ? 0.2f : -0.22f;
    Walk(actor, perchX > header->x);
    const f32 reach = actor.values[MaxAirSpeed];
    // Within 1.5 sideways it snaps onto the perch's x, so the exact comparison below can pass.
    if (std::fabs(header->x - perchX) <= reach) {
        header->x = perchX;
        header->vx = 0.0f;
    }
    // Lands only on the perch's x, descending, within 2.5 of its y; it then faces as with
    // faceRight 0 and restarts the rest timer.
    if (header->x == perchX && header->vy > 0.0f && std::fabs(header->y - perchY) <= actor.values[MaxFallSpeed]) {
        header->y = perchY;
        header->vy = 0.0f;
        draven->target = nullptr;
        draven->chasing = 0;
        header->flipX = 1;
        draven->timer = dravenTimer;
        header->state = DravenPerched;
        StartAnimation(draven, dravenPerchAnim);
    }
}

} // namespace

// ---- Load and Unload ----

void DravenLoad(const char* placementPath)
{
    LoadAnim(dravenManPath, &dravenAnimSet);
    dravenHitSound = LoadSound(dravenHitSoundPath);
    dravenDeathSound = LoadSound(dravenDeathSoundPath);
    dravenCawSound = LoadSound(dravenCawSoundPath);
    dravenFlapSound = LoadSound(dravenFlapSoundPath);
    FormatDebugText("Value: %d", (i32)dravenHitSound);
    LoadEnemyProperties(&Draven, &dravenProperties, dravenVepPath);
    AddPlacementProperty(&Draven, "faceRight", dravenFaceRightKeyKind, offsetof(DravenRecord, faceRight));
    RegisterEnemyType(placementPath, &Draven, (void***)&dravenInstances, settings, DravenUpdate, DravenLateUpdate,
                      EnemyDraw, DravenLeaveView, DravenReset, DravenInit, DravenLoad, DravenUnload);
    Draven.EditorPreview = DravenEditorPreview;
    Draven.EditorPlace = DravenEditorPlace;
    Draven.placeable = 1;
    AddPlaceableType(&Draven);
    if (Draven.loadCount < 2) {
        SetObjectTypeName(&Draven, "Draven");
        Draven.reserved = ObjectNoOp;
    }
    if (placementPath)
        LoadObjectPlacements(&Draven, placementPath);
}

void DravenUnload()
{
    FreeSound(dravenHitSound);
    FreeSound(dravenDeathSound);
    FreeSound(dravenCawSound);
    FreeSound(dravenFlapSound);
    UnloadEnemyType(&Draven, &dravenAnimSet, &dravenProperties);
}

// ---- Init and Reset ----

void DravenInit(void* instance)
{
    DravenRecord* draven = (DravenRecord*)instance;
    EnemyCommonInit((EnemyRecord*)draven, &dravenProperties);
    draven->actor.hurtSound = (i32)dravenHitSound;
    draven->actor.deathSound = (i32)dravenDeathSound;
    FormatDebugText("Value: %d", (i32)dravenHitSound);
    draven->actor.useStepper = 1; // it flies through tiles
    draven->actor.sameTypeNoHit = 1;
    draven->target = nullptr;
    draven->chasing = 0;
    // A new bird rests dravenTimer ticks before a hit can provoke it.
    draven->timer = dravenTimer;
    draven->header->flipX = (u8)!draven->faceRight;
    DravenReset(draven);
}

void DravenReset(void* instance)
{
    EnemyCommonReset((EnemyRecord*)instance, &dravenAnimSet);
}

// ---- Update ----

void DravenUpdate(void* instance)
{
    DravenRecord* draven = (DravenRecord*)instance;
    // Step and animation run before the state, so the flap check sees this tick's frame.
    EnemyStep(&draven->actor);
    EnemyAnimate(&draven->actor);
    Flap(draven);
    switch (draven->header->state) {
    case DravenPerched: Perched(draven); break;
    case DravenStartled: Startled(draven); break;
    case DravenDiving: Diving(draven); break;
    case DravenReturning: Returning(draven); break;
    default: break;
    }
}

void DravenLateUpdate(void* instance)
{
    DravenRecord* draven = (DravenRecord*)instance;
    const ActorBlock& actor = draven->actor;
    // Only the player's own hits provoke it, and not while it rests after a return.
    if (actor.touched && actor.lastHitterType == &Player && !draven->chasing && draven->timer == 0 &&
        playerInstances && actor.lastHitterIndex < Player.poolSize && playerInstances[actor.lastHitterIndex]) {
        ObjectHeader* header = draven->header;
        draven->target = playerInstances[actor.lastHitterIndex]->header;
        draven->chasing = 1;
        header->state = DravenStartled;
        // Resets the bob phase and the countdown to the dive.
        header->phase = 192.0f;
        draven->timer = dravenTimer;
        QueueSound((u16)dravenCawSound);
        StartAnimation(draven, dravenHoverAnim);
    }
    EnemyLateUpdate(&Draven, instance, &draven->actor);
}

// Back on the perch whenever it leaves the activity window.
void DravenLeaveView(void* instance)
{
    DravenRecord* draven = (DravenRecord*)instance;
    // Only position, state and animation go back; velocity, timer and target stay as they were.
    draven->header->x = draven->actor.spawnX;
    draven->header->y = draven->actor.spawnY;
    draven->header->state = DravenPerched;
    StartAnimation(draven, dravenPerchAnim);
}

// ---- Editor ----

void DravenEditorPreview(void* cursor)
{
    DrawEnemyEditorPreview(&dravenAnimSet, cursor);
}

void DravenEditorPlace(void* cursor)
{
    const ObjectHeader* at = HeaderOf(cursor);
    SpawnObject(&Draven, at->x, at->y, 0, 0);
}
