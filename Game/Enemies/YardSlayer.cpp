// YardSlayer: roams in the air around its home, and on a hit goes round the vanish, return, close-in
// and attack cycle against whoever struck it.
#include "Game/Enemies/YardSlayer.h"

#include <algorithm>
#include <cstddef>

#include "Engine/Collision/AngleTables.h"
#include "Engine/Common/Debug.h"
#include "Engine/Common/ObjectType.h"
#include "Engine/Common/Palettes.h"
#include "Engine/Common/Placement.h"
#include "Engine/Common/Sound.h"
#include "Game/Actors/Effects.h"
#include "Game/Actors/HitResolution.h"
#include "Game/Player/Player.h"
#include "Game/World/Corn.h"

// Drives a flying enemy through a cycle kept in the header's state byte. It roams around its spawn
// point; when hurt it vanishes, then reappears behind whoever struck it (or player 1), closes in,
// attacks, and vanishes again to reappear at home. YardSlayerUpdate runs the shared enemy step and
// hands each state to its own helper. YardSlayerLateUpdate registers the boxes and, while the
// slayer is vanished, takes the last hitter as the target that Vanished waits on. The target
// pointer and the hasTarget flag carry the pursuit between these calls, and YardSlayerSpawn is the
// one way into the hidden trip home.
ObjectType YardSlayer;
YardSlayerRecord** yardSlayerInstances;
AnimSet yardSlayerAnimSet;
ActorProperties yardSlayerProperties;

namespace {

// Loaded by YardSlayerLoad and freed by YardSlayerUnload; Init copies the hit and death handles
// into each actor block, and Vanished queues the laugh.
u32 slayerHitSound, slayerDeathSound, slayerLaughSound;

// Any direction other than left or right, such as DirectionNone or 0, releases both inputs.
void Walk(ActorBlock& actor, u8 direction)
{
    actor.input[InputLeft] = direction == DirectionLeft;
    actor.input[InputRight] = direction == DirectionRight;
}

// Marks each appearance and disappearance with a puff 8 px under the slayer, facing its way.
void Puff(const ObjectHeader* header)
{
    SpawnObject(&Explosion, header->x, header->y + 8.0f, ExplosionPuff, header->flipX);
}

// Player 1's actor block, or null when no live player exists; this is the fallback target.
ActorBlock* FirstPlayerActor()
{
    PlayerRecord* player = FirstPlayer();
    return player ? &player->actor : nullptr;
}

// The facing of the player whose block this is: 0 right, 1 left.
u8 PlayerFacing(const ActorBlock* target)
{
    const ObjectHeader* header = target->header;
    // A header is read as a player only when it is the current occupant of its pool slot; any
    // other header falls back to its own flip.
    if (playerInstances && header->index < Player.poolSize && playerInstances[header->index] &&
        playerInstances[header->index]->header == header)
        return playerInstances[header->index]->facing;
    return header->flipX;
}

void Show(YardSlayerRecord* slayer, u16 animation)
{
    // Without a loaded set the animation player is left as it was.
    if (!yardSlayerAnimSet.loaded)
        return;
    slayer->anim.set = &yardSlayerAnimSet;
    // Clamps the index to the set's last animation, so with 2 animations the attack (2) shows
    // animation 1; an empty set clamps to 0.
    const u16 last = yardSlayerAnimSet.animCount ? (u16)(yardSlayerAnimSet.animCount - 1) : 0;
    StartAnim(&slayer->anim, std::min(animation, last));
}

// Drifting to and fro with a bob, turning at walls and at the ends of its range.
void Roam(YardSlayerRecord* slayer)
{
    ObjectHeader* header = slayer->header;
    ActorBlock& actor = slayer->actor;
    actor.useStepper = 0;
    // The phase advances 2 a tick through a 256-step table, so one bob takes 128 ticks; reading
    // the cosine a quarter turn back gives the sine of the phase.
    header->phase += 2.0f;
    header->vy = (f32)cosTable[((i32)header->phase - 64) & 255] / 327.68f * 0.25f;
    // Turns at walls first; the range check can override it, so with range 212 and spawn x 1000 it
    // heads right below 788 and left above 1212.
    ChooseSlopeDirection(&actor, TurnAtWalls);
    // The turn at an end of the range is kept, so it drifts back across the range.
    if (header->x < actor.spawnX - slayer->roamRange)
        actor.direction = DirectionRight;
    else if (header->x > actor.spawnX + slayer->roamRange)
        actor.direction = DirectionLeft;
    Walk(actor, actor.direction);
}

void Vanished(YardSlayerRecord* slayer)
{
    ObjectHeader* header = slayer->header;
    ActorBlock& actor = slayer->actor;
    actor.useStepper = 1;
    // No hitter to come back for: player 1 (also when the one it had was freed meanwhile).
    if (!slayer->hasTarget) {
        if (!slayer->target)
            slayer->target = FirstPlayerActor();
        // With no player, hasTarget stays 0 and this branch retries every tick; the countdown
        // below starts only once a target is known.
        slayer->hasTarget = slayer->target != nullptr;
        return;
    }
    // Update sends a slayer that has hasTarget but no target home before dispatch, so this only
    // guards.
    if (!slayer->target)
        return;
    // Counts down to 0 and stays there; with the 32 set at the hit, it reappears on the 32nd
    // counted tick.
    if (slayer->vanishTimer)
        --slayer->vanishTimer;
    if (slayer->vanishTimer)
        return;
    // Back behind the target, facing the way it faces.
    const ObjectHeader* target = slayer->target->header;
    const u8 facing = target->type == &Player ? PlayerFacing(slayer->target) : target->flipX;
    // Appears 88 px behind the target: a target facing left (1) at x 500 puts it at 588, and one
    // facing right puts it at 412. Taking the target's facing, it starts 1 px a tick toward the
    // target.
    header->x = facing ? target->x + yardSlayerBehind : target->x - yardSlayerBehind;
    header->flipX = facing;
    Walk(actor, 0);
    header->vx = facing ? -1.0f : 1.0f;
    header->y = target->y - 16.0f;
    Puff(header);
    // Holds for 16 ticks, then approaches for 32 ticks before it tries the attack.
    header->state = YardSlayerClosingIn;
    slayer->approachTimer = 32;
    slayer->approachDelay = 16;
    // Clears hurt so the hit that sent it away does not vanish it again at the end of this Update.
    actor.hurt = 0;
    QueueSound((u16)slayerLaughSound);
    Show(slayer, yardSlayerLaughAnim);
}

void CloseIn(YardSlayerRecord* slayer)
{
    ObjectHeader* header = slayer->header;
    ActorBlock& actor = slayer->actor;
    // Rewritten each tick because Attack restores the .vep values at its end.
    actor.values[AirFriction] = 0.4f;
    actor.values[AirAccel] = 0.35f;
    actor.values[AirBrake] = 0.4f;
    actor.values[MaxAirSpeed] = 5.0f;
    actor.values[MaxFallSpeed] = 0.0f;
    if (slayer->approachDelay) {
        --slayer->approachDelay;
        return;
    }
    const ObjectHeader* target = slayer->target->header;
    header->vy = 0.0f;
    // Heads for the target until it is within 58 px on either side: with the target at 500, a
    // slayer at 588 walks left and one at 540 gets no input.
    u8 direction = DirectionNone;
    if (header->x < target->x - 58.0f)
        direction = DirectionRight;
    else if (header->x > target->x + 58.0f)
        direction = DirectionLeft;
    // Too close: back away.
    if (header->x >= target->x - 18.0f && header->x <= target->x) {
        // Within 18 px it backs off while facing the target: on the left side it moves left and
        // faces right (0).
        direction = DirectionLeft;
        header->flipX = 0;
    } else if (header->x > target->x && header->x < target->x + 18.0f) {
        direction = DirectionRight;
        header->flipX = 1;
    }
    Walk(actor, direction);
    // Toward the line 16 px over the target, never past it.
    const f32 line = target->y - 16.0f;
    // Above the line, vy is capped at the distance left: at 1 px above, 17/14 becomes 1, so it
    // stops on the line. Below the line it rises a fourteenth of the gap, so at 28 px below it
    // rises 2 px.
    f32 vy = (target->y - header->y) / 14.0f;
    if (header->y <= line)
        vy = std::min(vy, line - header->y);
    else
        vy = std::max(std::min(vy, (line - header->y) / 14.0f), line - header->y);
    header->vy = vy;
    // Counts 32 down; the attack is first tried on the 33rd tick after the delay, once the counter
    // is negative.
    --slayer->approachTimer;
    if (slayer->approachTimer >= 0)
        return;
    // The attack waits for the laugh to end, and the slayer holds still meanwhile; the counter
    // keeps falling below 0.
    if (slayer->anim.finished) {
        header->state = YardSlayerAttacking;
        // Clears hurt and both hit timers so nothing left over sends it away mid-attack; flipX
        // turns it toward the target.
        actor.hurt = 0;
        actor.hitlag = actor.hitstun = 0;
        header->flipX = target->x < header->x;
        Show(slayer, yardSlayerAttackAnim);
    } else {
        header->vx = header->vy = 0.0f;
    }
}

void Attack(YardSlayerRecord* slayer)
{
    ActorBlock& actor = slayer->actor;
    Walk(actor, 0);
    if (!slayer->anim.finished)
        return;
    // When the attack ends it drops the target, takes its direction from its facing, gets its .vep
    // values back and starts the roam animation while still hidden. YardSlayerSpawn then switches
    // it to Returning.
    slayer->hasTarget = 0;
    actor.useStepper = 0;
    actor.direction = slayer->header->flipX ? DirectionLeft : DirectionRight;
    ApplyEnemyProperties(&yardSlayerProperties, &actor);
    Show(slayer, yardSlayerRoamAnim);
    YardSlayerSpawn(slayer);
}

void Return(YardSlayerRecord* slayer)
{
    ObjectHeader* header = slayer->header;
    slayer->actor.useStepper = 1;
    if (slayer->vanishTimer)
        --slayer->vanishTimer;
    if (slayer->vanishTimer)
        return;
    // After the 32 ticks from YardSlayerSpawn it reappears at its spawn point, roaming.
    header->state = YardSlayerRoaming;
    header->x = slayer->actor.spawnX;
    header->y = slayer->actor.spawnY;
    header->vy = 0.0f;
    // The bob starts over with each roam.
    header->phase = yardSlayerRoamPhase;
    Puff(header);
}

} // namespace

// ---- Load and Unload ----

void YardSlayerLoad(const char* placementPath)
{
    LoadAnim(yardSlayerManPath, &yardSlayerAnimSet);
    slayerHitSound = LoadSound(yardSlayerHitPath);
    slayerDeathSound = LoadSound(yardSlayerDeathPath);
    slayerLaughSound = LoadSound(yardSlayerLaughPath);
    LoadEnemyProperties(&YardSlayer, &yardSlayerProperties, yardSlayerVepPath);
    // Each key writes at its field's offset in the record.
    AddPlacementProperty(&YardSlayer, "faceRight", yardSlayerFaceRightKeyKind, offsetof(YardSlayerRecord, faceRight));
    AddPlacementProperty(&YardSlayer, "roamRange", yardSlayerRoamRangeKeyKind, offsetof(YardSlayerRecord, roamRange));
    YardSlayer.updatePass = 2;
    YardSlayer.growthStep = 32;
    YardSlayer.drawLayer = 11;
    YardSlayer.cullMarginX = 128;
    YardSlayer.cullMarginY = 128;
    RegisterObjectType(placementPath, &YardSlayer, (void***)&yardSlayerInstances, sizeof(YardSlayerRecord),
                       YardSlayerUpdate, YardSlayerLateUpdate, YardSlayerDraw, ObjectNoOp, ObjectNoOp,
                       YardSlayerReset, YardSlayerInit, YardSlayerBind, YardSlayerLoad, YardSlayerUnload);
    YardSlayer.EditorPreview = YardSlayerEditorPreview;
    YardSlayer.EditorPlace = YardSlayerEditorPlace;
    YardSlayer.placeable = 1;
    AddPlaceableType(&YardSlayer);
    if (YardSlayer.loadCount < 2) {
        SetObjectTypeName(&YardSlayer, "YardSlayer");
        YardSlayer.reserved = ObjectNoOp;
    }
    // A null path registers the type without placing any instances.
    if (placementPath)
        LoadObjectPlacements(&YardSlayer, placementPath);
}

void YardSlayerUnload()
{
    FreeSound(slayerHitSound);
    FreeSound(slayerDeathSound);
    FreeSound(slayerLaughSound);
    UnloadEnemyType(&YardSlayer, &yardSlayerAnimSet, &yardSlayerProperties);
}

// ---- Bind, Init and Reset ----

void YardSlayerBind(void* instance, u32 index, ObjectHeader* header)
{
    EnemyBind(instance, index, header);
    ((YardSlayerRecord*)instance)->actor.instance = instance;
}

void YardSlayerInit(void* instance)
{
    YardSlayerRecord* slayer = (YardSlayerRecord*)instance;
    ActorBlock& actor = slayer->actor;
    EnemyCommonInit((EnemyRecord*)slayer, &yardSlayerProperties);
    actor.instance = slayer;
    actor.hurtSound = (i32)slayerHitSound;
    actor.deathSound = (i32)slayerDeathSound;
    actor.clash = 1;
    actor.direction = DirectionLeft;
    slayer->homeDirection = DirectionLeft;
    // A placement without roamRange (0) roams 212 px either side of its spawn.
    if (slayer->roamRange == 0.0f)
        slayer->roamRange = yardSlayerDefaultRange;
    slayer->vanishTimer = 24;
    slayer->approachTimer = 0;
    slayer->approachDelay = 0;
    slayer->target = nullptr;
    slayer->hasTarget = 0;
    // The same phase Return restores, so every roam starts its bob alike.
    slayer->header->phase = yardSlayerRoamPhase;
    YardSlayerReset(slayer);
}

void YardSlayerReset(void* instance)
{
    EnemyCommonReset((EnemyRecord*)instance, &yardSlayerAnimSet);
}

// Called at the end of Attack and by Update when the target is gone. Update hands the Returning
// state to Return, which waits out the 32 ticks.
void YardSlayerSpawn(YardSlayerRecord* slayer)
{
    ObjectHeader* header = slayer->header;
    header->state = YardSlayerReturning;
    Puff(header);
    slayer->actor.direction = slayer->homeDirection;
    Walk(slayer->actor, slayer->homeDirection);
    slayer->vanishTimer = 32;
}

// ---- Update ----

void YardSlayerUpdate(void* instance)
{
    YardSlayerRecord* slayer = (YardSlayerRecord*)instance;
    ObjectHeader* header = slayer->header;
    ActorBlock& actor = slayer->actor;
    EnemyStep(&actor);
    EnemyAnimate(&actor);
    // Clashes with hits in every state but the attack.
    actor.clash = header->state != YardSlayerAttacking;
    // The shared step and the animation run even during hitlag, but the state logic waits for it
    // to end; hitstun is dropped each tick.
    if (actor.hitlag > 0)
        return;
    actor.hitstun = 0;

    if (!slayer->target) {
        // With hasTarget set but no target, it heads home hidden instead of waiting.
        if (slayer->hasTarget) {
            YardSlayerSpawn(slayer);
            slayer->hasTarget = 0;
            return;
        }
        // Nothing to close in on or attack: only roaming, vanishing and going home go on.
        if (header->state == YardSlayerClosingIn || header->state == YardSlayerAttacking)
            return;
    } else if (slayer->target->header->free) {
        // A freed target is swapped for player 1; with hasTarget cleared, a vanished slayer checks
        // for a hitter again, and this tick's state logic is skipped.
        slayer->hasTarget = 0;
        slayer->target = FirstPlayerActor();
        return;
    }

    switch (header->state) {
    case YardSlayerRoaming:
        Roam(slayer);
        break;
    case YardSlayerVanished:
        Vanished(slayer);
        break;
    case YardSlayerClosingIn:
        CloseIn(slayer);
        break;
    case YardSlayerAttacking:
        Attack(slayer);
        // Attack and Return return here, skipping the ground reset and the hit check.
        return;
    case YardSlayerReturning:
        Return(slayer);
        return;
    default:
        return;
    }
    // It never stands on anything.
    header->groundContact = 0;
    // A hit while roaming or closing in vanishes it for 32 ticks; LateUpdate then picks the hitter
    // as the target.
    if (actor.hurt && (header->state == YardSlayerRoaming || header->state == YardSlayerClosingIn) &&
        (actor.hitlag < 1 || actor.hitstun)) {
        header->state = YardSlayerVanished;
        slayer->vanishTimer = 32;
        Puff(header);
    }
}

void YardSlayerLateUpdate(void* instance)
{
    YardSlayerRecord* slayer = (YardSlayerRecord*)instance;
    ActorBlock& actor = slayer->actor;
    const u8 state = slayer->header->state;
    // Follows the state as Update left it; while vanished no boxes are registered, so it cannot be
    // hit.
    actor.useStepper = state != YardSlayerRoaming;
    actor.noBoxes = state == YardSlayerVanished;
    EnemyLateUpdate(&YardSlayer, slayer, &actor);
    // Vanished, it picks whoever struck it last; a whip's hit counts as its owner's. A corn stalk
    // is no one to come back behind: it is left to the player 1 fallback.
    if (state != YardSlayerVanished || slayer->hasTarget || !actor.lastHitter || !actor.lastHitter->header ||
        actor.lastHitter->header->free)
        return;
    if (actor.lastHitter->header->type == &Corn)
        return;
    ActorBlock* target = actor.lastHitter->parent ? actor.lastHitter->parent : actor.lastHitter;
    slayer->target = target;
    FormatDebugText("Value: %d", (int)target->header->typeIndex);
    target->hitlag = 0;
    // Once hasTarget is set, later hits do not change the target until Attack or a freed target
    // clears it.
    slayer->hasTarget = 1;
}

// ---- Draw ----

void YardSlayerDraw(void* instance)
{
    YardSlayerRecord* slayer = (YardSlayerRecord*)instance;
    const u8 state = slayer->header->state;
    // Hidden states draw nothing, while Update keeps stepping them.
    if (state == YardSlayerVanished || state == YardSlayerReturning)
        return;
    // Uses palette 0 whenever the set carries palettes.
    if (yardSlayerAnimSet.loaded && yardSlayerAnimSet.paletteCount && yardSlayerAnimSet.palettes)
        SetCurrentPalette(yardSlayerAnimSet.palettes[0]);
    DrawEnemySprite(&slayer->actor);
}

void YardSlayerEditorPreview(void* cursor)
{
    DrawEnemyEditorPreview(&yardSlayerAnimSet, cursor);
}

void YardSlayerEditorPlace(void* cursor)
{
    const ObjectHeader* header = HeaderOf(cursor);
    // Spawns at the cursor with both spawn bytes 0.
    SpawnObject(&YardSlayer, header->x, header->y, 0, 0);
}
