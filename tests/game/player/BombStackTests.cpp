/*
 * Checks how a stack of four bombs hands out throws, spreads its power levels and swaps bombs. The
 * first test calls the static power formula alone; the others build a stack on a new object in the
 * fixture's world, drive it through its public calls and compare bomb pointers by position.
 * GetBomb changes those positions, so a test that needs the starting order copies it first. A
 * bought level reaches a stack through the upgrades controller given to Initialize, backed by the
 * fixture's store.
 */
#include "game/player/PlayerTestWorld.h"

#include "engine/render/TextMesh3D.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/UpgradesController.h"
#include "game/player/BombStackController.h"

namespace player_test {
namespace {

TEST(BombPowerTest, EachLevelAddsOnePowerToOneBombFromTheBack) {
    struct Case {
        int level;
        float powers[4];
    };
    const Case cases[] = {
        {0, {1, 1, 1, 1}}, {1, {1, 1, 1, 1}}, {2, {1, 1, 1, 2}},
        {5, {2, 2, 2, 2}}, {6, {2, 2, 2, 3}}, {8, {2, 3, 3, 3}},
    };
    // Levels 0 and 1 both leave the four bombs at 1. From there level - 1 points are dealt from
    // the last index forward, wrapping around: level 6 deals five, so each bomb gets one and index
    // 3 a second, giving 2, 2, 2, 3.
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(game::BombStackController::PowerForIndex(i, 4, c.level), c.powers[i])
                << "level " << c.level << " index " << i;
}

class BombStackTest : public PlayerTestWorld {
protected:
    game::BombStackController* MakeStack(game::UpgradesController* upgrades = nullptr) {
        engine::GameObject* go = world.scene().CreateGameObject("Stack");
        auto* stack = go->AddComponent<game::BombStackController>();
        // Without an upgrades controller there is no bought level to read, so such tests set
        // powers themselves through UpdateStackPowerValues or UpdatePower.
        stack->Initialize(nullptr, upgrades);
        return stack;
    }
    game::UpgradesController* MakeUpgrades() {
        engine::GameObject* go = world.scene().CreateGameObject("Upgrades");
        auto* upgrades = go->AddComponent<game::UpgradesController>();
        upgrades->AllUpgradeItems = game::UpgradesController::CreateAllKinds();
        return upgrades;
    }
    std::vector<game::Bomb*> Bombs(game::BombStackController* s) {
        std::vector<game::Bomb*> out;
        // Raw pointers in list order, copied so that they keep the order of this moment when later
        // throws move the bombs along.
        for (auto& b : s->Bombs()) out.push_back(b.Get());
        return out;
    }
};

TEST_F(BombStackTest, FourThrowsBringEveryBombOnceAndTheFifthTheFirstAgain) {
    game::BombStackController* stack = MakeStack();
    const std::vector<game::Bomb*> start = Bombs(stack);
    ASSERT_EQ(start.size(), 4u);
    std::vector<game::Bomb*> thrown;
    for (int i = 0; i < 5; ++i) thrown.push_back(stack->GetBomb());
    // The cycle starts at index 1 and reaches index 0 last, so the fifth throw is the first to
    // repeat.
    EXPECT_EQ(thrown[0], start[1]);
    EXPECT_EQ(thrown[1], start[2]);
    EXPECT_EQ(thrown[2], start[3]);
    EXPECT_EQ(thrown[3], start[0]);
    EXPECT_EQ(thrown[4], thrown[0]);
}

TEST_F(BombStackTest, TheThrownBombHidesAndTheOthersShowAgainInTheTrail) {
    game::BombStackController* stack = MakeStack();
    stack->followSpeedLerper = 20.0f;  // the default 1 keeps every trail bomb where it is
    game::Bomb* thrown = stack->GetBomb();
    stack->DeactivateTargetBombVisual();
    EXPECT_FALSE(thrown->visualParent->gameObject()->activeSelf());
    // The thrown bomb is no longer at positions 1 to 3, so this loop sees just the three that must
    // stay visible and parented to the stack.
    for (int i = 1; i < 4; ++i) {
        game::Bomb* b = stack->BombAt(i);
        EXPECT_TRUE(b->visualParent->gameObject()->activeSelf());
        EXPECT_EQ(b->transform()->parent(), stack->transform());
    }
    Seconds(1.0);  // the trail settles on its slots behind the player
    EXPECT_NEAR(stack->BombAt(1)->transform()->position().z, stack->SlotPosition(0).z, 0.05f);
}

TEST_F(BombStackTest, ReplaceableBombsComeSkillLessFromTheBackThenFromTheFront) {
    struct Case {
        bool skilled[4];
        int count;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{false, true, true, false}, 2, {3, 0}},     {{false, true, true, false}, 3, {3, 0, 1}},
        {{true, true, true, true}, 2, {1, 0}},       {{false, false, false, false}, 2, {3, 2}},
        {{true, true, true, true}, 6, {3, 2, 1, 0}},  // capped at the carried count
    };
    for (const Case& c : cases) {
        // Each case needs a new stack, because UpdatePower leaves its skills on the bombs.
        game::BombStackController* stack = MakeStack();
        for (int i = 0; i < 4; ++i)
            stack->BombAt(i)->UpdatePower(1.0f, c.skilled[i] ? &skills.stickySkill : nullptr);
        // With skills at 1 and 2 and a count of 3, the skill-less 3 and 0 go first, then one
        // skilled bomb from the front, index 1. Several skilled picks are listed highest index
        // first: two out of four skilled bombs give 1, 0.
        std::vector<game::Bomb*> offered = stack->GetReplacableBombs(c.count);
        ASSERT_EQ(offered.size(), c.expected.size()) << c.count;
        for (std::size_t k = 0; k < offered.size(); ++k)
            EXPECT_EQ(offered[k], stack->BombAt(c.expected[k])) << k;
    }
}

TEST_F(BombStackTest, AReplacedBombTakesTheOldPowerAndASecondReplacementOfItIsRefused) {
    game::BombStackController* stack = MakeStack();
    stack->UpdateStackPowerValues(2);  // powers 1, 1, 1, 2
    game::Bomb* old = stack->BombAt(3);
    game::Bomb* gateBomb = MakeBomb(1.0f, &skills.ricochetSkill);
    // The newcomer keeps its own skill but trades its power of 1 for the 2 of the bomb it
    // replaces, so a swap does not undo the stack's level.
    stack->ReplaceBomb(gateBomb, old);
    EXPECT_EQ(stack->BombAt(3), gateBomb);
    EXPECT_FLOAT_EQ(gateBomb->Power(), 2.0f);
    EXPECT_EQ(gateBomb->Skill(), &skills.ricochetSkill);
    EXPECT_EQ(gateBomb->transform()->parent(), stack->transform());

    game::Bomb* another = MakeBomb(1.0f, &skills.stickySkill);
    // The old bomb has already left the stack, so the lookup fails: a message is logged and
    // position 3 stays as it was.
    stack->ReplaceBomb(another, old);
    EXPECT_TRUE(log.Contains("Couldn't find the bomb"));
    EXPECT_EQ(stack->BombAt(3), gateBomb);
    Frames(1);
    EXPECT_EQ(stack->Bombs().size(), 4u);
}

TEST_F(BombStackTest, APowerUpgradeRecomputesThePowersAndABoughtLevelPersistsIntoTheNextStack) {
    game::UpgradesController* upgrades = MakeUpgrades();
    auto* power = upgrades->GetUpgradeItem<game::PowerUpgradeItem>();
    game::BombStackController* stack = MakeStack(upgrades);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(stack->BombAt(i)->Power(), 1.0f);

    store->SetInt(power->SavePrefKey(), 2);  // the first purchase, as the item stores it
    // The event makes the existing stack recompute: level 2 deals one point, to index 3.
    upgrades->OnItemUpgraded(power, 2);
    EXPECT_FLOAT_EQ(stack->BombAt(3)->Power(), 2.0f);

    game::BombStackController* next = MakeStack(upgrades);  // the next level's player
    EXPECT_FLOAT_EQ(next->BombAt(3)->Power(), 2.0f);
    EXPECT_FLOAT_EQ(next->BombAt(0)->Power(), 1.0f);
    EXPECT_EQ(next->BombAt(0)->powerText->text(), "1");
    EXPECT_EQ(next->BombAt(3)->powerText->text(), "2");
}

}  // namespace
}  // namespace player_test
