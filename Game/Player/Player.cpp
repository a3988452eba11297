// The player: the type's Load and Unload, Init and Reset, the per-tick update around the state
// function (animation, the throw release, bones into health), the late update that registers its
// boxes, and the camera that follows it. The state functions live in PlayerStates.cpp, the drawing
// in PlayerDraw.cpp.
#include "Game/Player/Player.h"

#include <cmath>

#include "Engine/Collision/AngleTables.h"
#include "Engine/Common/Camera.h"
#include "Engine/Common/Debug.h"
#include "Engine/Common/DevMenu.h"
#include "Engine/Common/Layout.h"
#include "Engine/Common/Placement.h"
#include "Engine/Common/Sound.h"
#include "Engine/Common/StageSwitch.h"
#include "Engine/Platform/Config.h"
#include "Engine/Platform/Controls.h"
#include "Engine/Platform/GameThread.h"
#include "Engine/Render/VideoMode.h"
#include "Game/Actors/AttackBoxes.h"
#include "Game/Actors/Effects.h"
#include "Game/Actors/HitResolution.h"
#include "Game/Actors/StageSettings.h"
#include "Game/Display/Hud.h"
#include "Game/Player/PlayerAnimations.h"
#include "Game/Player/PlayerMotion.h"
#include "Game/Whip/Whip.h"
#include "Game/World/Bonus.h"

// Runs the player object. Each tick the current state function runs, then the whip, then the body
// or overlay animation, the exchange of collected bones for health or lives, and the running dust.
// The late update clears the hit marks of the tick and registers attack boxes mirrored by the
// facing. FollowPlayerCamera, installed on camera 0 at Init, moves that camera after the player.
// playerProgress keeps lives and checkpoints across spawns: PlayerLoad clears the checkpoints
// before the placed players spawn, and Init reads them. FirstPlayer gives other objects the first
// live pool slot.
ObjectType Player;
PlayerRecord** playerInstances;
AnimSet playerAnimSet;
ActorProperties playerProperties;
u32 jumpSound, jump2Sound, landSound, deathSound, healthSound, lifeSound;

namespace {

// Tuning set at Init; the running limit is the movement states' (PlayerMotion.h).
constexpr f32 baseAccel = 0.15625f;
constexpr f32 baseFriction = 0.140625f;
constexpr f32 baseJumpSpeed = 5.59375f;
constexpr f32 baseGravity = 0.28125f;

constexpr u8 startingHealth = 5;
// A point of health costs the current health times 48 bones, so at 3 health the next point costs
// 144.
constexpr f32 bonesPerHealth = 48.0f;

using namespace PlayerAnim;

// Camera look up and down.
constexpr u8 lookPress = 30;
// The look offset moves 2 px a tick, reaching -98 up in 49 ticks and 82 down in 41.
constexpr f32 lookStep = 2.0f;
constexpr f32 lookUpLimit = -98.0f;
constexpr f32 lookDownLimit = 82.0f;

// Spawns an instance of a type that may not be loaded; the instance, or null.
void* SpawnIfPossible(ObjectType* type, f32 x, f32 y, u8 spawnA, u8 spawnB)
{
    // Cleared first, so a spawn that places nothing returns null rather than an earlier object.
    lastSpawnedInstance = nullptr;
    SpawnObject(type, x, y, spawnA, spawnB);
    return lastSpawnedInstance;
}

ActorBlock* WhipActor(PlayerRecord* player)
{
    return player->whip ? &player->whip->actor : nullptr;
}

} // namespace

// 0 when there is no whip; the setter below then does nothing.
u32 PlayerWhipState(const PlayerRecord* player)
{
    return player->whip ? player->whip->state : 0;
}

void SetPlayerWhipState(PlayerRecord* player, u32 state)
{
    if (player->whip)
        player->whip->state = state;
}

// ---- Load and Unload ----

void PlayerLoad(const char* placementPath)
{
    LoadAnim("Data/Sprites/Players/Player.man", &playerAnimSet);
    LoadEnemyProperties(&Player, &playerProperties, "Data/Sprites/Players/Player.vep");
    jumpSound = LoadSound("Data/SFX/Global/Jump.wav");
    jump2Sound = LoadSound("Data/SFX/Global/Jump2.wav");
    landSound = LoadSound("Data/SFX/Global/Land.wav");
    deathSound = LoadSound("Data/SFX/Global/Death.wav");
    healthSound = LoadSound("Data/SFX/Global/Health.wav");
    lifeSound = LoadSound("Data/SFX/Global/Life.wav");

    Player.growthStep = 32;
    Player.updatePass = 1;
    Player.drawLayer = 9;
    Player.cullMarginX = -1;
    Player.cullMarginY = -1;
    RegisterObjectType(placementPath, &Player, (void***)&playerInstances, sizeof(PlayerRecord), PlayerUpdate,
                       PlayerLateUpdate, PlayerDraw, nullptr, nullptr, PlayerReset, PlayerInit, nullptr, PlayerLoad,
                       PlayerUnload);
    if (Player.loadCount < 2)
        SetObjectTypeName(&Player, "Player");
    // The dev menu's editor toggle points at the player editor while the type is loaded; Unload
    // clears it once loadCount reaches 0.
    devMenuEditorToggle = TogglePlayerEditor;

    // A stage entered anew forgets the checkpoints of the last one; a restart keeps them. This comes
    // before the placed players spawn, since their Init reads the checkpoint.
    if (currentStage != previousStage)
        for (PlayerProgress& progress : playerProgress)
            progress.checkpoint = 255;

    // A null path registers the type with no placed players.
    if (placementPath)
        LoadObjectPlacements(&Player, placementPath);
}

void PlayerUnload()
{
    FreeAnim(&playerAnimSet);
    FormatDebugText("Value: %d", playerProperties.useCount);
    FreeEnemyProperties(&playerProperties);
    FreeSound(jumpSound);
    FreeSound(jump2Sound);
    FreeSound(landSound);
    FreeSound(deathSound);
    FreeSound(healthSound);
    FreeSound(lifeSound);
    FreeObjectType(&Player);
    if (Player.loadCount == 0)
        devMenuEditorToggle = nullptr;
}

// ---- Init and Reset ----

void PlayerInit(void* instance)
{
    PlayerRecord* player = (PlayerRecord*)instance;
    ObjectHeader* header = player->header;
    // A reused slot still holds the last player's values; every field not set below starts at 0.
    *player = PlayerRecord{};
    // The reset zeroed the record's own header pointer, so it is put back before anything reads
    // it.
    player->header = header;

    InitEnemy(&player->actor, header, &player->anim);
    ApplyEnemyProperties(&playerProperties, &player->actor);
    // The placed position is taken before a checkpoint moves the header, so spawnX and spawnY stay
    // the placement.
    player->actor.spawnX = header->x;
    player->actor.spawnY = header->y;

    // The whip: attached only when it really spawned, so a type not loaded leaves the slots alone.
    if (void* whip = SpawnIfPossible(&Whip, header->x, header->y, 0, 0)) {
        player->whip = (WhipRecord*)whip;
        AttachActor(&player->actor, &player->whip->actor);
    }

    // Copied from the globals at spawn, so a later change reaches only a player spawned
    // afterwards.
    player->grappleStyle = grappleStyle;
    player->lineAdjustmentSplit = lineAdjustmentSplit;
    player->lineInOutReversed = lineInOutReversed;
    player->lineInOutDelay = lineInOutDelay;
    player->tappleDelay = tappleDelay;
    player->advancedSettings = advancedSettings;
    // Every player takes progress slot 0 and control index 0.
    player->progress = &playerProgress[0];
    player->editorType = 0;
    player->actor.anims[HurtAnim] = -1;
    player->player = 0;
    player->maxRun = playerRunLimit;
    player->accel = baseAccel;
    player->friction = baseFriction;
    player->jumpSpeed = baseJumpSpeed;
    player->gravity = baseGravity;
    player->editing = 0;
    header->plane = 0;
    header->flash = 0;
    player->health = startingHealth;
    // Only the left camera bound stops the player.
    header->edgeFlags[0] = 0;
    header->edgeFlags[1] = 0;
    header->edgeFlags[2] = 1;
    header->edgeFlags[3] = 0;

    // Runs before the checkpoint move: it sets the collision layer, the state and animation 0.
    PlayerReset(player);

    // 255 means no checkpoint reached yet, as set by PlayerLoad on a new stage, so the player
    // stays at its placement.
    if (player->progress->checkpoint != 255) {
        header->x = player->progress->checkpointX;
        header->y = player->progress->checkpointY;
    }

    Camera& camera = cameras[0];
    camera.followed = header;
    camera.follow = FollowPlayerCamera;
    // Puts the player at half the screen width minus 4 and half the height minus 16, the same
    // height FollowPlayerCamera keeps on the ground; on a 320 by 240 screen that is 156, 104.
    camera.x = header->x - (f32)(screenWidth / 2) + 4.0f;
    camera.y = header->y - (f32)(screenHeight / 2) + 16.0f;
}

void PlayerReset(void* instance)
{
    PlayerRecord* player = (PlayerRecord*)instance;
    ObjectHeader* header = player->header;
    PutOnStageCollisionLayer(header);
    // Only a layer the layout has is looked up; otherwise the header keeps its earlier tile
    // pointers. Without per-layer sheets the current tile sheet is used.
    if (currentLayout && currentLayout->layers && header->collisionLayer < currentLayout->layerCount) {
        TileLayer* layer = &currentLayout->layers[header->collisionLayer];
        TileSheet* sheet = currentLayout->tileSheets ? LayerTileSheet(currentLayout, layer) : currentTileSheet;
        header->collisionTileLayer = layer;
        header->collisionTiles = sheet ? sheet->tiles : nullptr;
    }
    player->stageValue = playerStageSetting;
    player->state = PlayerStateNormal;
    player->anim.set = &playerAnimSet;
    StartAnim(&player->anim, 0);
    // Overlay index 0 means no overlay is playing, which is how Update chooses between the two
    // players.
    player->overlay.animIndex = 0;
}

// ---- Update ----

void PlayerUpdate(void* instance)
{
    PlayerRecord* player = (PlayerRecord*)instance;
    ObjectHeader* header = player->header;
    if (!header)
        return;
    // Kept because the state function may replace player->state.
    const PlayerState ran = player->state;
    // A stage that takes the player's control away (the Graveyard's exit) clears the state.
    if (player->state)
        player->state(player);

    // The hanging state runs the whip itself: once a tick either way.
    if (ran != PlayerStateHanging && player->actor.hitlag == 0 && player->whip)
        UpdateWhip(player);

    // While editing or during hitlag, both animations freeze.
    if (!player->editing && player->actor.hitlag == 0) {
        UpdateAnimPlayer(&player->anim);
        // The actor reads its frames from whichever player is active, the body's or the overlay's.
        if (player->overlay.animIndex == 0) {
            player->actor.anim = &player->anim;
            // An air swing ends in the fall.
            if (player->attackState && player->anim.finished) {
                player->attackState = 0;
                // facing 1 picks the left fall, 0 the right.
                SetAnim(&player->anim, &playerAnimSet, player->facing ? fallLeft : fallRight, 0, 0);
            }
        } else {
            player->actor.anim = &player->overlay;
            UpdateAnimPlayer(&player->overlay);
            if (!player->attackState) {
                // A throw: the whip leaves the hand at the release frame.
                if (player->overlay.frameIndex == throwReleaseFrame) {
                    if (whipFireSound)
                        QueueSound((u16)whipFireSound);
                    // whipExtension 1 keeps LateUpdate from dropping whip state 3 back to 0.
                    player->whipExtension = 1;
                    SetPlayerWhipState(player, 0);
                } else if (player->overlay.finished) {
                    player->overlay.animIndex = 0;
                }
            } else if (player->overlay.finished) {
                player->overlay.animIndex = 0;
                player->attackState = 0;
            }
        }
    }

    // Bones into health, or into a life once health is full.
    const f32 price = (f32)player->health * bonesPerHealth;
    // At most one point is bought each tick, and leftover bones pay for later ones: at health 2
    // with 100 bones, 96 are paid, 4 remain and health becomes 3.
    if (player->collected >= price) {
        player->collected -= price;
        u8 forHealth = 0;
        // Health 5 is full, so from there the bones buy a life instead; lives stop at 255.
        if (player->health > 4) {
            if (player->progress && player->progress->lives < 255)
                ++player->progress->lives;
            HUDLifeFlash(header->index);
            QueueSound((u16)lifeSound);
        } else {
            ++player->health;
            player->healthFlash = 1;
            header->flash = 0; // the glow starts from here
            QueueSound((u16)healthSound);
            forHealth = 1;
        }
        // Tells the bonus in its spawn bytes whether health (1) or a life (0) was bought, and for
        // which pool slot.
        SpawnIfPossible(&Bonus, header->x, header->y, forHealth, (u8)header->index);
    }

    // Running dust, once a cycle of the run.
    const u16 shown = player->anim.animIndex;
    // Spawns on the tick the run animation wraps to frame 0 from another frame, and only on the
    // ground.
    if (shown >= firstDust && shown <= lastDust && header->groundContact && player->anim.frameIndex == 0 &&
        player->anim.prevFrameIndex != 0) {
        // The offset turns with the ground angle in 256 steps: on flat ground (0) only the
        // downward term is left, and on a wall the sideways term takes over.
        const i32 t = (i32)header->angle & 255;
        const f32 x = header->x - (f32)cosTable[(t - 64) & 255] * 12.0f / 327.68f;
        const f32 y = header->y + (f32)cosTable[t] * 16.0f / 327.68f;
        if (void* dust = SpawnIfPossible(&FX, x, y, 0, 0)) {
            ObjectHeader* dustHeader = HeaderOf(dust);
            dustHeader->drawLayer = header->drawLayer;
            dustHeader->rotation = header->angle;
            // Faces the way of travel and drifts at a quarter of the ground speed.
            dustHeader->flipX = header->groundSpeed < 0.0f ? 1 : 0;
            dustHeader->groundSpeed = header->groundSpeed * 0.25f;
            // Unless prevFrameIndex is 0xFFFF, the speed decides: under 8 the dust is removed,
            // under 12 it becomes the small dust, and from 12 on it stays full.
            if (player->anim.prevFrameIndex != 0xFFFF) {
                const f32 speed = std::fabs(header->groundSpeed);
                AnimPlayer* cursor = &((EffectRecord*)dust)->anim;
                if (speed < 8.0f)
                    DespawnObject(dustHeader);
                else if (speed < 12.0f && cursor->playing && cursor->set)
                    SetAnim(cursor, cursor->set, fxSmallDustAnim, 0, 0);
            }
        }
    }
}

void PlayerLateUpdate(void* instance)
{
    PlayerRecord* player = (PlayerRecord*)instance;
    ObjectHeader* header = player->header;
    // Outside hitlag, the hurt flags and hit ids of the player and the whip are reset every tick;
    // during hitlag they are kept and the actor shakes.
    if (player->actor.hitlag < 1) {
        player->actor.hurt = 0;
        player->actor.hitId = -1;
        if (ActorBlock* whipActor = WhipActor(player)) {
            whipActor->hurt = 0;
            whipActor->hitId = -1;
        }
        // A whip in state 3 drops to 0 unless whipExtension is at least 1.
        if (player->whipExtension < 1 && PlayerWhipState(player) == 3)
            SetPlayerWhipState(player, 0);
    } else {
        ApplyHitlagShake(&player->actor);
    }

    // In the editor no boxes are registered.
    if (player->editing)
        return;
    // The boxes mirror with the facing; the header itself never flips.
    header->flipX = player->facing;
    RegisterAttackBoxes(&player->actor);
    header->flipX = 0;
}

// ---- Camera ----

void FollowPlayerCamera(ObjectHeader* followed)
{
    // Quits while paused, when the type is unloaded, or when the header is not in the pool.
    if (pauseMenuOpen || Player.loadCount == 0 || !followed || !playerInstances || followed->index >= Player.poolSize)
        return;
    PlayerRecord* player = playerInstances[followed->index];
    if (!player)
        return;
    // Masked by playerCount - 1, so with 2 players index 3 reads controls 1.
    const PlayerControls& controls = playerControls[player->player & (playerCount - 1)];
    const u32 held = controls.heldMask;
    const u32 pressed = controls.pressedMask;
    const i32 width = screenWidth, height = screenHeight;
    const CameraLimits& limits = cameraLimits[0];
    Camera& camera = cameras[0];

    // The shake is worked out anew on every call and added after the follow.
    player->cameraShakeX = 0.0f;
    player->cameraShakeY = 0.0f;

    // Looking up or down takes a second press while the first still counts down.
    if (followed->groundContact) {
        // Standing still, a press of Up or Down adds 30 while the counter is under 30. A second
        // press before it runs out pushes it past 30, and holding the button then moves the
        // offset; pressing both at once adds 60.
        if (!(held & (ButtonLeft | ButtonRight)) && player->lookCounter < lookPress) {
            if (pressed & ButtonUp)
                player->lookCounter += lookPress;
            if (pressed & ButtonDown)
                player->lookCounter += lookPress;
        }
        if (player->lookCounter > lookPress) {
            if ((held & ButtonUp) && player->lookOffset > lookUpLimit)
                player->lookOffset -= lookStep;
            if ((held & ButtonDown) && player->lookOffset < lookDownLimit)
                player->lookOffset += lookStep;
        }
        // With neither button held, the counter runs out first, then the offset eases back to 0 by
        // 2 px a tick without overshooting.
        if (!(held & (ButtonUp | ButtonDown))) {
            if (player->lookCounter) {
                --player->lookCounter;
            } else if (player->lookOffset > 0.0f) {
                player->lookOffset = player->lookOffset > lookStep ? player->lookOffset - lookStep : 0.0f;
            } else if (player->lookOffset < 0.0f) {
                player->lookOffset = player->lookOffset < -lookStep ? player->lookOffset + lookStep : 0.0f;
            }
        }
    } else if (player->lookCounter > 1) {
        // In the air the counter still runs down but stops at 1.
        --player->lookCounter;
    }

    // Horizontal: a dead zone of 8 pixels either side of the middle.
    const i32 d = (i32)(followed->x - camera.x);
    if (d > width / 2 + 8) {
        i32 move = d - (width / 2 + 8);
        camera.x += (f32)(move > 16 ? 16 : move);
        if (camera.x > (f32)limits.rightBound)
            camera.x = (f32)limits.rightBound;
    } else if (d < width / 2 - 8) {
        i32 move = (width / 2 - 8) - d;
        camera.x -= (f32)(move > 16 ? 16 : move);
        if (camera.x < (f32)limits.leftBound)
            camera.x = (f32)limits.leftBound;
    }

    // Vertical: tight on the ground, a band of 32 pixels either way in the air.
    const i32 e = (i32)(followed->y - camera.y + player->lookOffset);
    const i32 target = height / 2 - 16;
    if (followed->groundContact) {
        // On the ground the camera closes on the target height by up to 6 px a tick, or 16 at a
        // ground speed of 8 or more.
        const i32 limit = std::fabs(followed->groundSpeed) >= 8.0f ? 16 : 6;
        i32 move = e - target;
        if (move > limit)
            move = limit;
        if (move < -limit)
            move = -limit;
        camera.y += (f32)move;
    } else if (e < target - 32) {
        const i32 move = e - (target - 32);
        camera.y += (f32)(move < -16 ? -16 : move);
    } else if (e > target + 32) {
        const i32 move = e - (target + 32);
        camera.y += (f32)(move > 16 ? 16 : move);
    }

    // Alternates sign by parity and shrinks with the timer: 4, -3, 2, -1. With shakeQuiet set the
    // timer runs down without moving the camera.
    if (player->shakeTimer > 0) {
        if (!player->shakeQuiet)
            player->cameraShakeY = (f32)((player->shakeTimer & 1) ? -player->shakeTimer : player->shakeTimer);
        --player->shakeTimer;
    }

    camera.x += player->cameraShakeX;
    camera.y += player->cameraShakeY;
    // The last clamps keep the view inside the limits, but the bottom one lets a positive shake
    // reach past the bottom bound.
    if (camera.x > (f32)(limits.rightBound - width))
        camera.x = (f32)(limits.rightBound - width);
    if (camera.x < (f32)limits.leftBound)
        camera.x = (f32)limits.leftBound;
    if (camera.y < (f32)limits.topBound)
        camera.y = (f32)limits.topBound;
    if (camera.y > (f32)(limits.bottomBound - height) + player->cameraShakeY)
        camera.y = (f32)(limits.bottomBound - height) + player->cameraShakeY;
}

// The first pool slot that is alive and not free, or null when the type is not registered or has
// no pool.
PlayerRecord* FirstPlayer()
{
    if (!Player.registered || !Player.pool || !playerInstances)
        return nullptr;
    for (u32 i = 0; i < Player.poolSize; ++i)
        if (Player.pool[i]->alive && !Player.pool[i]->free)
            return playerInstances[i];
    return nullptr;
}
