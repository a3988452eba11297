// Who may hurt whom, on the data kit's own properties files: every .vep of the data set is read
// through the loader, and each attack row is tried against each hurt row through the hit exchange
// itself, two boxes of those rows overlapping. The enemies' attacks (every file of the enemies and
// the boss: bodies, shots, the dive, the boss's dust and bales) land on the player's hurt box and on
// no other: not on an enemy's, not on a gimmick's. The player's and its whip's attacks land on every
// enemy's and every gimmick's hurt box.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Common/Sound.h"
#include "Game/Actors/ActorBlock.h"
#include "Game/Actors/AttackBoxes.h"
#include "Game/Actors/HitResolution.h"
#include "Game/Whip/Whip.h"
#include "tests/unit/DataSetGame.h"

namespace {

enum class Side { Enemy, Player, Whip, Gimmick };

const char* SideName(Side side)
{
    switch (side) {
    case Side::Enemy:
        return "enemy";
    case Side::Player:
        return "player";
    case Side::Whip:
        return "whip";
    case Side::Gimmick:
        return "gimmick";
    }
    return "?";
}

// The side of a properties file, by where the data set keeps it; false for a file no side claims.
bool SideOf(const std::string& path, Side* side)
{
    const auto under = [&path](const char* folder) { return path.rfind(folder, 0) == 0; };
    if (under("Data/Sprites/Enemies/") || under("Data/Sprites/Bosses/"))
        *side = Side::Enemy;
    else if (path == "Data/Sprites/Players/Player.vep")
        *side = Side::Player;
    else if (path == "Data/Sprites/Global/Whip.vep")
        *side = Side::Whip;
    else if (under("Data/Sprites/Gimmicks/") || under("Data/Sprites/Global/BreakWall/"))
        *side = Side::Gimmick;
    else
        return false;
    return true;
}

struct Row {
    std::string file;
    u32 index;
    Side side;
    AttackRow row;
};

std::string Named(const Row& r)
{
    char text[32];
    snprintf(text, sizeof text, " row %u (flags 0x%x)", (unsigned)r.index, (unsigned)r.row.flags);
    return r.file + text;
}

// One owner and its box, as the registration fills them.
struct Fighter {
    ObjectType type{};
    ObjectHeader header{};
    AnimPlayer anim{};
    ActorBlock actor{};
    ObjectHeader boxHeader{};
    AttackBox box{};

    void Arm(const Row& r)
    {
        header.type = r.side == Side::Whip ? &Whip : &type;
        header.x = boxHeader.x = 100.0f;
        header.y = boxHeader.y = 100.0f;
        InitEnemy(&actor, &header, &anim);
        // A fresh block has taken serial 0: an attack is a new one past it.
        actor.attackSerial = 1;
        box.header = &boxHeader;
        box.owner = &actor;
        box.inUse = 1;
        box.left = box.top = 90;
        box.right = box.bottom = 110;
        box.kind = r.row.kind;
        box.flags = r.row.flags;
        box.hitlag = r.row.hitlag;
        box.knockback = r.row.knockback;
        box.damage = r.row.damage;
        box.angle = r.row.angle;
    }
};

class HitSidesTest : public DataSetGame {
protected:
    std::vector<Row> hurtRows, attackRows;

    void SetUp() override
    {
        DataSetGame::SetUp();
        for (const auto& entry : std::filesystem::recursive_directory_iterator("Data/Sprites")) {
            if (entry.path().extension() != ".vep")
                continue;
            const std::string path = entry.path().generic_string();
            Side side;
            if (!SideOf(path, &side)) {
                ADD_FAILURE() << path << ": a properties file of no known side (enemy, player, whip, gimmick)";
                continue;
            }
            ObjectType type{};
            ActorProperties properties{};
            LoadEnemyProperties(&type, &properties, path.c_str());
            for (u32 i = 0; i < properties.attackRowCount; ++i) {
                const Row r{path, i, side, properties.attackRows[i]};
                if (r.row.kind == BoxHurt)
                    hurtRows.push_back(r);
                else if (r.row.kind == BoxAttack || r.row.kind == BoxAttackFresh)
                    attackRows.push_back(r);
            }
            FreeEnemyProperties(&properties);
        }
        ClearActorTypeList();
    }

    void TearDown() override
    {
        soundQueue = SoundQueue{};
        DataSetGame::TearDown();
    }

    // Whether the attack lands on the hurt box: the exchange with the hurt box registered and the
    // attack's box running the list, owners of two types.
    static bool Lands(const Row& attack, const Row& hurt)
    {
        Fighter victim, attacker;
        victim.Arm(hurt);
        attacker.Arm(attack);
        ResolveAttackHit(&victim.box, &attacker.box);
        soundQueue = SoundQueue{};
        return victim.actor.hurt != 0;
    }

    size_t Count(const std::vector<Row>& rows, Side side) const
    {
        size_t n = 0;
        for (const Row& r : rows)
            n += r.side == side;
        return n;
    }
};

TEST_F(HitSidesTest, EnemiesHurtThePlayerAloneAndThePlayerHurtsEveryoneElse)
{
    // Nothing below may pass for want of rows.
    ASSERT_GT(Count(attackRows, Side::Enemy), 0u);
    ASSERT_GT(Count(attackRows, Side::Player), 0u);
    ASSERT_GT(Count(attackRows, Side::Whip), 0u);
    ASSERT_GT(Count(hurtRows, Side::Enemy), 0u);
    ASSERT_GT(Count(hurtRows, Side::Gimmick), 0u);
    ASSERT_EQ(Count(hurtRows, Side::Player), 1u);

    int pairs = 0;
    std::string wrong;
    for (const Row& attack : attackRows)
        for (const Row& hurt : hurtRows) {
            const bool enemyAttack = attack.side == Side::Enemy;
            const bool playerHurt = hurt.side == Side::Player;
            if (!enemyAttack && playerHurt)
                continue; // the player and its whip are one side: attached, they never meet
            ++pairs;
            const bool lands = Lands(attack, hurt);
            if (lands != (enemyAttack == playerHurt))
                wrong += std::string("\n  ") + SideName(attack.side) + " attack " + Named(attack) +
                         (lands ? " lands on " : " misses ") + SideName(hurt.side) + " hurt box " + Named(hurt);
        }
    EXPECT_GT(pairs, 0);
    EXPECT_TRUE(wrong.empty()) << "of " << pairs << " pairs:" << wrong;
}

} // namespace
