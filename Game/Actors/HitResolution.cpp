// Hit resolution. Every box registered this frame sits on the Hazard type's callback list; each box
// in use runs that list in its late update, so every pair of boxes meets once from each side. The
// registered box A is the potential victim, the running box B the attacker.
#include "Game/Actors/HitResolution.h"

#include <cmath>

#include "Engine/Collision/Angles.h"
#include "Engine/Collision/BoxTests.h"
#include "Engine/Common/PortableMath.h"
#include "Engine/Common/Random.h"
#include "Engine/Common/Sound.h"
#include "Engine/Platform/GameThread.h"
#include "Game/Actors/ActorBlock.h"
#include "Game/Actors/AttackBoxes.h"
#include "Game/Actors/Effects.h"
#include "Game/Player/Player.h"
#include "Game/Whip/Whip.h"
#include "Game/World/BreakWall.h"
#include "Game/World/Corn.h"

namespace {

// Body animations of a sliding player, which corn lets through.
constexpr u16 slideRight = 41, slideLeft = 42;

// Hitlag given to a victim that a blow leaves with zero or fewer hit points; ApplyHitlagShake
// counts it down one per call.
constexpr i16 lethalHitlag = 38;
constexpr i16 cornHitlag = 2;
// Knockback of any blow from a hanging player, whatever the box's own value.
constexpr f32 hangingBounceKnockback = 8.0f;
// Knock angles in 256ths of a turn for a flying player's blow, chosen by the sign of its
// horizontal speed.
constexpr u8 airKnockRight = 0x18, airKnockLeft = 0x68;
constexpr f32 airKnockScale = 1.8f;
// Hitstun ticks per unit of knockback, truncated: knockback 5.4 gives 16.
constexpr f32 hitstunPerKnockback = 3.0f;
constexpr f64 degreesPerStep = 1.40625; // 360 / 256
constexpr f64 pi = 3.14159265358979323846;
// Score for a blow that leaves the victim with no hit points, unless the victim is a BreakWall.
constexpr u32 killScore = 25;

// A block with no header gives a null type, which matches no real type in the comparisons below.
ObjectType* TypeOf(const ActorBlock* actor)
{
    return actor->header ? actor->header->type : nullptr;
}

u32 IndexOf(const ActorBlock* actor)
{
    return actor->header ? actor->header->index : 0;
}

bool IsWhip(const ObjectType* type)
{
    return type == &Whip;
}

// The record of a player whose block is this one.
PlayerRecord* PlayerOf(ActorBlock* actor)
{
    // Each test guards the indexing below: another type, a missing table or an index past the pool
    // gives null.
    ObjectHeader* header = actor->header;
    if (!header || header->type != &Player || !playerInstances || header->index >= Player.poolSize)
        return nullptr;
    PlayerRecord* player = playerInstances[header->index];
    // The slot must hold a record whose own block is this one, so a block that merely carries a
    // player header yields null.
    return player && &player->actor == actor ? player : nullptr;
}

// The record of what touched an actor: the later steps and the actor's own type read it.
void Touch(ActorBlock* victim, ActorBlock* toucher)
{
    // Type and index are kept beside the pointer so the repeat test can compare the hitter without
    // following it.
    victim->lastHitter = toucher;
    victim->lastHitterType = TypeOf(toucher);
    victim->lastHitterIndex = IndexOf(toucher);
    victim->touched = 1;
}

void TouchWithKind(ActorBlock* victim, ActorBlock* toucher, u8 kind)
{
    Touch(victim, toucher);
    // A damaged properties file can name kinds past the four; they mark nothing.
    if (kind <= BoxTouch)
        victim->touchedKinds |= (u8)(1u << kind);
}

void BoxEdges(const AttackBox* box, i64 out[4])
{
    // Edges go in the order left, right, top, bottom, as both BoxInsideTest calls receive them.
    out[0] = box->left;
    out[1] = box->right;
    out[2] = box->top;
    out[3] = box->bottom;
}

} // namespace

// Maps a header back to its block, on the layout of an instance beginning with its header pointer
// followed by an ActorBlock. Null unless the pool slot holds this very header, the instance is
// large enough for that layout, and the block points back to the header.
ActorBlock* ActorOfHeader(ObjectHeader* header)
{
    if (!header || !header->type)
        return nullptr;
    ObjectType* type = header->type;
    if (!type->instanceTable || header->index >= type->poolSize || type->pool[header->index] != header)
        return nullptr;
    void* instance = type->instanceTable[header->index];
    if (!instance || type->instanceSize < sizeof(ObjectHeader*) + sizeof(ActorBlock))
        return nullptr;
    ActorBlock* actor = (ActorBlock*)((ObjectHeader**)instance + 1);
    return actor->header == header ? actor : nullptr;
}

// Decides one meeting of registered box A and running box B. Returns true when no blow lands (no
// overlap, excluded pairs, touches, clashes, an invulnerable player) and false when A takes the
// blow or the blow is refused as a repeat. Contact flags and solid contacts are written before the
// clash, same-type and kind filters, so overlapping boxes share them even when nothing is dealt.
bool ResolveAttackHit(void* registered, void* attacking)
{
    AttackBox* a = (AttackBox*)registered;
    AttackBox* b = (AttackBox*)attacking;
    // Free or ownerless slots on the list pass untouched.
    if (!a || !b || !a->inUse || !b->inUse || !a->owner || !b->owner)
        return true;
    ActorBlock* oA = a->owner;
    ActorBlock* oB = b->owner;
    ObjectHeader* hA = oA->header;
    ObjectHeader* hB = oB->header;
    if (!hA || !hB)
        return true;
    ObjectType* tA = hA->type;
    ObjectType* tB = hB->type;
    const u32 iB = hB->index;
    const bool victimIsCorn = tA == &Corn;

    if ((victimIsCorn && tB == &Corn) || oA->defeated || oB->defeated)
        return true;
    // Two boxes of the same instance.
    if (tA == tB && hA->index == iB)
        return true;
    // Either side's sameTypeNoHit spares both when their types match; the pair still gets contacts
    // and a touch record below, and only the damage is skipped.
    bool sameType = (oA->sameTypeNoHit || oB->sameTypeNoHit) && tA == tB;

    // Attached objects (a player and its whip) never meet.
    if (oA->parent == oB)
        return true;
    for (ActorBlock* child : oA->children)
        if (child && child == oB)
            return true;

    // Edges are inclusive: a right of 10 against a left of 10 still overlaps.
    if (!(a->right >= b->left && b->right >= a->left && a->bottom >= b->top && b->bottom >= a->top))
        return true;

    // The victim still carries this attack's hitId from an earlier blow by this same attacker
    // instance; a negative hitId never counts.
    bool repeat = oA->hitId >= 0 && oA->hitId == oB->hitId && oA->lastHitterType == tB && oA->lastHitterIndex == iB;

    // Corn ignores sliding players and touch boxes before any contact or touch is recorded.
    if (victimIsCorn) {
        const PlayerRecord* slider = tB == &Player ? PlayerOf(oB) : nullptr;
        if (slider && (slider->anim.animIndex == slideRight || slider->anim.animIndex == slideLeft))
            return true;
        if (b->kind == BoxTouch)
            return true;
    }

    // A clash on either side makes every whip blow a repeat; an attack box on the hurt box of a
    // clashing victim marks it hurt and leaves by the same-type exit with only a touch.
    if (oA->clash || oB->clash) {
        if (IsWhip(tB))
            repeat = true;
        if (b->kind == BoxAttack && a->kind == BoxHurt && oA->clash) {
            oA->hurt = 1;
            sameType = true;
            repeat = true;
        }
    }

    // Each owner keeps the flags of the box it met, written before any filter.
    oB->touchFlags = a->flags;
    oA->touchFlags = b->flags;
    // Between two solid boxes, where test 2 passes B stands on A, losing downward speed and
    // gaining floor and ground contact; where test 3 passes B has A overhead.
    if ((a->flags & BoxSolid) && (b->flags & BoxSolid)) {
        i64 boxA[4], boxB[4];
        BoxEdges(a, boxA);
        BoxEdges(b, boxB);
        if (BoxInsideTest(boxB, boxA, 2)) {
            if (hB->vy > 0.0f)
                hB->vy = 0.0f;
            oB->floorContact = 1;
            hB->contacts[3] = 1;
            hB->groundContact = 1;
        }
        if (BoxInsideTest(boxB, boxA, 3)) {
            oB->ceilingContact = 1;
            hB->contacts[2] = 1;
        }
    }

    if ((a->flags & BoxClash) && (b->flags & BoxClash)) {
        Touch(oA, oB);
        return true;
    }
    if (sameType) {
        Touch(oA, oB);
        return true;
    }
    // Damage flows only from an attack box, fresh or not, onto a hurt box; every other pairing is
    // a touch of the attacker's kind.
    if (a->kind != BoxHurt || (b->kind != BoxAttack && b->kind != BoxAttackFresh)) {
        TouchWithKind(oA, oB, b->kind);
        return true;
    }
    if ((a->flags & BoxWhipProof) && IsWhip(tB))
        return true;
    if (repeat)
        return false;
    // Each attackSerial is taken once: stored on the first blow, so a second box of the same
    // attack is refused.
    if (b->flags & BoxOncePerAttack) {
        if (oA->lastSerialTaken == oB->attackSerial)
            return false;
        oA->lastSerialTaken = oB->attackSerial;
    }
    // An attacker box flagged BoxMatchFlag hurts only victims whose box carries it too.
    if ((b->flags & BoxMatchFlag) && !(a->flags & BoxMatchFlag)) {
        Touch(oA, oB);
        return true;
    }

    // The hit. Sparks midway between the two owners, one layer above the boxes.
    ObjectHeader* spark = nullptr;
    if (!victimIsCorn) {
        // Midpoint of the two box headers: x values 100 and 140 give 120, at the attacker's
        // height.
        const f32 x = a->header->x - (a->header->x - b->header->x) * 0.5f;
        lastSpawnedInstance = nullptr;
        SpawnObject(&Explosion, x, b->header->y, (u8)(ExplosionBurst + (GameRand() >> 14)), 0);
        if (lastSpawnedInstance) {
            spark = HeaderOf(lastSpawnedInstance);
            spark->drawLayer = (u8)(a->header->drawLayer + 1);
        }
    }

    oA->hurt = 1;
    oA->hp -= b->damage;
    // Copying the attacker's hitId makes later overlaps of this attack repeats.
    oA->hitId = oB->hitId;
    TouchWithKind(oA, oB, b->kind);

    // A player's hit from the rope or from a flight changes the blow (and so every later exchange of
    // this box in the frame) and may bounce the player off.
    if (PlayerRecord* attacker = tB == &Player ? PlayerOf(oB) : nullptr) {
        ObjectHeader* p = attacker->header;
        // Writing b makes the rest of this box's exchanges this frame use knockback 8 and the
        // angle of the player's velocity.
        if (attacker->state == PlayerStateHanging) {
            b->knockback = hangingBounceKnockback;
            b->angle = VectorToAngle(p->vx, p->vy);
            PlayerBounceOff(attacker);
        } else if (attacker->state == PlayerStateAir && p->vx != 0.0f) {
            if (oA->flags[FlagKnockable]) {
                b->angle = p->vx > 0.0f ? airKnockRight : airKnockLeft;
                b->knockback = std::trunc(std::fabs(p->vx)) * airKnockScale;
            } else {
                PlayerBounceOff(attacker);
            }
        }
    }

    oA->knockback = b->knockback;
    // Both sides freeze for the box's hitlag; a whip blow on a whipNoHitlag victim freezes only
    // the whip's owner, and a player hitting corn gives both the corn hitlag.
    oB->hitlag = oA->hitlag = b->hitlag;
    if (IsWhip(tB) && oA->whipNoHitlag)
        oA->hitlag = 0;
    if (victimIsCorn && tB == &Player) {
        oA->hitlag = oB->hitlag = cornHitlag;
        oA->hurt = 1;
    }
    oA->hitstun = (i16)std::trunc(oA->knockback * hitstunPerKnockback);

    // Angle steps become radians (64 steps is 90 degrees, cosine 0, sine 1) and speed loses half
    // of HurtDrag: knockback 8 with drag 2 gives vx 0, vy 7. Ground contacts are cleared for the
    // launch.
    if (oA->flags[FlagKnockable] && !IsWhip(tB)) {
        hA->groundContact = 0;
        hA->lastGroundContact = 0;
        const f64 theta = (f64)b->angle * degreesPerStep * pi / 180.0;
        const f64 s = (f64)oA->knockback - (f64)oA->values[HurtDrag] * 0.5;
        f64 sine, cosine;
        PortableSinCos(theta, &sine, &cosine); // the same knockback in every build
        hA->vx = (f32)(cosine * s);
        hA->vy = (f32)(sine * s);
        // The victim faces back toward the attacker.
        if (hA->vx > 0.0f)
            hA->flipX = 1;
        else if (hA->vx < 0.0f)
            hA->flipX = 0;
    }
    // Runs only when no launch ran, since the launch clears groundContact; the victim turns
    // opposite to the attacker's flip.
    if (oA->flags[FlagFaceAttacker] && hA->groundContact)
        hA->flipX = hB->flipX ? 0 : 1;
    // Starts only when the properties name a hurt animation (0 or more) and a set is bound.
    if (oA->anims[HurtAnim] >= 0 && oA->hurt && oA->anim && oA->anim->set)
        StartAnim(oA->anim, (u16)oA->anims[HurtAnim]);

    if (PlayerRecord* victim = tA == &Player ? PlayerOf(oA) : nullptr) {
        // Ends here with hitlag cancelled on both sides and the spark removed; sound, score and
        // PlayerTakeHit are skipped.
        if (victim->invulnerable) {
            oA->hitlag = 0;
            oB->hitlag = 0;
            oA->hurt = 1;
            if (spark)
                DespawnObject(spark);
            return true;
        }
        // The player's health is its own count; the block's hit points only keep it in play.
        oA->hp = 255.0f;
        // Facing goes to the player record, opposite to the attacker's flip, while the block's
        // flip is cleared.
        hA->flipX = 0;
        victim->facing = hB->flipX ? 0 : 1;
        PlayerTakeHit(victim, hB);
    }

    // Pitch rises with knockback: knockback 8 gives 44100 + 800 - 100 plus GameRand()/16.
    QueueSoundAt((u16)enemyHitSound, b->knockback * 100.0f + 44100.0f + (f32)(GameRand() / 16) - 100.0f);
    if (oA->hurtSound >= 0) {
        QueueSoundAt((u16)oA->hurtSound, (f32)(GameRand() / 2 + 36100));
        if (IsWhip(tB) && oA->whipNoHitlag)
            StopSound((u16)oA->hurtSound);
    }

    if (PlayerRecord* scorer = tB == &Player ? PlayerOf(oB) : nullptr) {
        if (PlayerProgress* progress = scorer->progress) {
            // A surviving victim scores (damage / 4 + 1) * 5, capped at the largest u32: damage 4
            // adds 10.
            if (oA->hp > 0.0f) {
                if (!(a->flags & BoxWhipProof)) {
                    const f64 score = (f64)progress->score + ((f64)b->damage * 0.25 + 1.0) * 5.0;
                    progress->score = score >= 4294967295.0 ? 0xFFFFFFFFu : (u32)score;
                }
            } else if (tA != &BreakWall) {
                progress->score += killScore;
            }
        }
    }

    if (oA->hp <= 0.0f) {
        // Replaces the hitlag set above and runs the first shake step at once, so the counter
        // starts at 37.
        oA->hitlag = lethalHitlag;
        ApplyHitlagShake(oA);
    }
    return false;
}

// Runs one hitlag tick and returns the stepped flag if the actor may move during hitlag, else 0;
// with no hitlag left it only counts hitstun down and clears the shake.
u8 ApplyHitlagShake(ActorBlock* actor)
{
    if (actor->hitlag < 1) {
        if (actor->hitstun > 0)
            --actor->hitstun;
        actor->shakeX = 0.0f;
        actor->shakeY = 0.0f;
        return 0;
    }

    --actor->hitlag;
    // Grounded actors shake sideways, airborne ones vertically, chosen afresh each tick.
    actor->shakeOnX = actor->header && actor->header->groundContact ? 1 : 0;
    const i32 h = actor->hitlag;
    const i32 r = GameRand() >> 14;
    i32 offset = 0;
    // The swing is the remaining hitlag with a random sign, zero every third tick: hitlag 5
    // becomes 4, 4 % 3 is 1, so the offset is 4 or -4.
    switch (h % 3) {
    case 1:
        offset = r ? h : -h;
        break;
    case 2:
        offset = r ? -h : h;
        break;
    default:
        break;
    }

    // A little jitter round the swing, which the limit is centred on.
    const i32 jitter = actor->shakeJitter;
    // Jitter 2 gives divisor 6554, so for GameRand values up to 32767, j runs from -2 to 2.
    i32 divisor = 32767 / (2 * jitter + 1) + 1;
    if (divisor == 0)
        divisor = 1;
    const i32 j = GameRand() / divisor - jitter;
    const i32 limit = actor->shakeLimit;
    if (offset < j - limit)
        offset = j - limit;
    if (offset > j + limit)
        offset = j + limit;
    // The attacker only trembles.
    if (!actor->hurt) {
        if (offset < -1)
            offset = -1;
        if (offset > 1)
            offset = 1;
    }
    if (actor->shakeOnX) {
        actor->shakeX = (f32)offset;
        actor->shakeY = 0.0f;
    } else {
        actor->shakeX = 0.0f;
        actor->shakeY = (f32)offset;
    }

    // Without moveDuringHitlag the frozen actor's step is cancelled.
    if (!actor->moveDuringHitlag) {
        actor->stepped = 0;
        return 0;
    }
    return actor->stepped;
}
