/*
 * Follows math gates from level text to the value they hand back. A gate lays out one panel per
 * description, hits change a panel's number, and a gate that is passed applies the chosen panel's
 * operation and is consumed. Config values decide effect strength, reveal hits and limits, so the
 * tests set them before building a level, or refresh the built panels afterwards. Movement and
 * projectiles depend on time and are driven by Seconds().
 */
#include "game/elements/GateTestWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Transform.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/track/RunnerLevelObjectTransform.h"

namespace gate_test {
namespace {

using Op = game::MathGateSub::MathOperation;

class MathGateTest : public GateTestWorld {};

TEST_F(MathGateTest, LayoutPutsOnePanelPerDescriptionSideBySideAndPicksThePanelUnderAPosition) {
    game::RunnerLevel* level = BuildLevel(R"([{"template": "MathGate", "distance": 40,
        "values": {"GateWidth": 2, "MathGateDatas": [
            {"GateType": "PowerMathGateType", "Operation": "Add", "OperationNumber": 5},
            {"GateType": "RateMathGateType", "Operation": "Multiply", "OperationNumber": 2},
            {"GateType": "RangeMathGateType", "Operation": "Substract", "OperationNumber": 3}]}}])");
    game::MathGate* gate = FirstGate(level);
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->MathGateSubs().size(), 3u);
    // Three panels of width 2 are centred on the gate, so the middles lie at (i - 1) x 2 and the
    // whole gate is 6 wide.
    const float xs[] = {-2.0f, 0.0f, 2.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        game::MathGateSub* p = Panel(gate, i);
        EXPECT_NEAR(p->transform()->localPosition().x, xs[i], 1e-5f);
        EXPECT_FLOAT_EQ(p->gateWidth, 2.0f);
        EXPECT_FLOAT_EQ(p->spriteRenderer->transform()->localScale().x, 2.0f);
    }
    EXPECT_EQ(Panel(gate, 1)->Operation, Op::Multiply);
    EXPECT_EQ(Panel(gate, 0)->GateKind(), game::MathGateKind::Power);
    EXPECT_EQ(Panel(gate, 2)->operationTexts[0]->text(), "-3");
    EXPECT_FLOAT_EQ(gate->GetComponent<game::RunnerLevelObjectTransform>()->objectWidth, 6.0f);
    EXPECT_NEAR(gate->transform()->position().z, 40.0f, 1e-3f);
    // The trigger spans the whole gate on the gate object; each panel has its own collider.
    ASSERT_NE(gate->BoxTrigger(), nullptr);
    EXPECT_NEAR(gate->BoxTrigger()->size().x, 6.0f, 1e-5f);
    EXPECT_EQ(gate->gameObject()->layer(), player_test::Layer("MathGate"));
    EXPECT_EQ(Panel(gate, 0)->gameObject()->layer(), player_test::Layer("MathGateSub"));
    EXPECT_NEAR(Panel(gate, 0)->GetComponent<engine::BoxCollider>()->size().x, 2.0f, 1e-5f);

    // A second layout keeps the panels it made.
    engine::Ref<game::MathGateSub> first(Panel(gate, 0));
    gate->ValidateLayout();
    EXPECT_EQ(Panel(gate, 0), first.Get());

    // The panels cover x from -3 to 3 around the gate, with borders at -1 and 1. So -1.5 falls on
    // the first and 1.2 on the last, while positions beyond the ends go to the nearest panel
    // instead of to none.
    const glm::vec3 at = gate->transform()->position();
    EXPECT_EQ(gate->GetPanelForPosition(at + glm::vec3(-9, 0, 0)), Panel(gate, 0));
    EXPECT_EQ(gate->GetPanelForPosition(at + glm::vec3(-1.5f, 0, 0)), Panel(gate, 0));
    EXPECT_EQ(gate->GetPanelForPosition(at), Panel(gate, 1));
    EXPECT_EQ(gate->GetPanelForPosition(at + glm::vec3(1.2f, 0, 0)), Panel(gate, 2));
    EXPECT_EQ(gate->GetPanelForPosition(at + glm::vec3(9, 0, 0)), Panel(gate, 2));
}

TEST_F(MathGateTest, EachOperationAppliesWithItsTypesEffectMultiplier) {
    // The multipliers are percentages: 20 becomes a factor of 0.2.
    configs.MathGatePowerEffectMultiplier = 20;
    configs.MathGateRateEffectMultiplier = 25;
    configs.MathGateRangeEffectMultiplier = 30;
    struct Case {
        const char* type;
        Op op;
        float number, input, expected;
    };
    // Add and Substract scale the panel's number and leave the input whole: 50 - 0.25 x 8 = 48.
    // Multiply, Divide and None scale the complete result, so even None changes the value of a
    // typed panel: 0.3 x 50 = 15.
    const Case cases[] = {
        {"PowerMathGateType", Op::Add, 10, 100, 102},     // 0.2 x 10 + 100
        {"PowerMathGateType", Op::Multiply, 2, 100, 40},  // 0.2 x (2 x 100), as tuned
        {"RateMathGateType", Op::Substract, 8, 50, 48},
        {"RangeMathGateType", Op::Divide, 2, 50, 7.5f},  // 0.3 x (50 / 2)
        {"RangeMathGateType", Op::None, 4, 50, 15},
        {"", Op::Add, 10, 100, 110},             // no type: the number as it is
        {"", Op::Divide, 0, 100, 100},           // dividing by 0 hands the value back
        {"BogusType", Op::Multiply, 3, 10, 30},  // an unknown type is no type
    };
    for (const Case& c : cases) {
        game::MathGateSub* p = OnePanel(R"({"OperationNumber": 1})");
        ASSERT_NE(p, nullptr);
        p->GateType = c.type;
        p->Operation = c.op;
        p->OperationNumber = c.number;
        // The fields were written straight into a finished panel, so the layout is run again
        // before the operation is applied.
        p->ValidateLayout();
        EXPECT_NEAR(p->ApplyOperation(c.input), c.expected, 1e-4f) << c.type << " " << int(c.op);
    }
}

TEST_F(MathGateTest, HitsGrowAddShrinkSubstractThroughZeroAndLeaveTimesAndDivideAlone) {
    game::MathGateSub* sub = OnePanel(
        R"({"GateType": "PowerMathGateType", "Operation": "Substract", "OperationNumber": 3})");
    EXPECT_EQ(sub->ActiveFeedbackParticle(), sub->negativeFeedbackParticle.Get());
    // Substract 3 counts as -3, and a hit of 5 takes it through zero to 2. The sign lives in the
    // operation, so the panel turns into Add, and its colour and feedback particle must turn with
    // it.
    sub->IncreaseGateValue(5);
    EXPECT_EQ(sub->Operation, Op::Add);
    EXPECT_FLOAT_EQ(sub->OperationNumber, 2.0f);
    EXPECT_EQ(sub->ActiveFeedbackParticle(), sub->positiveFeedbackParticle.Get());
    EXPECT_EQ(sub->spriteRenderer->color(), sub->OperationColor());
    EXPECT_NE(sub->OperationColor(), sub->negativeOperationColor);
    sub->IncreaseGateValue(0.5f);
    EXPECT_EQ(sub->operationTexts[0]->text(), "+2");  // 2.5 rounds to even
    // The number keeps its fraction and rounding touches the text alone: 2.5 + 1 is 3.5, shown as
    // +4. Counting on from the displayed 2 would give +3.
    sub->IncreaseGateValue(1.0f);
    EXPECT_EQ(sub->operationTexts[0]->text(), "+4");  // 3.5 rounds to even

    game::MathGateSub* times = OnePanel(
        R"({"GateType": "RateMathGateType", "Operation": "Multiply", "OperationNumber": 2})");
    times->IncreaseGateValue(4);
    times->IncreaseGateValue(4);
    EXPECT_FLOAT_EQ(times->OperationNumber, 2.0f);
    // The count covers the whole log, so it also shows that the Substract panel's hits gave no
    // warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // once per panel
    EXPECT_TRUE(log.Contains("Can't support Multiply operation right now"));
    // The text is the UTF-8 multiplication sign followed by 2. The literal is split because a hex
    // escape takes in as many hex digits as follow, and the 2 would become part of it.
    EXPECT_EQ(times->operationTexts[0]->text(),
              "\xC3\x97"
              "2");
}

TEST_F(MathGateTest, AProjectileHitOnTheGateRaisesThePanelUnderIt) {
    game::RunnerLevel* level = BuildLevel(R"([{"template": "MathGate", "distance": 30,
        "values": {"GateWidth": 3, "MathGateDatas": [
            {"GateType": "PowerMathGateType", "OperationNumber": 1},
            {"GateType": "RateMathGateType", "OperationNumber": 1}]}}])");
    game::MathGate* gate = FirstGate(level);
    // Two panels of width 3 have their middles at x = -1.5 and 1.5, so the projectile starts 3
    // units in front of the second one. Its hit of 3 raises that panel from 1 to 4 and must leave
    // the neighbour alone.
    game::Projectile* p = MakeProjectile(glm::vec3(1.5f, 1.0f, 27.0f), MakeBomb(3.0f));
    (void)p;
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Panel(gate, 0)->OperationNumber, 1.0f);
    EXPECT_FLOAT_EQ(Panel(gate, 1)->OperationNumber, 4.0f);
}

TEST_F(MathGateTest, AHiddenPanelNeedsItsRevealHitsAndTheRevealingHitCounts) {
    struct Case {
        int configured;
        int hitsToReveal;
    };
    // Counts of 0 and -2 behave like 1: a hidden panel takes at least one hit to open.
    for (const Case c : {Case{3, 3}, Case{0, 1}, Case{-2, 1}}) {
        configs.MathGateRevealToHiddenGateRequiredHitCount = c.configured;
        game::MathGateSub* sub = OnePanel(
            R"({"GateType": "PowerMathGateType", "OperationNumber": 2, "IsHidden": true})");
        EXPECT_FALSE(sub->spriteRenderer->gameObject()->activeSelf());
        EXPECT_TRUE(sub->hiddenLayout->activeSelf());
        // These hits are used up by the reveal and add nothing, so the number is still 2 after
        // them. With one hit to reveal, the loop does not run.
        for (int i = 1; i < c.hitsToReveal; ++i) sub->IncreaseGateValue(5);
        EXPECT_TRUE(sub->IsHidden) << c.configured;
        EXPECT_FLOAT_EQ(sub->OperationNumber, 2.0f);
        // The hit that opens the panel also counts, but by itself: 2 + 5 = 7, without the earlier
        // hits being paid out.
        sub->IncreaseGateValue(5);
        EXPECT_FALSE(sub->IsHidden) << c.configured;
        EXPECT_FLOAT_EQ(sub->OperationNumber, 7.0f);
        EXPECT_TRUE(sub->titleLayout->activeSelf());
        EXPECT_FALSE(sub->hiddenLayout->activeSelf());
    }
    // A hidden times panel is revealed by hits too; its number stays.
    configs.MathGateRevealToHiddenGateRequiredHitCount = 1;
    game::MathGateSub* times = OnePanel(
        R"({"GateType": "RateMathGateType", "Operation": "Multiply", "OperationNumber": 3, "IsHidden": true})");
    // Times panels ignore hits on their number, but the reveal count must still run for them, or a
    // hidden one could not be opened.
    times->IncreaseGateValue(5);
    EXPECT_FALSE(times->IsHidden);
    EXPECT_FLOAT_EQ(times->OperationNumber, 3.0f);
}

TEST_F(MathGateTest, LimitsCapTheNumberAndTheMinimumLimitReachesSubstractPanels) {
    configs.MathGateLimits = {10, 20};
    struct Case {
        bool enabled, minimum;
        const char* panel;
        float hit, expected;
        bool limitShown;
    };
    // In the first case 4 + 8 = 12 is cut to 10, and with limits off the same hit gives 12. A
    // Substract panel keeps its 8 until the minimum limit is switched on; then it is cut to 5,
    // without the limit text that a capped Add panel shows.
    const Case cases[] = {
        {true, false, R"("Operation": "Add", "OperationNumber": 4)", 8, 10, true},
        {false, false, R"("Operation": "Add", "OperationNumber": 4)", 8, 12, false},
        {true, false, R"("Operation": "Substract", "OperationNumber": 8)", 0, 8, false},
        {true, true, R"("Operation": "Substract", "OperationNumber": 8)", 0, 5, false},
    };
    for (const Case& c : cases) {
        // The config is set before OnePanel() because a panel takes its limit into account while
        // it is being built, as the cases without a hit show.
        configs.EnableMathGateLimit = c.enabled;
        configs.EnableMathGateMinimumLimit = c.minimum;
        configs.MathGateLimits = c.minimum ? std::vector<int>{5} : std::vector<int>{10, 20};
        game::MathGateSub* sub =
            OnePanel(std::string(R"({"GateType": "PowerMathGateType", )") + c.panel + "}");
        // A hit of 0 stands for no hit, so the expected number is the work of the layout alone.
        if (c.hit > 0) sub->IncreaseGateValue(c.hit);
        EXPECT_FLOAT_EQ(sub->OperationNumber, c.expected) << c.panel << c.enabled << c.minimum;
        EXPECT_EQ(sub->IsMaxReached(), c.limitShown);
        engine::TextMesh3D* limit = sub->CurrentLimitText();
        // The panel may have no limit text, which counts as not shown.
        EXPECT_EQ(limit && limit->gameObject()->activeSelf(), c.limitShown);
        if (c.limitShown) EXPECT_EQ(limit->text(), "Max 10");
    }
    // Raising the limit index reads the next limit (the table continues past its end).
    configs.EnableMathGateLimit = true;
    configs.EnableMathGateMinimumLimit = false;
    configs.MathGateLimits = {10, 20};
    game::RunnerLevel* level = BuildLevel(R"([{"template": "MathGate", "distance": 30,
        "values": {"MathGateDatas": [{"GateType": "PowerMathGateType", "OperationNumber": 30}]}}])");
    game::MathGateSub* sub = Panel(FirstGate(level), 0);
    EXPECT_FLOAT_EQ(sub->OperationNumber, 10.0f);
    // Index 2 lies one past the two-entry table, and the limit goes on in steps of 10 to 30. The
    // panel already exists, so the manager is asked to pass the new limit on.
    store->SetInt(game::GameplayController::MathGateLimitIndexKey, 2);
    level->GetManager<game::MathGateManager>()->UpdateMathGateLimits();
    EXPECT_FLOAT_EQ(sub->MaxValue(), 30.0f);
    EXPECT_EQ(sub->CurrentLimitText()->text(), "Max 30");
}

TEST_F(MathGateTest, ConsumingAppliesNothingTwiceAndAHiddenPanelHandsTheValueBack) {
    game::RunnerLevel* level = BuildLevel(R"([{"template": "MathGate", "distance": 30,
        "values": {"MathGateDatas": [{"GateType": "PowerMathGateType", "OperationNumber": 10},
                                     {"GateType": "PowerMathGateType", "OperationNumber": 10, "IsHidden": true}]}}])");
    game::MathGate* gate = FirstGate(level);
    auto* manager = level->GetManager<game::MathGateManager>();
    int raised = 0;
    // Counts the notifications for the whole test: the call on the hidden panel, the consuming
    // call and the repeated ConsumeGate() may together raise one.
    auto sub = manager->OnMathGateConsumed.Subscribe([&](game::MathGate*) { ++raised; });
    // The last argument says whether the gate is consumed as well. Here it is false, so the gate
    // stays usable for the next call.
    EXPECT_FLOAT_EQ(gate->ApplyOperationForMathGateSub(Panel(gate, 1), 100, false), 100.0f);
    const float result = gate->ApplyOperationForMathGateSub(Panel(gate, 0), 100, true);
    EXPECT_NEAR(result, 100.0f + 0.2f * 10.0f, 1e-4f);
    EXPECT_FALSE(gate->BoxTrigger()->enabled());
    EXPECT_FALSE(Panel(gate, 0)->spriteRenderer->enabled());
    // The gate is already consumed, so this must be a no-op; otherwise the manager would count the
    // gate twice.
    gate->ConsumeGate(Panel(gate, 0));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(manager->ConsumedGateCount(), 1);
    // A panel of another gate is not this gate's.
    game::MathGateSub* foreign =
        OnePanel(R"({"GateType": "PowerMathGateType", "OperationNumber": 50})");
    // The value comes back unchanged. Had the foreign panel been applied, the result would be 7 +
    // 0.2 x 50 = 17.
    EXPECT_FLOAT_EQ(gate->ApplyOperationForMathGateSub(foreign, 7, false), 7.0f);
}

TEST_F(MathGateTest, AMovingGateSlidesBetweenTheRoadEdgesAndAStillOneWarns) {
    game::RunnerLevel* level =
        BuildLevel(R"([{"template": "MathGate", "distance": 30, "offset": 0.2,
        "values": {"GateWidth": 2, "IsMoving": true, "moveSpeed": 2,
                   "MathGateDatas": [{"GateType": "PowerMathGateType"}]}}])");
    game::MathGate* gate = FirstGate(level);
    const float startX = gate->transform()->position().x;
    // The offset is a share of the road's half width: 0.2 x 3 = 0.6.
    EXPECT_NEAR(startX, 0.6f, 1e-3f);
    EXPECT_TRUE(gate->MoveSequence().IsActive());
    EXPECT_EQ(gate->MovingTransform(), Panel(gate, 0)->transform());
    // The nearer end is the right one, at offset 1 - 1/3 (x = 2): 0.7 s away at 2 units/s.
    Seconds(0.7);
    EXPECT_NEAR(gate->transform()->position().x, 2.0f, 0.05f);
    // From the right end to the left one it is 4 units, or 2 s at 2 units/s: 0.7 s back to the
    // start and 1.3 s beyond it. Another 1.3 s closes the loop at the start. The tolerance of 0.05
    // leaves room for the time steps.
    Seconds(0.7 + 1.3);
    EXPECT_NEAR(gate->transform()->position().x, -2.0f, 0.05f);
    Seconds(1.3);
    EXPECT_NEAR(gate->transform()->position().x, startX, 0.05f);

    game::RunnerLevel* still = BuildLevel(R"([{"template": "MathGate", "distance": 30,
        "values": {"IsMoving": true, "moveSpeed": 0, "MathGateDatas": [{"GateType": "PowerMathGateType"}]}}])");
    // At speed 0 a slide would have no finite duration, so no sequence is started and the log says
    // why the gate does not move.
    EXPECT_FALSE(FirstGate(still)->MoveSequence().IsActive());
    EXPECT_TRUE(log.Contains("stands still"));
}

TEST_F(MathGateTest, ClaimingAHigherLimitReachesTheGatesOfTheLiveLevel) {
    configs.EnableMathGateLimit = true;
    configs.MathGateLimits = {10, 20};
    const std::string text =
        R"({"roads": [{"kind": "spline", "width": 6, "points": [[0, 0, 0], [0, 0, 60]]}],
            "managers": [{"type": "MathGateManager", "objects": [{"template": "MathGate",
              "distance": 30, "values": {"MathGateDatas": [
                {"GateType": "PowerMathGateType", "OperationNumber": 40}]}}]}]})";
    // Shared with the template's lambda, which keeps a copy of the pointer, so the description
    // lives as long as the registered template can build from it.
    auto level = std::make_shared<game::LevelDescription>();
    std::string error;
    ASSERT_TRUE(game::LevelFile::Parse(text, "limit.json", *level, error)) << error;
    // The level manager creates levels by template name, so the parsed level is registered under
    // the name that LevelPrefab gives below.
    world.templates().Register("LimitLevel", [level](engine::Scene& s, engine::Transform* p) {
        return game::LevelBuilder::Build(*level, s, p);
    });
    engine::GameObject* go = world.scene().CreateGameObject("Flow");
    auto* levels = go->AddComponent<game::LevelManager>();
    levels->levelDatas = {game::LevelData{}};
    levels->levelDatas[0].ID = 1;
    levels->levelDatas[0].LevelPrefab = "LimitLevel";
    auto* gameplay = go->AddComponent<game::GameplayController>();
    // Links the controller to the manager that holds the live level, whose gates the new limit has
    // to reach.
    gameplay->levelManager = levels;
    levels->CreateLevel(0);
    game::MathGateSub* sub = Panel(FirstGate(levels->CurrentRunnerLevelInstance()), 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->CurrentLimitText()->text(), "Max 10");
    // Moves the index from 0 to 1 and the limit from 10 to 20. Unlike the limit test above,
    // nothing here calls UpdateMathGateLimits(), so the controller has to bring the change to the
    // built panels itself.
    gameplay->IncreaseMathGateLimitIndex();
    EXPECT_FLOAT_EQ(sub->MaxValue(), 20.0f);
    EXPECT_EQ(sub->CurrentLimitText()->text(), "Max 20");
}

}  // namespace
}  // namespace gate_test
