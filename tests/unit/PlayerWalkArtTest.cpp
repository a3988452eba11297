// The data kit's walk, read off the frames it writes: through each stride the planted foot slides
// back under the body, as the ground passes under it, and the raised foot swings forward; and on a
// floor, walked at full speed and at half of it, a planted boot keeps its spot on the ground.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Common/Anim.h"
#include "Engine/Common/Sheets.h"
#include "Engine/Render/DrawState.h"
#include "Game/Player/PlayerMotion.h"
#include "tests/unit/HeadlessGame.h"
#include "tests/unit/PlayerWorld.h"
#include "tests/unit/TestFolder.h"
#include "tools/datakit/PlayerArt.h"

extern u8 forceFree;

namespace {

// The palette entry of the boots' brown in the set's sheet.
u8 BootColour(const AnimSet& set)
{
    const Sheet* sheet = set.sheets[0];
    for (u32 i = 1; i < 256; ++i)
        if (sheet->colourMap[i][0] == 78 && sheet->colourMap[i][1] == 44 && sheet->colourMap[i][2] == 20)
            return (u8)i;
    return 0;
}

struct Boot {
    f64 x;     // the middle of its columns, in pixels from the player's position
    i32 sole;  // its lowest row
};

// The boots of one frame of the legs layer: the patches of the boots' colour, split where a column
// holds none.
std::vector<Boot> Boots(const SpriteImage& image, u8 bootColour)
{
    std::vector<Boot> boots;
    i32 first = -1, sole = 0;
    for (i32 column = 0; column <= image.width; ++column) {
        i32 lowest = -1;
        for (i32 row = 0; column < image.width && row < image.height; ++row)
            if (image.pixels[row * image.width + column] == bootColour)
                lowest = row;
        if (lowest >= 0) {
            if (first < 0)
                first = column, sole = lowest;
            sole = std::max(sole, lowest);
        } else if (first >= 0) {
            boots.push_back({image.offsetX + (first + column - 1) / 2.0, image.offsetY + sole});
            first = -1;
        }
    }
    return boots;
}

class PlayerWalkArtTest : public HeadlessGame, protected TestFolder {
protected:
    AnimSet set{};

    void SetUp() override
    {
        HeadlessGame::SetUp();
        EnterTestFolder("palvic-walkart-");
        forceFree = 0;
        ASSERT_TRUE(datakit::WritePlayerData("."));
        LoadAnim("Data/Sprites/Players/Player.man", &set);
        ASSERT_TRUE(set.loaded);
    }

    void TearDown() override
    {
        FreeAnim(&set);
        LeaveTestFolder();
        HeadlessGame::TearDown();
    }

};

struct WalkCase {
    u16 animation;
    f64 forward; // +1 facing right, -1 facing left
};

TEST_F(PlayerWalkArtTest, ThePlantedFootGoesBackAndTheRaisedOneForward)
{
    const u8 boot = BootColour(set);
    ASSERT_NE(boot, 0);
    for (const WalkCase c : {WalkCase{12, 1.0}, WalkCase{15, -1.0}}) {
        SCOPED_TRACE(testing::Message() << "walk " << c.animation);
        const Animation& walk = set.animations[c.animation];
        ASSERT_GE(walk.frameCount, 4);
        // A stride runs from one frame with both feet down to the next; within it, the frames where
        // the two boots stand apart show the planted one (lower sole) and the raised one.
        struct Stride {
            std::vector<f64> planted, raised;
        };
        std::vector<Stride> strides(1);
        u32 bothDown = 0;
        for (u16 i = 0; i <= walk.frameCount; ++i) {
            const std::vector<Boot> boots = Boots(walk.frames[i % walk.frameCount].image, boot);
            ASSERT_GE(boots.size(), 1u) << "frame " << i;
            if (boots.size() != 2)
                continue; // passing: the boots overlap
            if (boots[0].sole == boots[1].sole) {
                bothDown += i < walk.frameCount;
                strides.emplace_back();
                continue;
            }
            const bool firstPlanted = boots[0].sole > boots[1].sole;
            strides.back().planted.push_back(boots[firstPlanted ? 0 : 1].x * c.forward);
            strides.back().raised.push_back(boots[firstPlanted ? 1 : 0].x * c.forward);
        }
        EXPECT_GE(bothDown, 2u) << "a cycle of two strides";
        u32 steps = 0;
        for (const Stride& stride : strides)
            for (size_t k = 1; k < stride.planted.size(); ++k, ++steps) {
                EXPECT_LT(stride.planted[k], stride.planted[k - 1]) << "the planted foot slides forward";
                EXPECT_GT(stride.raised[k], stride.raised[k - 1]) << "the raised foot swings back";
            }
        EXPECT_GE(steps, 2u) << "each stride seen in two frames at least";
    }
}

// The lowest row of the boots' colour in a frame, from the player's position (-1: none).
i32 LowestBootRow(const SpriteImage& image, u8 bootColour)
{
    for (i32 row = image.height - 1; row >= 0; --row)
        for (i32 column = 0; column < image.width; ++column)
            if (image.pixels[row * image.width + column] == bootColour)
                return image.offsetY + row;
    return -1;
}

// The boots on the ground in a frame: the runs of the boots' colour in the ground's row, each by its
// middle, in pixels from the player's position.
std::vector<f64> PlantedBoots(const SpriteImage& image, u8 bootColour, i32 groundRow)
{
    std::vector<f64> boots;
    const i32 row = groundRow - image.offsetY;
    if (row < 0 || row >= image.height)
        return boots;
    i32 first = -1;
    for (i32 column = 0; column <= image.width; ++column) {
        const bool lit = column < image.width && image.pixels[row * image.width + column] == bootColour;
        if (lit && first < 0)
            first = column;
        if (!lit && first >= 0) {
            boots.push_back(image.offsetX + (first + column - 1) / 2.0);
            first = -1;
        }
    }
    return boots;
}

class PlayerWalkGroundTest : public PlayerWorld {
protected:
    PlayerWalkGroundTest() : PlayerWorld("palvic-walkground-") {}

    void SetUp() override
    {
        PlayerWorld::SetUp();
        if (HasFatalFailure())
            return;
        LoadWorld(Flat(200, 16, groundY));
        if (HasFatalFailure())
            return;
        PlayerLoad(nullptr);
    }

    static constexpr i32 groundY = 192;
};

// One boot on the ground: the tick it came down and its spot each tick, in world pixels.
struct Stance {
    int first;
    std::vector<f64> spots;
};

struct GroundCase {
    const char* name;
    u32 key;
    f32 speed; // the ground speed held, px a tick
};

TEST_F(PlayerWalkGroundTest, APlantedBootKeepsItsSpotOnTheGround)
{
    const u8 boot = BootColour(playerAnimSet);
    ASSERT_NE(boot, 0);
    // The ground's row: the lowest the walk's boots reach.
    i32 groundRow = -1;
    for (const u16 walk : {12, 15})
        for (u16 f = 0; f < playerAnimSet.animations[walk].frameCount; ++f)
            groundRow = std::max(groundRow, LowestBootRow(playerAnimSet.animations[walk].frames[f].image, boot));
    ASSERT_GE(groundRow, 0);

    SpawnPlayerAt(400.0f, (f32)groundY - 13.0f);
    if (HasFatalFailure())
        return;
    constexpr int settled = 10; // ticks into the walk from whatever came before
    const GroundCase cases[] = {{"right, full speed", ButtonRight, playerRunLimit},
                                {"right, half speed", ButtonRight, playerRunLimit * 0.5f},
                                {"left, full speed", ButtonLeft, -playerRunLimit},
                                {"left, half speed", ButtonLeft, -playerRunLimit * 0.5f}};
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectHeader& h = *player->header;
        h.x = c.speed > 0.0f ? 400.0f : 2800.0f;
        std::vector<Stance> open, stances;
        u32 bare = 0;
        for (int t = 0; t < 130; ++t) {
            // Walked at a steady speed: the direction held, the speed put back before the move and
            // before the drawing, which sets the walk's frame speed from it.
            h.groundSpeed = h.vx = c.speed;
            PlayerWorld::Tick(c.key);
            ASSERT_NE(h.groundContact, 0u) << "tick " << t;
            h.groundSpeed = h.vx = c.speed;
            PlayerDraw(player);
            if (t < settled)
                continue;
            ASSERT_EQ(player->anim.animIndex, c.speed > 0.0f ? 12 : 15) << "tick " << t;
            const SpriteImage& image = player->anim.animation->frames[player->anim.frameIndex].image;
            const std::vector<f64> planted = PlantedBoots(image, boot, groundRow);
            bare += planted.empty();
            // A boot on the ground goes on with the stance whose last spot lies nearest, within
            // 4 px; otherwise it starts one. Stances already down on the first tick looked at are
            // cut short, and left out.
            std::vector<Stance> next;
            for (const f64 x : planted) {
                const f64 spot = (f64)TruncateToI32(h.x) + x;
                const auto away = [spot](const Stance& s) { return std::fabs(s.spots.back() - spot); };
                auto nearest = open.end();
                for (auto s = open.begin(); s != open.end(); ++s)
                    if (away(*s) <= 4.0 && (nearest == open.end() || away(*s) < away(*nearest)))
                        nearest = s;
                if (nearest == open.end()) {
                    next.push_back({t, {spot}});
                } else {
                    next.push_back(std::move(*nearest));
                    next.back().spots.push_back(spot);
                    open.erase(nearest);
                }
            }
            for (Stance& ended : open)
                if (ended.first > settled)
                    stances.push_back(std::move(ended));
            open = std::move(next);
        }
        EXPECT_EQ(bare, 0u) << "ticks with no boot on the ground";
        u32 measured = 0;
        for (const Stance& stance : stances) {
            const std::vector<f64>& spots = stance.spots;
            if (spots.size() < 2)
                continue;
            ++measured;
            // Over the stance the boot moves no more than 1 px a tick, and no tick moves it more
            // than 2 px (the pixel grid, and a frame held two ticks at half speed).
            const f64 drift = std::fabs(spots.back() - spots.front()) / (f64)(spots.size() - 1);
            EXPECT_LE(drift, 1.0) << "the boot slides " << drift << " px a tick over " << spots.size()
                                  << " ticks, from " << spots.front() << " to " << spots.back();
            for (size_t k = 1; k < spots.size(); ++k)
                EXPECT_LE(std::fabs(spots[k] - spots[k - 1]), 2.0) << "a step of the boot at " << spots[k - 1];
        }
        EXPECT_GE(measured, 4u) << "stances seen";
    }
}

} // namespace
