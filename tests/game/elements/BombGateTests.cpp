/*
 * Builds gates from level text and checks how hits on a panel become bombs and what a player
 * receives by walking through. The panel tests call IncreaseGateValue directly: progress grows, a
 * full bar raises the bomb layer's level by one, and the count text and the bar follow. The player
 * tests let the world run until the runner has passed the gate, then look at the gun's power or
 * the bomb stack. The level has to exist before the player, who is initialized with it, and a
 * panel must be hit before the runner reaches it.
 */
#include "game/elements/GateTestWorld.h"

#include <cmath>
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Transform.h"
#include "game/elements/BombLayer.h"
#include "game/elements/MathGateSubBomb.h"
#include "game/player/BombStackController.h"
#include "game/player/MainPlayerController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/track/RunnerFollowerBase.h"

namespace gate_test {
namespace {

class BombGateTest : public GateTestWorld {
protected:
    // The skills argument goes into the level text as it is, so it must be a complete JSON list.
    // The result is null if the panel built is not a bomb panel.
    game::MathGateSubBomb* BombPanel(float target, int maxLevel,
                                     const char* skills = R"(["RicochetSkill"])") {
        auto* sub = OnePanel(std::string(R"({"GateType": "BombGateType", "TargetProgress": )") +
                                 std::to_string(target) + R"(, "MaxLevel": )" +
                                 std::to_string(maxLevel) + R"(, "SkillTypes": )" + skills + "}",
                             "BombGate");
        return dynamic_cast<game::MathGateSubBomb*>(sub);
    }
    std::string Count(game::MathGateSubBomb* p) { return p->bombLayer->bombCountText->text(); }
};

// With a target of 10, hits of 4 give 4, 8 and 12; the third raises the count and leaves 2, a fill
// of 0.2. However large a hit is, it raises the count by one step at most.
TEST_F(BombGateTest, HitsFillTheBarOneStepPerHitAndCarryTheSurplus) {
    game::MathGateSubBomb* p = BombPanel(10, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Count(p), "x1");
    EXPECT_EQ(p->bombLayer->bombText->text(), skills.ricochetSkill.skillName);
    EXPECT_EQ(p->bombLayer->bombSprite->sprite(), skills.ricochetSkill.bombSprite);
    const float fills[] = {0.4f, 0.8f, 0.2f};
    for (float f : fills) {
        p->IncreaseGateValue(4);
        EXPECT_NEAR(p->FillAmount(), f, 1e-5f);
    }
    EXPECT_EQ(Count(p), "x2");
    p->IncreaseGateValue(25);  // 27: one step only, 17 carried
    EXPECT_EQ(Count(p), "x3");
    EXPECT_NEAR(p->CurrentProgress(), 17.0f, 1e-4f);
    p->IncreaseGateValue(0.5f);  // any hit over a full bar steps again
    EXPECT_EQ(Count(p), "x4");
    // A bomb panel has no number to work on a value with, so the result is 0 even for an input of
    // 100.
    EXPECT_FLOAT_EQ(p->ApplyOperation(100), 0.0f);
}

TEST_F(BombGateTest, TheCountStopsAtTheMaximumWhereTheBarHidesForGood) {
    game::MathGateSubBomb* p = BombPanel(10, 3);
    // The count starts at 1, so two steps reach the maximum of 3: 11 leaves 1, then 12 steps
    // again. The third hit must change nothing.
    for (int i = 0; i < 3; ++i) p->IncreaseGateValue(11);
    EXPECT_EQ(Count(p), "x3");
    EXPECT_FALSE(p->progressBarCanvas->activeSelf());
    p->IncreaseGateValue(50);
    EXPECT_EQ(Count(p), "x3");
    EXPECT_FALSE(p->progressBarCanvas->activeSelf());
}

TEST_F(BombGateTest, AMaximumOfOneAndATargetOfZeroNeitherDivideNorMissTheirEvent) {
    // A maximum of 1 is reached when the level is first set: the panel hears it.
    game::MathGateSubBomb* one = BombPanel(10, 1);
    EXPECT_EQ(Count(one), "x1");
    EXPECT_FALSE(one->progressBarCanvas->activeSelf());
    // Below 1 the layer still hands out one bomb.
    one->bombLayer->maxLevel = 0;
    // The lower bound of 1 wins over the maximum of 0, whatever level is asked for.
    one->bombLayer->SetLevel(4);
    EXPECT_EQ(one->bombLayer->BombCount(), 1);
    // A target of 0 hides the bar and steps with every hit.
    game::MathGateSubBomb* zero = BombPanel(0, 3);
    EXPECT_FALSE(zero->progressBarCanvas->activeSelf());
    zero->IncreaseGateValue(1);
    EXPECT_EQ(Count(zero), "x2");
    // Progress divided by a target of 0 would give infinity or NaN here.
    EXPECT_TRUE(std::isfinite(zero->FillAmount()));
}

TEST_F(BombGateTest, AnEmptySkillListGivesNoBombsAndAnUnknownOneTheExplosion) {
    game::MathGateSubBomb* p = BombPanel(10, 3);
    // The skill list is read when the bombs are asked for, so changing it after the panel was
    // built takes effect.
    p->bombLayer->skillTypes.clear();
    EXPECT_TRUE(p->GetBombs().empty());
    p->bombLayer->skillTypes = {static_cast<game::SkillType>(42)};
    std::vector<game::Bomb*> bombs = p->GetBombs();
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]->Skill(), &skills.explosionSkill);
}

/// A player running through real gates built from level text.
class PlayerThroughGatesTest : public GateTestWorld {
protected:
    PlayerThroughGatesTest() {
        // At speed 8, three seconds cover about 24 units, which takes the runner from 5 past the
        // gate at 20. The wide percent range leaves room for the gain to show in full, and the
        // multiplier of 20 turns an operation number of 50 into 10 percent.
        configs.MainPlayerRunnerForwardSpeed = 8.0f;
        configs.GunStatMinPercent = 0.0f;
        configs.GunStatMaxPercent = 1000.0f;
        configs.MathGatePowerEffectMultiplier = 20;
    }

    void MakePlayer(game::RunnerLevel* level) {
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), game::PlayerTemplates::kMainPlayer);
        player = go->GetComponent<game::MainPlayerController>();
        player->Initialize(level);
        player->Prepare(game::GunData(game::GunType::Main, 0, "", "", 100.0f, 0.0f, 50.0f), 0, 0, 0,
                        nullptr);
        player->runnerFollower->TeleportToPosition(5.0f, 0.0f);
        player->ChangeStageMode(game::GameplayStage::Runner);
        player->SetActiveState(true);
        player->projectileThrower->SetActiveState(false);  // bombs stay in the stack
    }

    game::MainPlayerController* player = nullptr;
};

// The two panels cancel each other out, so the result tells the cases apart: applying the left one
// once adds 10, applying both would add 0, and applying the left one twice would add 20.
TEST_F(PlayerThroughGatesTest, ThePlayerAppliesThePanelItWalksThroughOnce) {
    game::RunnerLevel* level = BuildLevel(R"([{"template": "MathGate", "distance": 20,
        "values": {"GateWidth": 3, "MathGateDatas": [
            {"GateType": "PowerMathGateType", "Operation": "Add", "OperationNumber": 50},
            {"GateType": "PowerMathGateType", "Operation": "Substract", "OperationNumber": 50}]}}])");
    MakePlayer(level);
    game::MathGate* gate = FirstGate(level);
    // MakePlayer leaves the runner at 0, where the two panels meet; the side step makes the choice
    // clear.
    player->runnerFollower->TeleportToPosition(5.0f, -0.5f);  // under the left panel
    // A reference to the live stat, so the later read sees what the gate did; the starting value
    // is copied into before.
    game::GameplayElementStat& power = player->projectileThrower->Stats()->Power;
    const float before = power.FinalPercent();
    Seconds(3.0);
    EXPECT_TRUE(gate->IsConsumed());
    EXPECT_NEAR(power.FinalPercent(), before + 0.2f * 50.0f, 1e-3f);
    EXPECT_EQ(level->GetManager<game::MathGateManager>()->ConsumedGateCount(), 1);
}

TEST_F(PlayerThroughGatesTest, ABombGateHandsItsSkillBombsToTheStack) {
    game::RunnerLevel* level = BuildLevel(R"([{"template": "BombGate", "distance": 20,
        "values": {"GateWidth": 6, "MathGateDatas": [
            {"GateType": "BombGateType", "TargetProgress": 5, "MaxLevel": 3, "SkillTypes": ["StickySkill"]}]}}])");
    MakePlayer(level);
    auto* panel = dynamic_cast<game::MathGateSubBomb*>(Panel(FirstGate(level), 0));
    // 6 passes the target of 5 once, raising the count from 1 to 2. This has to happen before the
    // run, since the bombs are handed over at the gate.
    panel->IncreaseGateValue(6);  // two bombs
    game::BombStackController* stack = player->bombStackController.Get();
    Seconds(3.0);
    int sticky = 0;
    // A place in the stack can be empty, so the pointer is tested first.
    for (const auto& b : stack->Bombs())
        if (b && b->Skill() == &skills.stickySkill) ++sticky;
    EXPECT_EQ(sticky, 2);
    // The handed-over bombs take places within the stack's limit and do not make it longer.
    EXPECT_EQ(stack->Bombs().size(), static_cast<std::size_t>(stack->maxBombCount));
    // Nothing of the gate's bombs is left on the gate.
    EXPECT_EQ(panel->bombLayer->gameObject()->GetComponentInChildren<game::Bomb>(true), nullptr);
    EXPECT_FALSE(panel->bombLayer->bombCountText->gameObject()->activeSelf());
}

}  // namespace
}  // namespace gate_test
