// Froacker's variants and YardSlayer on the data kit's sets: the variants from a placement file,
// Chuck's throw surviving a hit, Larry's chase running out, YardSlayer's default range and roam,
// its return behind the whip's owner (and never behind a corn stalk), and a hit on each.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Engine/Collision/AngleTables.h"
#include "Engine/Common/Camera.h"
#include "Engine/Common/ObjectUpdate.h"
#include "Engine/Common/Placement.h"
#include "Engine/Common/Sound.h"
#include "Engine/Platform/Controls.h"
#include "Engine/Platform/GameThread.h"
#include "Game/Actors/AttackBoxes.h"
#include "Game/Actors/Effects.h"
#include "Game/Actors/HitResolution.h"
#include "Game/Actors/StageSettings.h"
#include "Game/Enemies/Froacker.h"
#include "Game/Enemies/Projectile.h"
#include "Game/Enemies/YardSlayer.h"
#include "Game/Player/Player.h"
#include "Game/World/Corn.h"
#include "tests/unit/EnemyWorld.h"
#include "tools/datakit/ActorData.h"
#include "tools/datakit/EnemyArt.h"
#include "tools/datakit/GimmickArtC.h"
#include "tools/datakit/PlacementWriter.h"
#include "tools/datakit/PlayerArt.h"
#include "tools/datakit/RosterArtB.h"

namespace {

// Fixture that layers the roster, enemy and hazard data files on EnemyWorld and resets every
// Froacker, YardSlayer and projectile type between tests, with helpers that stand in for the frame
// loop and for hit resolution.
class FroackerYardSlayerTest : public EnemyWorld {
protected:
    FroackerYardSlayerTest() : EnemyWorld("palvic-froacker-") {}

    // The data kit writes its files into the working directory before HazardLoad runs; an ASSERT
    // failure returns from SetUp at once, so a test never loads types from a half-written set.
    void SetUp() override
    {
        EnemyWorld::SetUp();
        ASSERT_TRUE(datakit::WriteRosterDataB("."));
        ASSERT_TRUE(datakit::WriteEnemyData("."));
        ASSERT_TRUE(datakit::WriteHazardData("."));
        HazardLoad(nullptr);
    }

    // Each properties block is freed before it is overwritten with an empty one; in the other
    // order FreeEnemyProperties would only ever see empty blocks.
    void ForgetTypes() override
    {
        for (ActorProperties* properties : {&froackerPurpleProperties, &froackerRedProperties, &froackerBlueProperties,
                                            &froackerYellowProperties, &yardSlayerProperties, &projectileProperties})
            FreeEnemyProperties(properties);
        froackerPurpleProperties = froackerRedProperties = froackerBlueProperties = froackerYellowProperties =
            ActorProperties{};
        yardSlayerProperties = projectileProperties = ActorProperties{};
        froackerAnimSet = yardSlayerAnimSet = projectileAnimSet = AnimSet{};
        // The editor variant goes back to 0 because EditorPlacesTheVariantThePreviewShows counts
        // its presses from that start and expects to reach 2.
        froackerEditorVariant = 0;
    }

    // One tick as the frame runs it, standing on the ground when asked (there is no layout here).
    template <class Record>
    static void Tick(Record* record, void (*Update)(void*), void (*LateUpdate)(void*), bool grounded)
    {
        // Attack boxes are cleared first, so each tick sees only the boxes made during it.
        ClearAttackBoxes();
        if (grounded) {
            // With no layout to collide with, ground contact is forced for both this tick and the
            // last one, so the actor reads as standing rather than landing.
            record->header->groundContact = 1;
            record->header->lastGroundContact = 1;
        }
        Update(record);
        // LateUpdate runs only while the actor is still alive after Update.
        if (record->header->alive)
            LateUpdate(record);
        if (grounded) {
            // Pinning y at 100, the height SpawnFroacker uses, and zeroing vy undo the fall a
            // missing floor would allow; ungrounded ticks skip this so a hop's upward vy stays
            // visible.
            record->header->vy = 0.0f;
            record->header->y = 100.0f;
        }
    }

    // What a landed hit leaves on the victim.
    static void Hit(ActorBlock& victim, ActorBlock* hitter, ObjectType* hitterType, i16 hitlag)
    {
        victim.touched = 1;
        victim.hurt = 1;
        victim.lastHitter = hitter;
        victim.lastHitterType = hitterType;
        // The index falls back to 0 when there is no hitter or it has no header, as when
        // AHitTakesAPointFromEachVariant passes nullptr.
        victim.lastHitterIndex = hitter && hitter->header ? hitter->header->index : 0;
        victim.hitlag = hitlag;
    }

    // The variant is passed to Spawn and also written to type before FroackerInit, so the init
    // picks the variant's state and properties; a failed spawn returns null and callers assert on
    // it.
    FroackerRecord* SpawnFroacker(i8 variant, f32 x = 200.0f)
    {
        FroackerRecord* froacker = (FroackerRecord*)Spawn(&Froacker, x, 100.0f, (u8)variant);
        if (froacker) {
            froacker->type = variant;
            froacker->faceRight = 1;
            FroackerInit(froacker);
        }
        return froacker;
    }
};

// ---- Froacker ----

TEST_F(FroackerYardSlayerTest, FroackerPlacementsPickVariantPaletteAndProperties)
{
    std::vector<datakit::PlacedObject> objects;
    // Types 0, 1, 2 and 9 land at x = 100 + type * 50, so 100, 150, 200 and 550; only type 1 has
    // faceRight set.
    for (u8 type : {0, 1, 2, 9}) {
        datakit::PlacedObject object;
        ASSERT_TRUE(datakit::ToDecimalFloat(100.0 + type * 50, 1, &object.x));
        ASSERT_TRUE(datakit::ToDecimalFloat(80.0, 1, &object.y));
        datakit::PutPlacementKey(object.keys, froackerTypeKeyKind, type);
        datakit::PutPlacementKey(object.keys, froackerFaceRightKeyKind, type == 1);
        objects.push_back(object);
    }
    ASSERT_TRUE(datakit::WritePlacementFile("Froacker.bin", objects));
    FroackerLoad("Froacker.bin");
    ASSERT_TRUE(Froacker.registered);
    EXPECT_STREQ(Froacker.name, "Froacker");
    EXPECT_EQ(Froacker.growthStep, 64u);
    EXPECT_EQ(Froacker.cullMarginY, 256);
    EXPECT_EQ(Froacker.Bind, FroackerBind);
    ASSERT_EQ(froackerAnimSet.paletteCount, 3u); // the walker's, Chuck's and Larry's colours
    // One live instance for each of the four placements, the out-of-range one included.
    ASSERT_EQ(Froacker.liveCount, 4u);

    struct Expect {
        u8 variant;
        ActorProperties* properties;
        FroackerState state;
        u8 flipX;
    };
    // flipX is the inverse of the faceRight key: Chuck, the only one facing right, gets 0 and the
    // others get 1.
    const Expect expected[] = {{0, &froackerPurpleProperties, FroackerWalker, 1},
                               {1, &froackerRedProperties, FroackerChuck, 0},
                               {2, &froackerBlueProperties, FroackerLarry, 1},
                               {0, &froackerPurpleProperties, FroackerWalker, 1}}; // 9 is out of range
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const FroackerRecord* froacker = froackerInstances[i];
        // Type 9 ends up stored as 0 in spawnA as well as in type, so the clamp reaches the header
        // too.
        EXPECT_EQ(froacker->header->spawnA, expected[i].variant);
        EXPECT_EQ(froacker->type, (i8)expected[i].variant);
        EXPECT_EQ(froacker->actor.properties, expected[i].properties);
        EXPECT_EQ(froacker->state, expected[i].state);
        EXPECT_EQ(froacker->header->flipX, expected[i].flipX);
        // heldProjectile is -1 for every fresh instance, meaning no shot in hand.
        EXPECT_EQ(froacker->heldProjectile, -1);
    }
    // A rebind (the pool growing) keeps each variant's choice.
    FroackerBind(froackerInstances[2], 2, froackerInstances[2]->header);
    // After FroackerBind, Larry is still in its Larry state and still has the Blue properties.
    EXPECT_EQ(froackerInstances[2]->state, FroackerLarry);
    EXPECT_EQ(froackerInstances[2]->actor.properties, &froackerBlueProperties);
}

TEST_F(FroackerYardSlayerTest, EditorPlacesTheVariantThePreviewShows)
{
    FroackerLoad(nullptr);
    FroackerRecord* cursor = SpawnFroacker(VariantWalker, 300.0f);
    ASSERT_NE(cursor, nullptr);
    // After three previews, the first two with this mask set and the third with it cleared, the
    // editor's variant must be 2.
    playerControls[0].pressedMask = 0x10;
    FroackerEditorPreview(cursor);
    FroackerEditorPreview(cursor);
    playerControls[0].pressedMask = 0;
    FroackerEditorPreview(cursor);
    ASSERT_EQ(froackerEditorVariant, 2);
    FroackerEditorPlace(cursor);
    // FroackerEditorPlace does not return the new instance, so the test reads it from
    // lastSpawnedInstance.
    FroackerRecord* placed = (FroackerRecord*)lastSpawnedInstance;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->type, 2);
    EXPECT_EQ(placed->state, FroackerLarry);
    EXPECT_EQ(placed->header->flipX, 1);
}

TEST_F(FroackerYardSlayerTest, ChuckHitWhileHoldingItsShotStillThrowsItAtFrameSix)
{
    ProjectileLoad(nullptr);
    FroackerLoad(nullptr);
    FroackerRecord* target = SpawnFroacker(VariantWalker, 520.0f);
    FroackerRecord* chuck = SpawnFroacker(VariantChuck, 200.0f);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(chuck, nullptr);
    // The target sits up and to the right of Chuck, which stays at y 100 through grounded ticks,
    // so the throw has both a horizontal and a vertical aim.
    target->header->y = 60.0f;
    // State 2 with a zero timer and a set target puts Chuck straight into the throw, skipping
    // whatever would normally lead to it.
    chuck->header->state = 2;
    chuck->timer = 0;
    chuck->target = target->header;

    // Into the throw: the shot is spawned on frame 0 and held.
    int ticks = 0;
    // Ticks run until the throw animation reaches frame 2, when the shot is already out and held;
    // the 100-tick cap stops a loop that never gets there.
    while (!(ShowsAnim(&chuck->anim, froackerThrowAnim) && chuck->anim.frameIndex == 2) && ticks < 100) {
        Tick(chuck, FroackerUpdate, FroackerLateUpdate, true);
        ++ticks;
    }
    ASSERT_LT(ticks, 100);
    ASSERT_EQ(Projectile.liveCount, 1u);
    ASSERT_GE(chuck->heldProjectile, 0);
    EnemyRecord* shot = projectileInstances[chuck->heldProjectile];
    EXPECT_EQ(shot->actor.parent, &chuck->actor);

    // A hit now: the hurt pose, then the throw again, without a second shot.
    Hit(chuck->actor, &target->actor, &Froacker, 4);
    Tick(chuck, FroackerUpdate, FroackerLateUpdate, true);
    ticks = 0;
    while (chuck->heldProjectile >= 0 && ticks < 200) {
        // x is read before the tick, because the release tick may move Chuck.
        const f32 x = chuck->header->x;
        Tick(chuck, FroackerUpdate, FroackerLateUpdate, true);
        ++ticks;
        if (chuck->heldProjectile < 0) {
            // Let go at frame 6, from the hand, lobbed toward the target.
            EXPECT_TRUE(ShowsAnim(&chuck->anim, froackerThrowAnim));
            EXPECT_EQ(chuck->anim.frameIndex, froackerThrowFrame);
            // With Chuck at 200 and the target at 520, aim = -(200 - 520) / 32 = 10, so vx must
            // lie in [9, 11].
            const f32 aim = -(x - target->header->x) / 32.0f;
            EXPECT_GE(shot->header->vx, aim - 1.0f - 1e-4f);
            EXPECT_LE(shot->header->vx, aim + 1.0f + 1e-4f);
            // With Chuck at y 100 and the target at 60, vy = -4 - 40 / 40 = -5.
            EXPECT_FLOAT_EQ(shot->header->vy, -4.0f - (chuck->header->y - target->header->y) / 40.0f);
        }
    }
    EXPECT_EQ(chuck->heldProjectile, -1);
    EXPECT_EQ(Projectile.liveCount, 1u) << "the hit brought no second shot";
    // The held shot is the same one spawned before the hit, now moving right toward the target.
    EXPECT_GT(shot->header->vx, 0.0f);
}

TEST_F(FroackerYardSlayerTest, ChuckProvokedByThePlayerOnlyHopsAtIt)
{
    ASSERT_TRUE(datakit::WritePlayerData("."));
    for (PlayerProgress& progress : playerProgress)
        progress = PlayerProgress{3, 0, 255, 0.0f, 0.0f};
    PlayerLoad(nullptr);
    FroackerLoad(nullptr);
    PlayerRecord* player = (PlayerRecord*)Spawn(&Player, 400.0f, 100.0f);
    FroackerRecord* other = SpawnFroacker(VariantWalker, 600.0f);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(other, nullptr);
    // The same Chuck set-up is hit once by another Froacker and once by the player; only the
    // player's hit may start a hop.
    for (const bool byPlayer : {false, true}) {
        SCOPED_TRACE(byPlayer ? "the player" : "another froacker");
        FroackerRecord* chuck = SpawnFroacker(VariantChuck, 200.0f);
        ASSERT_NE(chuck, nullptr);
        Tick(chuck, FroackerUpdate, FroackerLateUpdate, true);
        Hit(chuck->actor, byPlayer ? &player->actor : &other->actor, byPlayer ? &Player : &Froacker, 0);
        // hurt is cleared again, so this tick sees only the touch and who made it.
        chuck->actor.hurt = 0;
        // This tick is ungrounded, so the hop's negative vy is not zeroed at its end.
        Tick(chuck, FroackerUpdate, FroackerLateUpdate, false);
        EXPECT_EQ(chuck->header->state, byPlayer ? 1 : 0);
        EXPECT_EQ(chuck->target, byPlayer ? player->header : nullptr);
        if (byPlayer) {
            EXPECT_TRUE(ShowsAnim(&chuck->anim, froackerHopAnim));
            // A negative vy means the hop has started with upward speed.
            EXPECT_LT(chuck->header->vy, 0.0f);
            // Out of view it forgets the player.
            FroackerLeaveView(chuck);
            EXPECT_EQ(chuck->header->state, 0);
            EXPECT_EQ(chuck->target, nullptr);
            EXPECT_EQ(chuck->chasing, 0);
        }
    }
}

TEST_F(FroackerYardSlayerTest, ChuckAndLarryWhippedByThePlayerHopOnceTheHitStopIsOver)
{
    ASSERT_TRUE(datakit::WritePlayerData("."));
    for (PlayerProgress& progress : playerProgress)
        progress = PlayerProgress{3, 0, 255, 0.0f, 0.0f};
    PlayerLoad(nullptr);
    FroackerLoad(nullptr);
    PlayerRecord* player = (PlayerRecord*)Spawn(&Player, 400.0f, 100.0f);
    ASSERT_NE(player, nullptr);
    for (const i8 variant : {VariantChuck, VariantLarry}) {
        SCOPED_TRACE(variant == VariantChuck ? "Chuck" : "Larry");
        FroackerRecord* froacker = SpawnFroacker(variant, 200.0f);
        ASSERT_NE(froacker, nullptr);
        // A grounded tick first, so the hit arrives on a settled Froacker.
        Tick(froacker, FroackerUpdate, FroackerLateUpdate, true);
        // The hit is seen for one tick only, in its hit-stop.
        Hit(froacker->actor, &player->actor, &Player, 5);
        Tick(froacker, FroackerUpdate, FroackerLateUpdate, true);
        // The hit tick leaves state at 0 and touched cleared: the hit is read once, and the hop
        // waits out the hit-stop.
        EXPECT_EQ(froacker->header->state, 0);
        EXPECT_EQ(froacker->actor.touched, 0);
        // ticks starts at 1 because the hit tick counts toward the 30-tick cap.
        int ticks = 1;
        while (froacker->header->state == 0 && ticks < 30) {
            Tick(froacker, FroackerUpdate, FroackerLateUpdate, true);
            ++ticks;
        }
        ASSERT_EQ(froacker->header->state, 1) << "the chase never started";
        // By the time the chase starts, hitlag has run down to 0.
        EXPECT_EQ(froacker->actor.hitlag, 0);
        EXPECT_EQ(froacker->target, player->header);
        EXPECT_EQ(froacker->chasing, 1);
        EXPECT_TRUE(ShowsAnim(&froacker->anim, variant == VariantChuck ? froackerHopAnim : froackerLarryHopAnim));
        if (variant != VariantLarry)
            continue;
        // A chase that has run out leaves Larry walking, until the next hit.
        froacker->header->state = 5;
        froacker->timer = 0;
        Tick(froacker, FroackerUpdate, FroackerLateUpdate, true);
        ASSERT_EQ(froacker->header->state, 0);
        EXPECT_EQ(froacker->target, nullptr);
        // Twenty more walking ticks without a new hit must not start another chase.
        for (int t = 0; t < 20; ++t)
            Tick(froacker, FroackerUpdate, FroackerLateUpdate, true);
        EXPECT_EQ(froacker->header->state, 0);
        EXPECT_EQ(froacker->chasing, 0);
    }
}

TEST_F(FroackerYardSlayerTest, LarryFastChaseEndsAfter161TicksFarFromItsTarget)
{
    FroackerLoad(nullptr);
    // The target is 2800 px away, too far for the chase to reach it before it runs out.
    FroackerRecord* target = SpawnFroacker(VariantWalker, 3000.0f);
    FroackerRecord* larry = SpawnFroacker(VariantLarry, 200.0f);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(larry, nullptr);
    larry->target = target->header;
    larry->chasing = 1;
    // hp is set to 2 so the test can check it is kept when the properties change back.
    larry->actor.hp = 2.0f;
    // The leap lands: the chase starts on this very tick.
    larry->header->state = 3;
    larry->header->vx = 2.0f;
    ClearAttackBoxes();
    larry->header->groundContact = 1;
    // Contact now but not last tick is a landing; Update and LateUpdate are called directly
    // because Tick would also set lastGroundContact and hide the landing.
    larry->header->lastGroundContact = 0;
    FroackerUpdate(larry);
    FroackerLateUpdate(larry);
    ASSERT_EQ(larry->header->state, 4);
    // The fast chase gives Larry a top ground speed of 4 and turns on FlagFaceGroundMotion.
    EXPECT_FLOAT_EQ(larry->actor.values[MaxGroundSpeed], 4.0f);
    EXPECT_TRUE(larry->actor.flags[FlagFaceGroundMotion]);
    // The chase runs from frame 3 of its animation, which then loops from there.
    EXPECT_TRUE(ShowsAnim(&larry->anim, froackerChaseAnim));
    EXPECT_EQ(larry->anim.frameIndex, 3);
    std::vector<u16> frames;
    int chaseTicks = 1;
    // Only distinct frames are recorded, and only the first six; the 400-tick cap guards against a
    // chase that never ends.
    while (larry->header->state == 4 && chaseTicks < 400) {
        Tick(larry, FroackerUpdate, FroackerLateUpdate, true);
        if (frames.size() < 6 && ShowsAnim(&larry->anim, froackerChaseAnim) &&
            (frames.empty() || frames.back() != larry->anim.frameIndex))
            frames.push_back(larry->anim.frameIndex);
        ++chaseTicks;
    }
    EXPECT_EQ(frames, (std::vector<u16>{3, 4, 5, 0, 1, 2}));
    // The count starts at 1 for the landing tick, so the chase lasts 161 ticks with that tick
    // included.
    EXPECT_EQ(chaseTicks, 161);
    ASSERT_EQ(larry->header->state, 5);
    EXPECT_GT(std::fabs(larry->header->x - target->header->x), 1000.0f) << "still far from the target";
    // The Blue properties again, with the hit points it had.
    EXPECT_FLOAT_EQ(larry->actor.values[MaxGroundSpeed], froackerBlueProperties.values[MaxGroundSpeed]);
    EXPECT_FLOAT_EQ(larry->actor.hp, 2.0f);
    int slowTicks = 0;
    // State 5 is the slow phase after the chase; it takes 121 ticks to get back to state 0, and
    // chasing is cleared then.
    while (larry->header->state == 5 && slowTicks < 400) {
        Tick(larry, FroackerUpdate, FroackerLateUpdate, true);
        ++slowTicks;
    }
    EXPECT_EQ(slowTicks, 121);
    EXPECT_EQ(larry->header->state, 0);
    EXPECT_EQ(larry->chasing, 0);
}

TEST_F(FroackerYardSlayerTest, AHitTakesAPointFromEachVariant)
{
    FroackerLoad(nullptr);
    for (i8 variant : {VariantWalker, VariantChuck, VariantLarry}) {
        SCOPED_TRACE((int)variant);
        // Each variant is spawned at its own x so the three do not overlap.
        FroackerRecord* froacker = SpawnFroacker(variant, 200.0f + variant * 100);
        ASSERT_NE(froacker, nullptr);
        Tick(froacker, FroackerUpdate, FroackerLateUpdate, true);
        const f32 hp = froacker->actor.hp;
        // A hurt box-sized contact: the library's rows give the damage when the pool resolves a hit,
        // which this test stands in for.
        froacker->actor.hp -= 1.0f;
        // A null hitter means neither the player nor another actor, so no variant may start a
        // chase.
        Hit(froacker->actor, nullptr, &Froacker, 6);
        Tick(froacker, FroackerUpdate, FroackerLateUpdate, true);
        EXPECT_FLOAT_EQ(froacker->actor.hp, hp - 1.0f);
        if (variant == VariantWalker) {
            EXPECT_FLOAT_EQ(froacker->header->groundSpeed, 0.0f) << "the walker stops where it is hit";
        } else {
            // State 0 shows that Chuck and Larry ignore a hit that did not come from the player.
            EXPECT_EQ(froacker->header->state, 0) << "only the player provokes it";
        }
    }
}

// ---- YardSlayer ----

TEST_F(FroackerYardSlayerTest, YardSlayerPlacedWithRangeZeroRoams212EachSide)
{
    std::vector<datakit::PlacedObject> objects(1);
    ASSERT_TRUE(datakit::ToDecimalFloat(1000.0, 1, &objects[0].x));
    ASSERT_TRUE(datakit::ToDecimalFloat(100.0, 1, &objects[0].y));
    datakit::PutPlacementKey(objects[0].keys, yardSlayerFaceRightKeyKind, 1);
    // A roam range of 0 in the placement is replaced by a default of 212.
    datakit::PutPlacementFloatKey(objects[0].keys, yardSlayerRoamRangeKeyKind, datakit::DecimalFloat{0, 1});
    ASSERT_TRUE(datakit::WritePlacementFile("YardSlayer.bin", objects));
    YardSlayerLoad("YardSlayer.bin");
    ASSERT_EQ(YardSlayer.liveCount, 1u);
    YardSlayerRecord* slayer = yardSlayerInstances[0];
    EXPECT_FLOAT_EQ(slayer->roamRange, 212.0f);
    EXPECT_EQ(slayer->faceRight, 1);
    // The actor block points back at its own record.
    EXPECT_EQ(slayer->actor.instance, slayer);

    // Past either end of its range it turns back, and the bob's phase runs on.
    slayer->header->x = 1000.0f + 213.0f;
    Tick(slayer, YardSlayerUpdate, YardSlayerLateUpdate, false);
    EXPECT_EQ(slayer->actor.direction, DirectionLeft);
    EXPECT_EQ(slayer->actor.input[InputLeft], 1);
    slayer->header->x = 1000.0f - 213.0f;
    Tick(slayer, YardSlayerUpdate, YardSlayerLateUpdate, false);
    EXPECT_EQ(slayer->actor.direction, DirectionRight);
    EXPECT_EQ(slayer->actor.input[InputRight], 1);
    const f32 phase = slayer->header->phase;
    for (int t = 0; t < 10; ++t)
        Tick(slayer, YardSlayerUpdate, YardSlayerLateUpdate, false);
    // Ten ticks add 20 to the phase, 2 per tick, whatever the turns did.
    EXPECT_FLOAT_EQ(slayer->header->phase, phase + 20.0f);
    EXPECT_EQ(slayer->header->state, YardSlayerRoaming);
}

// YardSlayer tests that need the player, a YardSlayer and a whip whose owner is the player.
class YardSlayerPlayerTest : public FroackerYardSlayerTest {
protected:
    PlayerRecord* player = nullptr;
    YardSlayerRecord* slayer = nullptr;
    // The whip is no pooled object: its block and header belong to the fixture, and its parent is
    // the player's actor.
    ActorBlock whip{}; // a whip's block: attached to the player, its header another object's
    ObjectHeader whipHeader{};

    void SetUp() override
    {
        FroackerYardSlayerTest::SetUp();
        ASSERT_TRUE(datakit::WritePlayerData("."));
        for (PlayerProgress& progress : playerProgress)
            progress = PlayerProgress{3, 0, 255, 0.0f, 0.0f};
        PlayerLoad(nullptr);
        ExplosionLoad(nullptr);
        YardSlayerLoad(nullptr);
        player = (PlayerRecord*)Spawn(&Player, 400.0f, 300.0f);
        slayer = (YardSlayerRecord*)Spawn(&YardSlayer, 600.0f, 250.0f);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(slayer, nullptr);
        // The whip sits between the player at 400 and the YardSlayer at 600.
        whipHeader.x = 450.0f;
        whipHeader.y = 290.0f;
        whip.header = &whipHeader;
        whip.parent = &player->actor;
    }

    void TearDown() override
    {
        FroackerYardSlayerTest::TearDown();
        // Corn's properties and animations are reset after the base teardown, so a later CornLoad
        // starts from empty.
        FreeEnemyProperties(&cornProperties);
        cornProperties = ActorProperties{};
        cornAnimSet = AnimSet{};
    }

    // YardSlayer ticks are never grounded, so its y is not pinned.
    void Tick() { FroackerYardSlayerTest::Tick(slayer, YardSlayerUpdate, YardSlayerLateUpdate, false); }
};

TEST_F(YardSlayerPlayerTest, AWhipHitBringsItBackBehindTheWhipsOwner)
{
    // facing 0 is the player facing right and 1 facing left, as the trace text says.
    for (const u8 facing : {0, 1}) {
        SCOPED_TRACE(facing ? "player facing left" : "player facing right");
        // The sound queue is emptied for each pass.
        soundQueue = SoundQueue{};
        player->facing = facing;
        player->header->x = 400.0f;
        slayer->header->state = YardSlayerRoaming;
        slayer->hasTarget = 0;
        slayer->target = nullptr;
        const f32 hp = slayer->actor.hp;
        // The whip has no type; its block is the hitter, and only its parent is the player.
        Hit(slayer->actor, &whip, nullptr, 3);
        slayer->actor.hp -= 1.0f; // the hit's damage
        int ticks = 0;
        while (slayer->header->state != YardSlayerVanished && ticks < 20) {
            Tick();
            ++ticks;
        }
        ASSERT_EQ(slayer->header->state, YardSlayerVanished);
        // While vanished it has no boxes, so nothing can hit it and it can hit nothing.
        EXPECT_EQ(slayer->actor.noBoxes, 1) << "no boxes while vanished";
        Tick();
        // One tick after vanishing, the target is the player's actor, the whip's parent.
        EXPECT_EQ(slayer->target, &player->actor) << "the whip's owner, not the whip";
        EXPECT_EQ(slayer->hasTarget, 1);
        ticks = 0;
        while (slayer->header->state == YardSlayerVanished && ticks < 60) {
            Tick();
            ++ticks;
        }
        ASSERT_EQ(slayer->header->state, YardSlayerClosingIn);
        // Placed 88 px behind, then moved by its first tick's speed (1 px the way it faces).
        EXPECT_NEAR(slayer->header->x, facing ? 488.0f : 312.0f, 1.01f);
        // 284 is 16 less than the player's y of 300.
        EXPECT_NEAR(slayer->header->y, 284.0f, 0.1f);
        EXPECT_EQ(slayer->header->flipX, facing);
        // The return keeps the point taken by the hit.
        EXPECT_FLOAT_EQ(slayer->actor.hp, hp - 1.0f);
        EXPECT_TRUE(ShowsAnim(&slayer->anim, yardSlayerLaughAnim));
        // It closes in, attacks and goes home hidden, and roams from home again.
        ticks = 0;
        while (slayer->header->state != YardSlayerRoaming && ticks < 400) {
            Tick();
            ++ticks;
        }
        ASSERT_EQ(slayer->header->state, YardSlayerRoaming);
        // After the attack it goes back to where it was spawned, 600 by 250, and drops its target.
        EXPECT_FLOAT_EQ(slayer->header->x, slayer->actor.spawnX);
        EXPECT_FLOAT_EQ(slayer->header->y, slayer->actor.spawnY);
        EXPECT_EQ(slayer->hasTarget, 0);
    }
}

TEST_F(YardSlayerPlayerTest, StruckByACornStalkItComesBackBehindPlayerOneNotTheStalk)
{
    ASSERT_TRUE(datakit::WriteCornData("."));
    CornLoad(nullptr);
    // The stalk is placed to the YardSlayer's right, at 700, facing the other way from the player.
    CornRecord* stalk = (CornRecord*)Spawn(&Corn, 700.0f, 250.0f, CornFront);
    ASSERT_NE(stalk, nullptr);
    stalk->header->flipX = 1;
    player->facing = 0;
    Hit(slayer->actor, &stalk->actor, &Corn, 2);
    int ticks = 0;
    while (slayer->header->state != YardSlayerClosingIn && ticks < 80) {
        Tick();
        // The stalk must not be the target on any tick, not even for a moment.
        ASSERT_NE(slayer->target, &stalk->actor) << "tick " << ticks;
        ++ticks;
    }
    ASSERT_EQ(slayer->header->state, YardSlayerClosingIn);
    EXPECT_EQ(slayer->target, &player->actor);
    // With the player facing right at 400, the YardSlayer comes back near 312.
    EXPECT_NEAR(slayer->header->x, player->header->x - 88.0f, 1.01f) << "behind the player, who faces right";
}

TEST_F(YardSlayerPlayerTest, ItsTargetFreedWhileVanishedMakesPlayerOneTheTarget)
{
    FroackerLoad(nullptr);
    FroackerRecord* hitter = SpawnFroacker(VariantWalker, 700.0f);
    ASSERT_NE(hitter, nullptr);
    Hit(slayer->actor, &hitter->actor, &Froacker, 2);
    int ticks = 0;
    while (!slayer->hasTarget && ticks < 20) {
        Tick();
        ++ticks;
    }
    // At first the target is the Froacker that made the hit.
    ASSERT_EQ(slayer->target, &hitter->actor);
    // Despawning the hitter while the YardSlayer is vanished leaves it with a target that is gone.
    DespawnObject(hitter->header);
    Tick();
    // On the next tick the target is player one.
    EXPECT_EQ(slayer->target, &player->actor);
    ticks = 0;
    while (slayer->header->state == YardSlayerVanished && ticks < 80) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(slayer->header->state, YardSlayerClosingIn);
    EXPECT_EQ(slayer->target, &player->actor);
    // The player's facing is not set in this test, so only the 88 px distance is checked, not the
    // side.
    EXPECT_NEAR(std::fabs(slayer->header->x - player->header->x), 88.0f, 1.01f);
}

} // namespace
