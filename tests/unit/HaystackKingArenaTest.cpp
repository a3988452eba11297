// The boss's jumps in the data set's own arenas, Boss Rush's and Village 1's, as their stages load
// them: the boss's art, properties and arena floor together decide how long a jump flies, and its
// speed across is worked out for a flight of 56 ticks, so each full jump must come down where it
// aims (x + 56 vx at its take-off) whatever of that data changes.
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Common/ObjectType.h"
#include "Game/Actors/StageSettings.h"
#include "Game/Enemies/HaystackKing.h"
#include "Game/Player/Player.h"
#include "tests/unit/DataSetGame.h"

namespace {

struct ArenaCase {
    const char* name;
    Stage* stage;
    f32 spot; // where the player stands still, from the arena's left
};

void PrintTo(const ArenaCase& c, std::ostream* os)
{
    *os << c.name;
}

struct Flight {
    u32 tick;
    u8 jump; // 1-4 of a round; the fourth goes to a mark at the side
    f32 fromX, vx, vy, aim, landX;
    u32 ticks;
    bool full; // rose at least as fast as a jump to the arena's floor
};

std::string Describe(const Flight& f)
{
    char line[160];
    snprintf(line, sizeof(line), "jump %u at tick %u from x %.1f: vx %.3f vy %.3f, aim %.1f, landed %.1f after %u ticks",
             f.jump, f.tick, f.fromX, f.vx, f.vy, f.aim, f.landX, f.ticks);
    return line;
}

class HaystackKingArenaTest : public DataSetGame, public ::testing::WithParamInterface<ArenaCase> {
protected:
    static HaystackKingRecord* Role(u8 role)
    {
        for (u32 i = 0; haystackKingInstances && i < HaystackKing.poolSize; ++i) {
            HaystackKingRecord* king = haystackKingInstances[i];
            if (king && king->header->alive && !king->header->free && king->header->spawnA == role)
                return king;
        }
        return nullptr;
    }
};

// The player stands still on its spot, kept there unhurt, while the boss plays two rounds of its
// cycle: three jumps at the player and one to a mark, the slam, the same from the other side, the
// bale throw, and again, so that each of the four marks is jumped to. A jump at a far player that
// leaves slower than a jump to the floor (its rise falls as its speed across grows) is a short hop,
// not a full flight; the spots keep most jumps at the player within reach of a full one.
TEST_P(HaystackKingArenaTest, EveryFullJumpLandsWhereItAims)
{
    const ArenaCase& c = GetParam();
    GoToStage(c.stage);
    ASSERT_EQ(currentStage, c.stage);
    const HaystackKingRecord* controller = Role(KingController);
    ASSERT_NE(controller, nullptr);
    const f32 arenaX = controller->header->x, arenaBottom = controller->header->y + kingArenaHeight;
    const f32 spotX = arenaX + c.spot;

    std::vector<Flight> flights;
    Flight flight{};
    bool flying = false;
    u8 jumps = 0;
    f32 lastX = 0.0f, lastY = 0.0f;
    for (u32 tick = 0; tick < 4000 && flights.size() < 16; ++tick) {
        if (PlayerRecord* player = FirstPlayer()) {
            player->header->x = spotX;
            player->header->vx = player->header->groundSpeed = 0.0f;
            if (player->header->vy < 0.0f)
                player->header->vy = 0.0f; // a knock-back's lift
            player->invulnerable = 60;
        }
        Tick();
        const HaystackKingRecord* body = Role(KingBody);
        ASSERT_NE(body, nullptr) << "tick " << tick;
        ASSERT_GT(body->actor.hp, 0.0f) << "nothing hits the boss";
        const ObjectHeader* header = body->header;
        if (body->jumpCount > jumps) {
            // Taken off this tick: the speeds were set where the body stood, a pixel over the floor
            // (the library lifts it as it leaves).
            flying = true;
            flight = Flight{tick, body->jumpCount, lastX, header->vx, header->vy, lastX + 56.0f * header->vx, 0.0f, 0,
                            header->vy <= -7.0f - (lastY - 1.0f - arenaBottom) / 48.0f + 1e-4f};
        } else if (flying && header->groundContact) {
            flying = false;
            flight.landX = header->x;
            flight.ticks = tick - flight.tick + 1;
            flights.push_back(flight);
        }
        jumps = body->jumpCount;
        lastX = header->x;
        lastY = header->y;
    }
    ASSERT_EQ(flights.size(), 16u) << "two rounds of the boss's cycle";

    int full = 0, marks = 0;
    for (const Flight& f : flights) {
        SCOPED_TRACE(Describe(f));
        if (!f.full)
            continue;
        ++full;
        marks += f.jump == 4;
        EXPECT_NEAR(f.landX, f.aim, 8.0f);
    }
    EXPECT_EQ(marks, 4) << "each mark's jump is a full flight";
    EXPECT_GE(full, 12) << "the spot keeps most jumps at the player full";
}

INSTANTIATE_TEST_SUITE_P(Arenas, HaystackKingArenaTest,
                         ::testing::Values(ArenaCase{"BossRushNearTheMiddle", &bossRushStage, 300.0f},
                                           ArenaCase{"BossRushLeftOfTheMiddle", &bossRushStage, 220.0f},
                                           ArenaCase{"VillageNearTheMiddle", &village1Stage, 330.0f},
                                           ArenaCase{"VillageRightOfTheMiddle", &village1Stage, 420.0f}),
                         [](const ::testing::TestParamInfo<ArenaCase>& info) { return std::string(info.param.name); });

} // namespace
