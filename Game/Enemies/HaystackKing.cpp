// HaystackKing: the boss of Village 1 and Boss Rush. The controller holds the camera on the arena
// and runs the ending once the body is beaten; the body jumps at the player, slams the ground to
// catch and throw a falling bale, and hurls a growing bale; dust puffs chain along the floor.
#include "Game/Enemies/HaystackKing.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "Engine/Collision/AngleTables.h"
#include "Engine/Common/Camera.h"
#include "Engine/Common/Debug.h"
#include "Engine/Common/ObjectType.h"
#include "Engine/Common/ObjectUpdate.h"
#include "Engine/Common/Palettes.h"
#include "Engine/Common/Placement.h"
#include "Engine/Common/Random.h"
#include "Engine/Common/Sound.h"
#include "Engine/Platform/Config.h"
#include "Engine/Platform/Controls.h"
#include "Engine/Platform/GameThread.h"
#include "Engine/Render/DrawState.h"
#include "Engine/Render/AnimDraw.h"
#include "Engine/Render/LayerScroll.h"
#include "Engine/Render/VideoMode.h"
#include "Game/Actors/AttackBoxes.h"
#include "Game/Actors/Effects.h"
#include "Game/Actors/EnemyLibrary.h"
#include "Game/Actors/StageSettings.h"
#include "Game/Display/Card.h"
#include "Game/Display/Fade.h"
#include "Game/Player/Player.h"
#include "Game/Whip/Whip.h"

// One object type plays several roles, chosen by the spawnA value each object is spawned with:
// controller, body, dust puff, falling bale and thrown bale. Update, LateUpdate, Draw and
// LeaveView each branch on that role. The placed controller spawns the body at Init, and the body
// in turn spawns dust and bales. Pieces link to each other by pool index in pieceIndex and look
// each other up through haystackKingInstances, re-reading their own record after every spawn. The
// shared bossBeaten flag hands control from the dying body to the controller's ending.
ObjectType HaystackKing;
// Record pointers indexed by each header's index, filled through RegisterObjectType; spawns can
// grow the pool, so lookups always go through this array.
HaystackKingRecord** haystackKingInstances;
AnimSet haystackKingAnimSet;
ActorProperties haystackKingProperties;
// Set by the body's LeaveView once it leaves the view dead, and cleared by the controller's Init;
// the controller's ending runs only while it is set.
u8 bossBeaten;
// Played when the controller's ending timer reaches 0, unless it still holds noReturnMusic.
u32 bossReturnMusic = noReturnMusic;
// The camera's right target as it was at controller Init; the ending restores it less 64.
i32 bossSavedRightLimit;
u32 hskHitSound, hskDeathSound, hskJumpSound, hskLandSound, hskHayCatchSound, hskHayRollSound, hskChargeSound,
    hskHaydoukenSound;

namespace {

// Loaded in Load, started once by the body when its first countdown ends, and freed in Unload.
u32 bossMusic;

// The record size, followed by the pass, pool growth step, draw layer and cull margins that Load
// copies onto the type.
constexpr EnemyTypeSettings settings{sizeof(HaystackKingRecord), 32, 0, 8, 192, 512};
// A negative cull margin, used for dust, thrown bales and the controller after the fight; these
// pieces rely on their own despawn rules instead.
constexpr i16 neverCulled = -1;

// Builds the path inside the boss's SFX folder; snprintf truncates a name that does not fit in 128
// bytes.
u32 LoadKingSound(const char* name)
{
    char path[128];
    snprintf(path, sizeof(path), "Data/SFX/Bosses/HaystackKing/%s.wav", name);
    return LoadSound(path);
}

// A spawn of one of the boss's roles, or null when the pool refused it.
HaystackKingRecord* SpawnRole(f32 x, f32 y, u8 role, u8 b)
{
    // Cleared first so that a refused spawn reads back as null rather than as the previous spawn.
    lastSpawnedInstance = nullptr;
    SpawnObject(&HaystackKing, x, y, role, b);
    return (HaystackKingRecord*)lastSpawnedInstance;
}

// The live instance at an index with the wanted role, or null (a link may outlive its instance).
HaystackKingRecord* LinkedRecord(u32 index, u8 role)
{
    // The 0xFFFFFFFF index used for "no link" fails the poolSize check, so it yields null.
    if (!haystackKingInstances || !HaystackKing.pool || index >= HaystackKing.poolSize)
        return nullptr;
    HaystackKingRecord* record = haystackKingInstances[index];
    // A slot that was freed, or reused by a different role, does not count as the linked piece.
    if (!record || !record->header || !record->header->alive || record->header->spawnA != role)
        return nullptr;
    return record;
}

u32 IndexOf(const HaystackKingRecord* record)
{
    // 0xFFFFFFFF stands for "no record"; LinkedRecord rejects it.
    return record && record->header ? record->header->index : 0xFFFFFFFFu;
}

// True only on the tick the frame is reached, so one-shot events such as sounds and spawns fire
// once even while a frame is held for several ticks.
bool EnteredFrame(const AnimPlayer& anim, u16 animation, u16 frame)
{
    return ShowsAnim(&anim, animation) && anim.frameIndex == frame && anim.prevFrameIndex != frame;
}

bool OnFrame(const AnimPlayer& anim, u16 animation, u16 frame)
{
    // True on every tick the frame shows, unlike EnteredFrame.
    return ShowsAnim(&anim, animation) && anim.frameIndex == frame;
}

bool Dead(const HaystackKingRecord* king)
{
    // A dead body keeps updating and jumping until its LeaveView despawns it.
    return king->actor.hp <= 0.0f;
}

// A glow level from a pulse phase: 0 to 256 around 128.
f32 PulseLevel(f32 phase)
{
    // The phase is shifted by 64 and wrapped into 0..255, negatives included. For example, phase
    // 10 gives -54, then -54 % 256 = -54, plus 256 gives 202, and 202 % 256 gives step 202.
    const i32 step = ((TruncateToI32(phase) - 64) % 256 + 256) % 256;
    return (f32)cosTable[step] / 327.68f * 128.0f + 128.0f;
}

// A level as a blend byte; out-of-range levels clamp instead of wrapping.
u8 LevelByte(f32 level)
{
    // Negative values and NaN give 0 and values of 255 or more give 255, so 300 becomes 255 and
    // 128.7 becomes 128.
    if (!(level > 0.0f))
        return 0;
    return level >= 255.0f ? 255 : (u8)level;
}

void SetPalette()
{
    // Uses the set's first palette, and only when the set is loaded and has palettes.
    if (haystackKingAnimSet.loaded && haystackKingAnimSet.paletteCount && haystackKingAnimSet.palettes)
        SetCurrentPalette(haystackKingAnimSet.palettes[0]);
}

DrawSpriteFunction DrawFor(const ObjectHeader* header)
{
    // Picks one of the four renderer slots from the two flip flags; a slot may be null, which
    // DrawImageAt checks.
    return header->flipX ? (header->flipY ? rendererSlots.DrawSpriteFlipXY : rendererSlots.DrawSpriteFlipX)
                         : (header->flipY ? rendererSlots.DrawSpriteFlipY : rendererSlots.DrawSprite);
}

const SpriteImage* CurrentImage(const AnimPlayer& anim)
{
    // Gives null when there is nothing to show. An out-of-range frameIndex clamps to the last
    // frame, so with frameCount 4 index 6 draws frame 3.
    if (!anim.set || !anim.animation || !anim.animation->frames || !anim.animation->frameCount)
        return nullptr;
    const u16 last = (u16)(anim.animation->frameCount - 1);
    return &anim.animation->frames[anim.frameIndex > last ? last : anim.frameIndex].image;
}

void DrawImageAt(const SpriteImage* image, const ObjectHeader* header, f32 x, f32 y)
{
    const DrawSpriteFunction draw = DrawFor(header);
    // Positions are truncated to whole pixels and drawn against the current scroll.
    if (image && draw)
        draw(image, scrollX, scrollY, TruncateToI32(x), TruncateToI32(y));
}

// Spawns a puff of dust with the given flip, scale and layer; B puffs more follow along the floor.
void SpawnDust(f32 x, f32 y, u8 flipX, f32 scale, u8 layer, u8 chain)
{
    // The chain count travels in spawnB, where DustUpdate reads it to spawn the next puff.
    HaystackKingRecord* dust = SpawnRole(x, y, KingDust, chain);
    if (!dust)
        return;
    dust->header->flipX = flipX;
    dust->header->scaleX = dust->header->scaleY = scale;
    dust->header->drawLayer = layer;
}

PlayerRecord* PlayerOne()
{
    // Null when there is no player or it lacks a header; every caller skips its player effects
    // then.
    PlayerRecord* player = FirstPlayer();
    return player && player->header ? player : nullptr;
}

} // namespace

// ---- Load and Unload ----

void HaystackKingLoad(const char* placementPath)
{
    // Assets and properties are loaded before the type is registered with its callbacks and moved
    // to its registry slot.
    LoadAnim(haystackKingManPath, &haystackKingAnimSet);
    hskHitSound = LoadKingSound("HSKHit");
    hskDeathSound = LoadKingSound("HSKDeath");
    hskJumpSound = LoadKingSound("HSKJump");
    hskLandSound = LoadKingSound("HSKLand");
    hskHayCatchSound = LoadKingSound("HSKHayCatch");
    hskHayRollSound = LoadKingSound("HSKHayRoll");
    hskChargeSound = LoadKingSound("HSKCharge");
    hskHaydoukenSound = LoadKingSound("HSKHaydouken");
    bossMusic = LoadMusic(haystackKingMusicPath, 0, 0);
    LoadEnemyProperties(&HaystackKing, &haystackKingProperties, haystackKingVepPath);
    HaystackKing.updatePass = settings.updatePass;
    HaystackKing.growthStep = settings.growthStep;
    HaystackKing.drawLayer = settings.drawLayer;
    HaystackKing.cullMarginX = settings.cullMarginX;
    HaystackKing.cullMarginY = settings.cullMarginY;
    RegisterObjectType(nullptr, &HaystackKing, (void***)&haystackKingInstances, settings.recordBytes,
                       HaystackKingUpdate, HaystackKingLateUpdate, HaystackKingDraw, ObjectNoOp,
                       HaystackKingLeaveView, HaystackKingReset, HaystackKingInit, HaystackKingBind,
                       HaystackKingLoad, HaystackKingUnload);
    MoveObjectTypeToSlot(&HaystackKing, haystackKingRegistrySlot);
    HaystackKing.EditorPreview = HaystackKingEditorPreview;
    HaystackKing.EditorPlace = HaystackKingEditorPlace;
    HaystackKing.placeable = 1;
    AddPlaceableType(&HaystackKing);
    // The name and reserved hook are set only while loadCount is below 2.
    if (HaystackKing.loadCount < 2) {
        SetObjectTypeName(&HaystackKing, "HaystackKing");
        HaystackKing.reserved = ObjectNoOp;
    }
    // Placements load last, after the type is fully registered and placeable.
    if (placementPath)
        LoadObjectPlacements(&HaystackKing, placementPath);
}

void HaystackKingUnload()
{
    // Frees each of the eight boss sounds, then the music and the type's shared data.
    for (u32 id : {hskHitSound, hskDeathSound, hskJumpSound, hskLandSound, hskHayCatchSound, hskHayRollSound,
                   hskChargeSound, hskHaydoukenSound})
        FreeSound(id);
    FreeMusic(bossMusic);
    UnloadEnemyType(&HaystackKing, &haystackKingAnimSet, &haystackKingProperties);
}

void HaystackKingBind(void* instance, u32 index, ObjectHeader* header)
{
    (void)index;
    // Points the actor at the given header (or the record's own) and at the record's animation, so
    // actor-level helpers drive this record.
    HaystackKingRecord* king = (HaystackKingRecord*)instance;
    king->actor.header = header ? header : king->header;
    king->actor.anim = &king->anim;
}

// ---- Init and Reset ----

void HaystackKingInit(void* instance)
{
    HaystackKingRecord* king = (HaystackKingRecord*)instance;
    ObjectHeader* header = king->header;
    // The controller gets no enemy setup; it only holds the arena rectangle and the ending timer.
    if (header->spawnA == KingController) {
        bossBeaten = 0;
        king->arenaX = header->x;
        king->arenaY = header->y;
        king->arenaWidth = kingArenaWidth;
        king->arenaHeight = kingArenaHeight;
        king->timer = 120;
        king->endPending = 0;
        // Saved before ControllerUpdate starts overriding the right limit.
        bossSavedRightLimit = cameraLimits[0].rightTarget;
        king->actor.sameTypeNoHit = 1;
        // Position copied before the spawn, which may grow the pool.
        const f32 x = header->x, y = header->y;
        HaystackKingRecord* body = SpawnRole(x + kingBodyOffsetX, y + kingBodyOffsetY, KingBody, 0);
        // The spawn may have grown the pool and moved this record.
        king = (HaystackKingRecord*)instance;
        if (haystackKingInstances && header->index < HaystackKing.poolSize)
            king = haystackKingInstances[header->index];
        // The body gets the same arena rectangle, which its jump targets use.
        if (body) {
            body->arenaX = x;
            body->arenaY = y;
            body->arenaWidth = kingArenaWidth;
            body->arenaHeight = kingArenaHeight;
            king->pieceIndex = IndexOf(body);
        }
        HaystackKingReset(king);
        return;
    }
    // Every non-controller role gets enemy setup and the loaded properties.
    InitEnemy(&king->actor, header, &king->anim);
    ApplyEnemyProperties(&haystackKingProperties, &king->actor);
    king->actor.sameTypeNoHit = 1;
    king->actor.keepStepping = 1;
    king->actor.whipNoHitlag = 1;
    if (header->spawnA == KingBody)
        king->actor.moveDuringHitlag = 1;
    // The bales roll and fly out past the camera's bounds (and leave the view) instead of piling up
    // against them.
    if (header->spawnA == KingFallingBale || header->spawnA == KingThrownBale)
        header->edgeFlags[2] = header->edgeFlags[3] = 0; // left, right
    // flipX set means facing left, as TurnInAir's checks show.
    header->flipX = 1;
    // The body's first timer is replaced by 120 once the fight starts in BodyUpdate.
    king->timer = 64;
    king->glowTimer = 0;
    king->flashTimer = king->glowLevel = 0.0f;
    king->attackStep = 0;
    king->side = king->started = king->freeFall = king->musicStarted = king->endPending = 0;
    king->jumpCount = king->turned = 0;
    king->dyingCountdown = 0;
    king->hookOffsetTaken = 0;
    // No linked piece until a spawn records one.
    king->pieceIndex = 0xFFFFFFFFu;
    HaystackKingReset(king);
}

void HaystackKingReset(void* instance)
{
    HaystackKingRecord* king = (HaystackKingRecord*)instance;
    ObjectHeader* header = king->header;
    // Both players point at the set only when it is loaded; otherwise no animation starts.
    king->anim.set = king->overlay.set = haystackKingAnimSet.loaded ? &haystackKingAnimSet : nullptr;
    // The controller keeps the marker animation.
    u16 animation = KingMarkerAnim;
    switch (header->spawnA) {
    case KingController:
        header->cullMarginX = 256;
        header->cullMarginY = 512;
        break;
    case KingBody:
        animation = KingFirstPoseAnim;
        king->actor.hurtSound = (i32)hskHitSound;
        king->actor.deathSound = (i32)hskDeathSound;
        break;
    case KingDust:
        animation = KingDustAnim;
        header->cullMarginX = header->cullMarginY = neverCulled;
        break;
    case KingFallingBale:
        animation = KingFallingBaleAnim;
        break;
    // Covers the thrown bale and any other role value.
    default:
        animation = KingThrownBaleAnim;
        // A thrown bale starts small; HaystackKingHopStep grows it to 1.0.
        header->scaleX = header->scaleY = 0.2f;
        header->cullMarginX = header->cullMarginY = neverCulled;
        break;
    }
    if (king->anim.set)
        StartAnim(&king->anim, animation);
}

// ---- Update: the controller ----

namespace {

void ControllerUpdate(HaystackKingRecord* king)
{
    ObjectHeader* header = king->header;
    CameraLimits& limits = cameraLimits[0];
    // Until the boss is beaten, the camera is clamped to the arena every tick.
    if (!bossBeaten) {
        // While the camera is still left of the controller, the left limit sits 640 before it so
        // the camera can approach. For example, controller x 5000 and camera x 4800 give a left
        // limit of 4360; after that it snaps to 5000.
        limits.leftTarget = cameras[0].x < header->x ? TruncateToI32(header->x - 640.0f) : TruncateToI32(header->x);
        limits.topTarget = TruncateToI32(header->y);
        limits.rightTarget = TruncateToI32(header->x + king->arenaWidth);
        // Bottom limit is 25 below the arena, e.g. y 300 and height 400 give 725.
        limits.bottomTarget = TruncateToI32(header->y + king->arenaHeight + 16.0f + 9.0f);
        return;
    }
    PlayerRecord* player = PlayerOne();
    // The 120 set in Init counts down only after bossBeaten, so the ending starts 120 ticks after
    // the body leaves the view.
    if (king->timer > 0) {
        --king->timer;
        if (king->timer == 0) {
            king->endPending = 1;
            musicStopRequest = 1;
            if (bossReturnMusic != noReturnMusic)
                PlayMusic(bossReturnMusic);
            // The right limit reopens and the player's right edge flag, which BodyUpdate sets
            // every tick, is cleared.
            limits.rightTarget = bossSavedRightLimit - 64;
            if (player)
                player->header->edgeFlags[3] = 0;
            SpawnObject(&Card, 0.0f, 0.0f, 4, 6);
        }
    }
    if (king->timer > 0)
        return;
    // Never below 0: the walk-out below waits for exactly 0.
    king->timer = 0;
    header->cullMarginX = header->cullMarginY = neverCulled;
    // The walk-out waits until the player is more than 1024 to the right of the controller.
    if (!player || player->header->x <= header->x + 1024.0f)
        return;
    // From then on, each tick masks the player's held and pressed inputs.
    playerControls[0].heldMask &= 0xFF000008u;
    playerControls[0].pressedMask &= 0xFF000000u;
    // endPending makes the fade, the save and the defeat flag happen on one tick only.
    if (king->endPending) {
        musicVolumeTarget = 0.0f;
        musicFadeStep = 0.0025f;
        lastSpawnedInstance = nullptr;
        SpawnObject(&Fade, 0.0f, 0.0f, FadeOutToStage, 2);
        if (lastSpawnedInstance)
            ((FadeRecord*)lastSpawnedInstance)->targetStage = &thanksStage;
        bossDefeated = 1;
        king->endPending = 0;
        SaveConfig();
        controlModes[0] = 0;
    }
}

// ---- Update: the body ----

void HoldWhip(HaystackKingRecord* king)
{
    // Draws the whip above the body. While the whip is hooked to the body in state 4 or 5, the
    // first tick records its offset and later ticks pin it to the body so it moves with the jump.
    PlayerRecord* player = PlayerOne();
    WhipRecord* whip = player ? player->whip : nullptr;
    if (!whip || !whip->header)
        return;
    whip->header->drawLayer = (u8)(king->header->drawLayer + 5);
    if (whip->hookedObject == king->header && (whip->state == 4 || whip->state == 5)) {
        if (!king->hookOffsetTaken) {
            king->hookOffsetX = whip->header->x - king->header->x;
            king->hookOffsetY = whip->header->y - king->header->y;
            king->hookOffsetTaken = 1;
        } else {
            whip->header->x = king->header->x + king->hookOffsetX;
            whip->header->y = king->header->y + king->hookOffsetY;
        }
    } else if (whip->state > 2 && whip->hookedObject && whip->hookedObject->type == &HaystackKing) {
        whip->hookedObject = nullptr;
        king->hookOffsetTaken = 0;
    } else {
        king->hookOffsetTaken = 0;
    }
}

void TakeOff(HaystackKingRecord* king)
{
    ObjectHeader* header = king->header;
    PlayerRecord* player = PlayerOne();
    const f32 arenaBottom = king->arenaY + king->arenaHeight;
    // A dead body jumps to the bottom centre of the arena, and jumpCount becomes the dying step.
    if (Dead(king)) {
        king->jumpCount = kingDyingStep;
        king->targetX = king->arenaX + king->arenaWidth * 0.5f;
        king->targetY = arenaBottom;
    } else if (king->jumpCount < 3 && player) {
        king->targetX = player->header->x;
        king->targetY = player->header->y;
    } else {
        // Later jumps aim 56 in from the wall on the current side, 24 further in during attack
        // step 2. For example, arenaX 1000, width 640, side 0 and step 2 give 1000 + 640 - 56 - 24
        // = 1560.
        const f32 e = king->attackStep == 2 ? 24.0f : 0.0f;
        king->targetY = arenaBottom;
        king->targetX = king->side == 0 ? king->arenaX + king->arenaWidth - 56.0f - e : king->arenaX + 56.0f + e;
    }
    // Covers the distance in 56 ticks, e.g. 280 away gives vx 5.
    header->vx = (king->targetX - header->x) / 56.0f;
    const f32 drop = (header->y - king->targetY) / 48.0f;
    if (king->jumpCount < 3) {
        // Clamped to -7..-4. For example, vx 5 and drop 0 give -7; vx 10 gives -2, which clamps to
        // -4.
        f32 vy = (std::fabs(header->vx) - 12.0f) - drop;
        header->vy = vy < -7.0f ? -7.0f : (vy > -4.0f ? -4.0f : vy);
    } else {
        // Later jumps take -7 less the height drop, unclamped.
        header->vy = -7.0f - drop;
    }
    // subState 1 marks the body as airborne for state 1.
    header->subState = 1;
    ++king->jumpCount;
    // Allows one turn per jump.
    king->turned = 0;
    QueueSound((u16)hskJumpSound);
}

// Jumps 0-3 turn to face the player; the later ones face the arena's centre from where they land.
void TurnInAir(HaystackKingRecord* king)
{
    ObjectHeader* header = king->header;
    AnimPlayer& anim = king->anim;
    // While turning, the sprite flips on entering the flip frame; once the turn ends the jump
    // resumes.
    if (ShowsAnim(&anim, KingTurnAnim)) {
        if (EnteredFrame(anim, KingTurnAnim, kingTurnFlipFrame))
            header->flipX = !header->flipX;
        if (anim.finished) {
            king->actor.animLock = 1;
            EnemyAnimate(&king->actor);
            // Back on the jump's last frame at once, held there until the landing.
            ContinueAnim(&anim, &haystackKingAnimSet, KingJumpAnim, kingTakeOffFrame);
        }
        return;
    }
    // Checks once per jump, only while rising on the take-off frame.
    if (!OnFrame(anim, KingJumpAnim, kingTakeOffFrame) || header->vy >= 0.0f || king->turned)
        return;
    PlayerRecord* player = PlayerOne();
    bool wrongWay;
    // The count already includes TakeOff's increment. Facing is wrong when the player is right of
    // the body while flipX is set, or not right of it while flipX is clear.
    if (king->jumpCount <= 4)
        wrongWay = player && ((player->header->x > header->x) == (header->flipX != 0));
    else
        wrongWay = (king->targetX > king->arenaX + king->arenaWidth * 0.5f) == (header->flipX == 0);
    if (wrongWay) {
        king->turned = 1;
        StartAnim(&anim, KingTurnAnim);
    }
}

void BodyStateMachine(HaystackKingRecord* king)
{
    ObjectHeader* header = king->header;
    ActorBlock& actor = king->actor;
    AnimPlayer& anim = king->anim;
    // Dying during the slam or the throw drops back to state 0 with a short wait.
    if (Dead(king) && (header->state == 2 || header->state == 3)) {
        header->state = 0;
        king->timer = 32;
    }
    switch (header->state) {
    case 0:
        // Waits until BodyUpdate starts the fight; the timer only counts down on the ground.
        if (!king->started)
            return;
        FormatDebugText("Value: %d", king->timer);
        if (header->groundContact && king->timer > 0)
            --king->timer;
        if (king->timer > 0)
            return;
        // The boss music starts once, replacing whatever plays.
        if (!king->musicStarted) {
            king->musicStarted = 1;
            musicFadeStep = 0.0f;
            musicStopRequest = 1;
            PlayMusic(bossMusic);
        }
        header->subState = 0;
        king->jumpCount = 0;
        // The cycle runs jumps, slam, jumps to the other side, bale throw, and state 3 resets it
        // to 0. Any larger step, such as the dying step, goes to state 4, which loops back into
        // jumping.
        switch (king->attackStep) {
        case 0: header->state = 1; break;
        case 1: header->state = 2; break;
        case 2: header->state = 1; king->side = !king->side; break;
        case 3: header->state = 3; break;
        default: header->state = 4; break;
        }
        return;
    case 1:
        // The take-off comes first: a turn started on its tick must not hide the frame it reads.
        if (header->subState == 0) {
            // Jump input is held until the fall starts.
            actor.input[InputJump] = 1;
            if (EnteredFrame(anim, KingJumpAnim, kingTakeOffFrame))
                TakeOff(king);
            TurnInAir(king);
            return;
        }
        TurnInAir(king);
        if (header->vy > 0.0f)
            actor.input[InputJump] = 0;
        // A landing counts only when grounded, not rising and the idle animation has finished.
        if (header->groundContact && header->vy >= 0.0f && ShowsAnim(&anim, KingIdleAnim) && anim.finished) {
            header->subState = 0;
            if (Dead(king)) {
                header->state = 0;
            } else if (king->jumpCount >= 4) {
                header->state = 0;
                ++king->attackStep;
                king->timer = 32;
            }
        }
        return;
    case 2:
        // subState 0 starts the slam, 1 waits for the impact and the catch, and 2 waits for the
        // throw to end.
        if (header->subState == 0) {
            actor.animLock = 1;
            StartAnim(&anim, KingSlamAnim);
            header->subState = 1;
        } else if (header->subState == 1) {
            // At impact: sound, shake, a single unchained dust puff in front, and a bale dropped
            // 480 above the point ahead.
            if (EnteredFrame(anim, KingSlamAnim, kingSlamImpactFrame)) {
                QueueSound((u16)hskLandSound);
                if (PlayerRecord* player = PlayerOne())
                    player->shakeTimer = 16;
                const f32 x = header->x, y = header->y;
                const u8 flip = header->flipX, layer = (u8)(header->drawLayer + 5);
                const u32 self = header->index;
                SpawnDust(x - (flip ? 80.0f : -80.0f), y + kingFeetBelow, flip, 1.0f, layer, 0);
                HaystackKingRecord* bale =
                    SpawnRole(x - (flip ? kingBaleDropAhead : -kingBaleDropAhead), y - 480.0f, KingFallingBale, 0);
                // Both spawns may have moved this record, so it and its header are read again by
                // index.
                king = haystackKingInstances[self];
                header = king->header;
                if (bale) {
                    bale->header->flipX = flip;
                    // The bale and the body link to each other by index.
                    bale->pieceIndex = self;
                    bale->arenaX = king->arenaX;
                    bale->arenaY = king->arenaY;
                    bale->arenaWidth = king->arenaWidth;
                    bale->arenaHeight = king->arenaHeight;
                    king->pieceIndex = IndexOf(bale);
                }
            }
            // The catch animation is started by the falling bale when it meets the catch point.
            // Its end starts the throw and bumps the bale from state 1 to the heave state 2.
            if (ShowsAnim(&king->anim, KingCatchAnim) && king->anim.finished) {
                StartAnim(&king->anim, KingThrowCaughtAnim);
                header->subState = 2;
                if (HaystackKingRecord* bale = LinkedRecord(king->pieceIndex, KingFallingBale))
                    ++bale->header->state;
            }
        } else if (ShowsAnim(&anim, KingThrowCaughtAnim) && anim.finished) {
            ++king->attackStep;
            // A longer 110-tick wait before the next jumps.
            king->timer = 110;
            header->state = 0;
            StartAnim(&anim, KingIdleAnim);
            actor.animLock = 0;
        }
        return;
    case 3:
        if (header->subState == 0) {
            actor.animLock = 1;
            StartAnim(&anim, KingBaleThrowAnim);
            QueueSound((u16)hskChargeSound);
            header->subState = 1;
        } else if (header->subState == 1) {
            if (EnteredFrame(anim, KingBaleThrowAnim, kingBaleOutFrame)) {
                // Reads frame point 0 of the mirrored pose, toggling flipX around the call and
                // restoring it afterwards.
                header->flipX = !header->flipX;
                const AnimFramePoint point = GetAnimFramePoint(header, &anim, 0);
                header->flipX = !header->flipX;
                const u32 self = header->index;
                const u8 layer = (u8)(header->drawLayer + 5);
                HaystackKingRecord* bale = SpawnRole(point.x, point.y, KingThrownBale, 0);
                king = haystackKingInstances[self];
                header = king->header;
                if (bale) {
                    bale->pieceIndex = self;
                    bale->header->drawLayer = layer;
                    bale->header->flipX = header->flipX;
                    bale->arenaX = king->arenaX;
                    bale->arenaY = king->arenaY;
                    bale->arenaWidth = king->arenaWidth;
                    bale->arenaHeight = king->arenaHeight;
                    king->pieceIndex = IndexOf(bale);
                    AttachActor(&king->actor, &bale->actor);
                }
            }
            // On the flies frame the charge sound gives way to the throw sound;
            // HaystackKingHopStep gives the bale its speed on that same frame.
            if (EnteredFrame(king->anim, KingBaleThrowAnim, kingBaleFliesFrame)) {
                StopSound((u16)hskChargeSound);
                QueueSound((u16)hskHaydoukenSound);
                header->subState = 2;
            }
        } else if (anim.finished) {
            header->state = 0;
            king->timer = 32;
            king->attackStep = 0;
            actor.animLock = 0;
            StartAnim(&anim, KingIdleAnim);
        }
        return;
    case 4:
        // Clears edge flags 1 and 3 and restarts jumping with the animation unlocked.
        header->edgeFlags[1] = header->edgeFlags[3] = 0;
        header->state = 1;
        header->subState = 0;
        actor.animLock = 0;
        return;
    default:
        return;
    }
}

void BodyUpdate(HaystackKingRecord* king)
{
    ObjectHeader* header = king->header;
    PlayerRecord* player = PlayerOne();
    if (player) {
        // Set every tick of the fight; the controller clears it at the end.
        player->header->edgeFlags[3] = 1;
        HoldWhip(king);
        // A player in the air on the last tick of hitlag who isn't hurt gets the body's horizontal
        // speed added.
        if (player->state == PlayerStateAir && player->actor.hitlag == 1 && !player->actor.hurt)
            player->header->vx += header->vx;
    }
    // Kept before EnemyCommonStep so LateUpdate sees the fall speed from before the landing.
    king->savedVy = header->vy;
    // The fight starts when the camera reaches the arena, and the current music fades out.
    if (!king->started && cameras[0].x >= king->arenaX) {
        king->timer = 120;
        king->started = 1;
        header->cullMarginX = header->cullMarginY = 512;
        musicVolumeTarget = 0.0f;
        musicFadeStep = 0.0025f;
    }
    EnemyCommonStep(&king->actor);
    // The common step may have despawned the body.
    if (!header->alive)
        return;
    if (Dead(king)) {
        // Post-decrement gives a 7-tick cycle. The tick where the countdown was 0 makes an
        // explosion with sound and resets it to 6, and the tick where it reaches 3 makes a silent
        // one.
        const i16 was = king->dyingCountdown--;
        if (was <= 0) {
            SpawnObject(&Explosion, header->x + (f32)GameRand() / 405.0f - 40.0f,
                        header->y + (f32)GameRand() / 325.0f - 40.0f, 1, 0);
            QueueSound((u16)enemyExplodeSound);
            king->dyingCountdown = 6;
        } else if (king->dyingCountdown == 3) {
            SpawnObject(&Explosion, header->x + (f32)GameRand() / 405.0f - 40.0f,
                        header->y + (f32)GameRand() / 325.0f - 40.0f, 1, 0);
        }
        // Forced every tick so state 0 always routes a dying body to state 4.
        king->attackStep = kingDyingStep;
    }
    BodyStateMachine(king);
}

void DustUpdate(HaystackKingRecord* dust)
{
    ObjectHeader* header = dust->header;
    // Dust advances its own animation here.
    UpdateAnimPlayer(&dust->anim);
    if (EnteredFrame(dust->anim, KingDustAnim, kingDustSoundFrame))
        QueueSoundAt((u16)whipAttackSound, 44100.0f + header->scaleX * 16000.0f);
    // Each puff spawns the next one 28 further in its facing, 0.15 smaller, with one less chain. A
    // chain of 5 from scale 1.2 gives six puffs, down to scale 0.45.
    if (EnteredFrame(dust->anim, KingDustAnim, kingDustChainFrame) && header->spawnB > 0) {
        const u32 self = header->index;
        const f32 x = header->x + (header->flipX ? -28.0f : 28.0f), y = header->y;
        const f32 scale = header->scaleX - 0.15f;
        const u8 flip = header->flipX, layer = header->drawLayer, chain = (u8)(header->spawnB - 1);
        lastSpawnedInstance = nullptr;
        SpawnObject(&HaystackKing, x, y, KingDust, chain);
        if (HaystackKingRecord* next = (HaystackKingRecord*)lastSpawnedInstance) {
            next->header->flipX = flip;
            next->header->scaleX = next->header->scaleY = scale;
            next->header->drawLayer = layer;
        }
        // Re-read after the spawn, which may move records.
        dust = haystackKingInstances[self];
        header = dust->header;
    }
    if (dust->anim.finished)
        DespawnObject(header);
}

} // namespace

void HaystackKingUpdate(void* instance)
{
    HaystackKingRecord* king = (HaystackKingRecord*)instance;
    ObjectHeader* header = king->header;
    if (header->spawnA == KingController) {
        ControllerUpdate(king);
        return;
    }
    // Cleared every tick for all roles but the controller.
    header->objectFlag = 0;
    // Stops the throw's charge sound every tick while dead.
    if (Dead(king))
        StopSound((u16)hskChargeSound);
    switch (header->spawnA) {
    case KingBody: BodyUpdate(king); break;
    case KingDust: DustUpdate(king); break;
    case KingFallingBale: HaystackKingStateStep(king); break;
    // The thrown bale and any other role.
    default: HaystackKingHopStep(king); break;
    }
}

void HaystackKingStateStep(HaystackKingRecord* bale)
{
    ObjectHeader* header = bale->header;
    // Cleared each tick so hits never freeze the bale.
    bale->actor.hitlag = 0;
    HaystackKingRecord* body = LinkedRecord(bale->pieceIndex, KingBody);
    if (!body || Dead(body)) {
        // Without its body the bale just drops to the floor and stays.
        if (header->state != 69) {
            header->vy += 0.2f;
            if (header->groundContact) {
                header->vx = header->vy = 0.0f;
                header->state = 69;
                if (PlayerRecord* player = PlayerOne())
                    player->shakeTimer = 8;
                QueueSound((u16)hskLandSound);
            }
        }
    } else {
        const AnimFramePoint point = GetAnimFramePoint(body->header, &body->anim, 0);
        switch (header->state) {
        case 0:
            header->vy += 0.1f;
            // The catch happens once the body's slam has finished and the bale's y is 0 to 20 less
            // than frame point 0 of the body.
            if (body->anim.finished && point.y - header->y >= 0.0f && point.y - header->y <= 20.0f) {
                header->x = point.x;
                header->y = point.y - kingCatchLift;
                header->vx = header->vy = 0.0f;
                header->state = 1;
                // The bale starts the body's catch animation; BodyStateMachine waits for it to
                // finish.
                body->actor.animLock = 1;
                StartAnim(&body->anim, KingCatchAnim);
                QueueSound((u16)hskHayCatchSound);
            }
            break;
        case 1:
            // Held at the catch point until the last frame of the catch.
            if (ShowsAnim(&body->anim, KingCatchAnim) && body->anim.animation &&
                body->anim.frameIndex + 1 < body->anim.animation->frameCount) {
                header->x = point.x;
                header->y = point.y - kingCatchLift;
            }
            break;
        case 2:
            // State 2 comes from the body's bump. Before the let-go frame the bale rides the
            // mirrored point, lifted and set back; then it is thrown forward at 1.8 and -2.
            if (body->anim.frameIndex < kingHeaveLetGoFrame) {
                body->header->flipX = !body->header->flipX;
                const AnimFramePoint reversed = GetAnimFramePoint(body->header, &body->anim, 0);
                body->header->flipX = !body->header->flipX;
                header->y = reversed.y - kingHeaveLift;
                header->x = reversed.x + (body->header->flipX ? kingHeaveBack : -kingHeaveBack);
            } else {
                header->vx = header->flipX ? -1.8f : 1.8f;
                header->vy = -2.0f;
                header->state = 3;
            }
            break;
        case 3:
            // Falls under 0.2 gravity until it lands, then rolls.
            if (!header->groundContact) {
                header->vy += 0.2f;
            } else {
                header->state = 4;
                if (PlayerRecord* player = PlayerOne())
                    player->shakeTimer = 8;
                QueueSound((u16)hskHayRollSound);
            }
            break;
        case 4:
            // Rolls at 2.65, with animation speed 26 and scale shrinking by about 0.0029 each
            // grounded tick.
            header->groundSpeed = header->vx = header->flipX ? -2.65f : 2.65f;
            if (header->groundContact) {
                const f32 speed = std::fabs(header->groundSpeed);
                bale->anim.speed = (u16)(speed * 10.0f);
                header->scaleX -= speed / 900.0f;
                header->scaleY -= speed / 900.0f;
                UpdateAnimPlayer(&bale->anim);
            } else {
                header->vy += 0.2f;
            }
            break;
        default:
            break;
        }
    }
    // Leaves once 512 below the arena bottom.
    if (header->y > bale->arenaY + bale->arenaHeight + 512.0f)
        DespawnObject(header);
}

void HaystackKingHopStep(HaystackKingRecord* bale)
{
    ObjectHeader* header = bale->header;
    HaystackKingRecord* body = LinkedRecord(bale->pieceIndex, KingBody);
    // Faces the same way as its body whenever the link holds.
    if (body)
        header->flipX = body->header->flipX;
    bale->actor.hitlag = 0;
    // While the body still plays its throw the bale grows, is thrown and keeps its full speed.
    if (body && !Dead(body) && ShowsAnim(&body->anim, KingBaleThrowAnim)) {
        // Grows 0.015 a tick, capped at 1, so from 0.2 it reaches 1 after 54 ticks.
        if (body->anim.frameIndex < kingBaleFliesFrame) {
            header->scaleX = header->scaleX + 0.015f > 1.0f ? 1.0f : header->scaleX + 0.015f;
            header->scaleY = header->scaleY + 0.015f > 1.0f ? 1.0f : header->scaleY + 0.015f;
        } else if (body->anim.frameIndex == kingBaleFliesFrame) {
            header->vx = header->flipX ? -17.0f : 17.0f;
        }
    } else if (std::fabs(header->vx) <= 2.0f) {
        header->vy += 0.2f;
    } else {
        const f32 size = std::fabs(header->vx) - 0.4f;
        header->vx = header->vx < 0.0f ? -(size < 0.4f ? 0.4f : size) : (size < 0.4f ? 0.4f : size);
    }
    FormatDebugText("Value: %f", (double)header->vx);
    // The first ground touch makes one hop (state 1 blocks repeats) and sets freeFall, which
    // LateUpdate turns into useStepper.
    if (header->state == 0 && header->groundContact) {
        header->y -= 2.0f;
        header->vy = -4.0f;
        header->state = 1;
        bale->freeFall = 1;
        if (PlayerRecord* player = PlayerOne())
            player->shakeTimer = 12;
        QueueSound((u16)hskLandSound);
    }
    UpdateAnimPlayer(&bale->anim);
    // Never culled, so it goes once it has fallen well out of the arena.
    if (header->y > bale->arenaY + bale->arenaHeight + 512.0f)
        DespawnObject(header);
}

// ---- LateUpdate and LeaveView ----

void HaystackKingLateUpdate(void* instance)
{
    HaystackKingRecord* king = (HaystackKingRecord*)instance;
    ObjectHeader* header = king->header;
    const u8 role = header->spawnA;
    if (role == KingController)
        return;
    ActorBlock& actor = king->actor;
    // Set after the thrown bale's hop.
    if (king->freeFall)
        actor.useStepper = 1;
    // A hurt hit starts a 20-tick flash, unless one is already running.
    if (actor.hitlag > 0 && actor.hurt && king->flashTimer == 0.0f)
        king->flashTimer = 20.0f;
    if (!Dead(king)) {
        if (role == KingBody) {
            // The body's boxes stay off while its flash counts down; other roles keep theirs.
            king->flashTimer = king->flashTimer > 1.0f ? king->flashTimer - 1.0f : 0.0f;
            actor.noBoxes = king->flashTimer > 0.0f;
        } else {
            actor.noBoxes = 0;
        }
    } else {
        // Death fades the music faster and turns boxes off for good.
        musicVolumeTarget = 0.0f;
        musicFadeStep = 0.01f;
        actor.noBoxes = 1;
        king->attackStep = kingDyingStep;
        // A dying body that has jumped more than 68 times switches to the stepper while falling.
        if (king->jumpCount > 68 && header->vy > 0.0f)
            actor.useStepper = 1;
    }
    // Returns the attack box index, or a negative value when there is none.
    const i32 last = EnemyLateUpdate(&HaystackKing, instance, &actor);
    if (!header->alive)
        return;
    if (last >= 0 && hazardInstances && (u32)last < attackBoxCount) {
        AttackBox* box = hazardInstances[last];
        const f32 scale = std::fabs(header->scaleX);
        if (role == KingFallingBale && header->state != 69) {
            // Sized from scale: at scale 1 the box is 72 wide with its top 58 above y.
            box->left = (i64)(header->x - scale * 36.0f);
            box->right = (i64)(header->x + scale * 36.0f);
            box->top = (i64)(header->y - scale * 58.0f);
        } else if (role == KingDust) {
            // At scale 1 the top is 70 above y; at 0.6 it is y - 42 + 4 = y - 38. The box is
            // always 60 tall.
            box->top = (i64)(header->y - header->scaleX * 70.0f + (1.0f - header->scaleX) * 10.0f);
            box->bottom = box->top + 60;
        }
    }
    // Runs on the first grounded tick only.
    if (role == KingBody && header->groundContact && !header->lastGroundContact) {
        const f32 vy = king->savedVy;
        if (PlayerRecord* player = PlayerOne())
            player->shakeTimer = (i16)(vy * 1.5f);
        actor.animLock = 0;
        // A soft landing raises no chain: the count stops at 0 instead of wrapping.
        const f32 chain = vy - 3.0f;
        const u8 count = chain <= 0.0f ? 0 : (chain >= 255.0f ? 255 : (u8)chain);
        // vy 8 gives a chain of 5 and scale 1.2; vy 3 or less gives a single puff.
        const f32 scale = vy / 10.0f + 0.4f;
        const f32 x = header->x, y = header->y;
        const u8 layer = (u8)(header->drawLayer + 5);
        // One puff on each side, flipped so that each chain runs outward.
        SpawnDust(x - 48.0f, y + kingFeetBelow, 1, scale, layer, count);
        SpawnDust(x + 48.0f, y + kingFeetBelow, 0, scale, layer, count);
        QueueSound((u16)hskLandSound);
    }
}

void HaystackKingLeaveView(void* instance)
{
    HaystackKingRecord* king = (HaystackKingRecord*)instance;
    ObjectHeader* header = king->header;
    switch (header->spawnA) {
    case KingController:
        return;
    case KingBody:
        // A living body ignores leaving the view; a dead one despawns and triggers the
        // controller's ending.
        if (!Dead(king))
            return;
        DespawnObject(header);
        musicFadeStep = 0.0f;
        bossBeaten = 1;
        QueueSound((u16)hskDeathSound);
        return;
    default:
        // Dust and bales despawn on leaving the view.
        DespawnObject(header);
        return;
    }
}

// ---- Draw ----

namespace {

const KingArmLayer* ArmLayerOver(const AnimPlayer& anim)
{
    // The first matching entry in table order wins.
    for (const KingArmLayer& layer : kingArmLayers)
        if (ShowsAnim(&anim, layer.bodyAnim))
            return &layer;
    return nullptr;
}

void DrawBodyOverlay(HaystackKingRecord* king)
{
    ObjectHeader* header = king->header;
    const KingArmLayer* layer = ArmLayerOver(king->anim);
    if (!layer)
        return;
    // The offset mirrors with the body's facing.
    const f32 dx = header->flipX ? -layer->dx : layer->dx, dy = layer->dy;
    king->overlay.set = &haystackKingAnimSet;
    // The arm layer follows the body's current frame.
    SetAnim(&king->overlay, &haystackKingAnimSet, layer->layerAnim, king->anim.frameIndex, 1);
    const SpriteImage* image = CurrentImage(king->overlay);
    const f32 x = header->x + dx + king->actor.shakeX, y = header->y + dy + king->actor.shakeY;
    DrawImageAt(image, header, x, y);
    // A second, blended copy at glowLevel, shifted 1 pixel unless flipped.
    blendMode = 2;
    blendLevel = LevelByte(king->glowLevel);
    DrawImageAt(image, header, x + (header->flipX ? 0.0f : 1.0f), y);
    RestDrawState();
}

void DrawBody(HaystackKingRecord* king)
{
    ObjectHeader* header = king->header;
    ActorBlock& actor = king->actor;
    const bool dead = Dead(king);
    // Glow falls as hp rises: hp 40 gives 127.5, while hp 80 or more gives 0 or less, which
    // LevelByte turns into 0.
    king->glowLevel = dead ? 255.0f : 255.0f - actor.hp * 3.1875f;
    // A hurt hit starts the pulse at phase 1.
    if (actor.hitlag > 0 && actor.hurt && header->phase == 0.0f)
        header->phase = 1.0f;
    if (header->phase > 0.0f && header->phase < 768.0f) {
        king->glowLevel = PulseLevel(header->phase);
        // A growth of at least 1 a tick, so that a body with many hit points still ends its pulse.
        const f32 growth = 40.0f - actor.hp * 0.25f;
        // For example, hp 40 grows the phase by 30 a tick, so the pulse ends after about 26 ticks.
        header->phase += growth < 1.0f ? 1.0f : growth;
    } else if (header->phase >= 768.0f) {
        header->phase = 0.0f;
        king->glowLevel = 0.0f;
    }
    // The arm layer sits 5 layers above the body, capped at 15.
    const u32 overlayLayer = header->drawLayer + 5u > 15u ? 15u : header->drawLayer + 5u;
    // On the queued overlay pass, only the arm layer is drawn.
    if (currentDrawLayer != header->drawLayer && currentDrawLayer == overlayLayer) {
        DrawBodyOverlay(king);
        return;
    }
    DrawEnemySprite(&actor);
    blendMode = 2;
    blendLevel = LevelByte(king->glowLevel);
    DrawImageAt(CurrentImage(king->anim), header, header->x + actor.shakeX + (header->flipX ? 0.0f : 1.0f),
                header->y + actor.shakeY);
    RestDrawState();
    // Queues the arm layer when the current animation has one.
    if (ArmLayerOver(king->anim) && currentDrawLayer < overlayLayer)
        QueueObjectDraw(overlayLayer, &HaystackKing, king);
}

void DrawThrownBale(HaystackKingRecord* bale)
{
    ObjectHeader* header = bale->header;
    // The phase advances once per draw.
    header->phase += 1.0f;
    const f32 glow = PulseLevel(header->phase);
    const SpriteImage* image = CurrentImage(bale->anim);
    drawFlags = 0x2000;
    // Scale in 512ths, enlarged by the glow: scale 1 and glow 128 give (0.128 + 1) * 512 = 577.
    spriteScaleX = (i32)((glow / 1000.0f + header->scaleX) * 512.0f);
    spriteScaleY = (i32)((glow / 1000.0f + header->scaleY) * 512.0f);
    DrawImageAt(image, header, header->x, header->y);
    // A second, blended copy at the glow level.
    blendMode = 1;
    blendLevel = LevelByte(glow);
    DrawImageAt(image, header, header->x, header->y);
    RestDrawState();
}

} // namespace

void HaystackKingDraw(void* instance)
{
    HaystackKingRecord* king = (HaystackKingRecord*)instance;
    ObjectHeader* header = king->header;
    if (!haystackKingAnimSet.loaded)
        return;
    SetPalette();
    switch (header->spawnA) {
    case KingController:
        // The controller is drawn only when layer scroll is frozen or in debug view; its position
        // is saved and written back after the draw.
        if (layerScrollFrozen || debugView) {
            const f32 x = header->x, y = header->y;
            DrawAnimFrame(&king->anim, header);
            header->x = x;
            header->y = y;
        }
        return;
    case KingBody:
        DrawBody(king);
        return;
    case KingThrownBale:
        DrawThrownBale(king);
        return;
    default:
        // The falling bale and dust draw with a full flash value and the header's transform.
        header->flash = 255;
        SetSpriteTransform(header, 0);
        DrawEnemySprite(&king->actor);
        RestDrawState();
        return;
    }
}

void HaystackKingEditorPreview(void* cursor)
{
    // The marker animation must exist in the loaded set.
    if (!haystackKingAnimSet.loaded || haystackKingAnimSet.animCount <= KingMarkerAnim || !cursor)
        return;
    SetPalette();
    const ObjectHeader* header = HeaderOf(cursor);
    const Animation& marker = haystackKingAnimSet.animations[KingMarkerAnim];
    if (header && marker.frames && marker.frameCount && rendererSlots.DrawSprite)
        rendererSlots.DrawSprite(&marker.frames[0].image, scrollX, scrollY, TruncateToI32(header->x),
                                 TruncateToI32(header->y));
}

void HaystackKingEditorPlace(void* cursor)
{
    const ObjectHeader* header = HeaderOf(cursor);
    // Placing spawns a controller, whose Init spawns the body.
    SpawnObject(&HaystackKing, header->x, header->y, KingController, 0);
}
