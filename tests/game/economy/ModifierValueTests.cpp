// Values with ordered add and multiply modifiers, and their change detection.

#include "game/economy/ModifierValue.h"

#include "EconomyTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::ModifierValue;
using Op = ModifierValue::Operation;

// Counts every published value.
struct Listener {
    // The callback captures this, so a Listener has to stay where it was built. Members are set up
    // in declaration order: values exists before sub can deliver into it, and sub is torn down
    // first.
    explicit Listener(ModifierValue& value)
        : sub(value.OnValueChanged.Subscribe([this](float v) { values.push_back(v); })) {}
    std::vector<float> values;
    engine::Subscription sub;
};

struct OrderCase {
    std::vector<std::pair<Op, std::optional<float>>> modifiers;
    float expected;
};

class ModifierOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ModifierOrderTest, ModifiersApplyInInsertionOrder) {
    ModifierValue value(10.0f);
    for (const auto& [op, operand] : GetParam().modifiers) value.AddModifier(op, operand);
    EXPECT_FLOAT_EQ(value.FinalValue(), GetParam().expected);
    EXPECT_EQ(value.BaseValue(), 10.0f);
}

// Starting from 10, the second row gives (10 + 2) x 3 = 36 and the third 10 x 3 + 2 = 32, so
// grouping the operations by kind would fail one of them. The last row runs 10, 5, 2.5, 1.5.
INSTANTIATE_TEST_SUITE_P(
    Table, ModifierOrderTest,
    ::testing::Values(OrderCase{{}, 10.0f},
                      OrderCase{{{Op::Add, 2.0f}, {Op::Multiply, 3.0f}}, 36.0f},
                      OrderCase{{{Op::Multiply, 3.0f}, {Op::Add, 2.0f}}, 32.0f},
                      // A modifier without an operand is the identity of its operation.
                      OrderCase{{{Op::Add, std::nullopt}, {Op::Multiply, std::nullopt}}, 10.0f},
                      OrderCase{{{Op::Multiply, 0.5f}, {Op::Multiply, 0.5f}, {Op::Add, -1.0f}},
                                1.5f}));

TEST(ModifierValueTest, OnlyRealChangesArePublished) {
    ModifierValue value(100.0f);
    Listener listener(value);
    value.AddModifier(Op::Multiply);  // identity: nothing changes
    // Floats near 100 lie about 0.0000076 apart, so this literal really differs from 100 and tests
    // the tolerance rather than plain equality.
    value.SetBaseValue(100.00001f);   // within the tolerance of 0.000001 x 100
    EXPECT_TRUE(listener.values.empty());
    EXPECT_EQ(value.FinalValue(), 100.0f);  // keeps the old value

    value.SetBaseValue(101.0f);
    EXPECT_EQ(listener.values, std::vector<float>{101.0f});
}

TEST(ModifierValueTest, OperandChangesWaitForTheNextRecompute) {
    ModifierValue value(4.0f);
    Listener listener(value);
    auto speedBand = value.AddModifier(Op::Multiply);
    // Changing an operand through the handle recomputes nothing, so the value stays 4 until Update
    // makes it 4 x 2 = 8.
    speedBand->ChangeOperationValue(2.0f);
    EXPECT_EQ(value.FinalValue(), 4.0f);
    value.Update();
    EXPECT_EQ(value.FinalValue(), 8.0f);

    speedBand->ResetOperationValue();
    EXPECT_EQ(speedBand->OperationValue(), 1.0f);
    value.SetBaseValue(4.0f);  // same base, but the recompute picks up the reset
    EXPECT_EQ(value.FinalValue(), 4.0f);
    // Two entries prove that adding the identity modifier, changing the operand and resetting it
    // published nothing by themselves.
    EXPECT_EQ(listener.values, (std::vector<float>{8.0f, 4.0f}));
}

TEST(ModifierValueTest, KilledModifiersStopCountingAndLeaveAtTheNextUpdate) {
    ModifierValue value(10.0f);
    auto add = value.AddModifier(Op::Add, 5.0f);
    auto mul = value.AddModifier(Op::Multiply, 2.0f);
    EXPECT_EQ(value.FinalValue(), 30.0f);

    // Kill only marks the modifier. It passes its input through and stays listed until Update
    // drops it, which leaves 10 x 2 = 20.
    add->Kill();
    EXPECT_EQ(add->ApplyModifier(1.0f), 1.0f);  // no longer counts
    EXPECT_EQ(value.Modifiers().size(), 2u);
    value.Update();
    EXPECT_EQ(value.Modifiers().size(), 1u);
    EXPECT_EQ(value.FinalValue(), 20.0f);

    // Unlike a single Kill, this empties the list and restores the base without waiting for
    // Update.
    value.KillAllModifiers();
    EXPECT_TRUE(value.Modifiers().empty());
    EXPECT_TRUE(mul->KillFlag());  // the holder's handle tells the truth
    EXPECT_EQ(value.FinalValue(), 10.0f);
}

TEST(ModifierValueTest, FinalValueAsIntRoundsDown) {
    // The -0.5 case separates rounding down from truncation, which would give 0.
    for (const auto& [base, expected] : {std::pair{2.9f, 2}, {-0.5f, -1}, {3.0f, 3}, {-3.0f, -3}}) {
        ModifierValue value(base);
        EXPECT_EQ(value.FinalValueAsInt(), expected) << base;
    }
}

class TimedModifierTest : public economy_test::EconomyTestWorld {};

TEST_F(TimedModifierTest, EndsOnceTheGameTimeReachesItsEnd) {
    ModifierValue value(3.0f);
    // The middle argument is the lifetime in seconds and the last the operand: 3 + 1 = 4.
    auto boost = value.AddTimedModifier(Op::Add, 0.5f, 1.0f);
    EXPECT_EQ(value.FinalValue(), 4.0f);
    world.StepSeconds(0.4);
    value.Update();
    EXPECT_FALSE(boost->KillFlag());
    // The total is now 0.6 s, past the end at 0.5 s. One Update then marks the modifier, removes
    // it and recomputes.
    world.StepSeconds(0.2);
    value.Update();
    EXPECT_TRUE(boost->KillFlag());
    EXPECT_EQ(value.FinalValue(), 3.0f);
    EXPECT_TRUE(value.Modifiers().empty());
}

}  // namespace
