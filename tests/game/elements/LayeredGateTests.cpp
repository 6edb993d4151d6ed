/*
 * Checks panels whose number is guarded by a layered shield. A hit first lowers the shield's
 * health, the container drops layers to match, and what is left of the hit raises the number as on
 * an ordinary panel. Health is clamped to a configured maximum, which is also shared out among the
 * layers, so the config has to be set before a panel is built. The health bar and the thrown
 * fragments need time to pass, which Seconds() provides.
 */
#include "game/elements/GateTestWorld.h"

#include <cmath>
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/elements/MathGateLayerObject.h"
#include "game/elements/MathGateLayerObjectContainer.h"
#include "game/elements/MathGateSubLayered.h"

namespace gate_test {
namespace {

class LayeredGateTest : public GateTestWorld {
protected:
    // With three layers, a maximum of 30 gives 10 health per layer, the figure the hits below are
    // chosen around.
    LayeredGateTest() { configs.MathGateLayeredMaxHealth = 30; }

    // Null when the template yields no layered panel, which the first test asserts against before
    // using the result.
    game::MathGateSubLayered* Layered(float health, float number = 1) {
        return dynamic_cast<game::MathGateSubLayered*>(
            OnePanel(R"({"GateType": "PowerMathGateType", "OperationNumber": )" +
                         std::to_string(number) + R"(, "Health": )" + std::to_string(health) + "}",
                     "LayeredMathGate"));
    }
};

TEST_F(LayeredGateTest, HitsWearTheShieldLayerByLayerAndOnlyTheSurplusReachesTheNumber) {
    game::MathGateSubLayered* p = Layered(30);
    ASSERT_NE(p, nullptr);
    game::MathGateLayerObjectContainer* c = p->ActiveLayerObjectContainer();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CurrentActiveLayerCount(), 3);
    EXPECT_FLOAT_EQ(c->HealthPerLayer(), 10.0f);
    // The layers are stretched across the panel.
    EXPECT_NEAR(c->mathGateLayerObjects[0]->transform()->lossyScale().x, 3.0f * 0.92f, 1e-3f);

    // 30 - 12 leaves 18: one layer of 10 is gone and the second is worn but still stands, so two
    // remain and the number is untouched.
    p->IncreaseGateValue(12);
    EXPECT_FLOAT_EQ(p->CurrentHealth(), 18.0f);
    EXPECT_EQ(c->CurrentActiveLayerCount(), 2);
    EXPECT_FLOAT_EQ(p->OperationNumber, 1.0f);
    // The fill is checked after a short wait, when it has settled at 18 / 30 = 0.6.
    Seconds(0.3);
    EXPECT_NEAR(p->fillImage->localScale().x, 0.6f, 1e-4f);

    // The shield absorbs its last 18 of the 25, and the surplus of 7 goes to the number.
    p->IncreaseGateValue(25);
    EXPECT_TRUE(c->AllLayersRemoved());
    EXPECT_FLOAT_EQ(p->OperationNumber, 8.0f);  // 1 + 7
    p->IncreaseGateValue(2);                    // an ordinary panel now
    EXPECT_FLOAT_EQ(p->OperationNumber, 10.0f);
    Seconds(0.3);
    EXPECT_FALSE(p->healthBar->activeSelf());
}

TEST_F(LayeredGateTest, ABrokenLayerThrowsItsFragmentsAndRemovesThemLater) {
    game::MathGateSubLayered* p = Layered(30);
    game::MathGateLayerObjectContainer* c = p->ActiveLayerObjectContainer();
    // Layers break from the back of the active list, so this is the one that a hit of exactly one
    // layer's 10 health demolishes.
    game::MathGateLayerObject* first = c->ActiveLayers().back().Get();
    ASSERT_EQ(first->Fragments().size(), 9u);
    engine::Rigidbody* shard = first->Fragments()[0].Get();
    // Until the break the fragments are kinematic and their parent is inactive, so physics leaves
    // them in place.
    EXPECT_TRUE(shard->isKinematic());
    EXPECT_FALSE(first->FragmentParent()->activeSelf());
    p->IncreaseGateValue(10);
    EXPECT_TRUE(first->IsDemolished());
    EXPECT_FALSE(shard->isKinematic());
    EXPECT_TRUE(first->FragmentParent()->activeSelf());
    EXPECT_FALSE(first->GetComponent<engine::MeshRenderer>()->enabled());
    const glm::vec3 start = shard->transform()->position();
    Seconds(0.5);
    EXPECT_GT(glm::length(shard->transform()->position() - start), 0.1f);
    // The Ref turns false once the object is destroyed, which a raw pointer could not tell. The
    // layer itself outlives its fragments, so `first` may still be asked afterwards.
    engine::Ref<engine::GameObject> fragments(first->FragmentParent());
    Seconds(5.0);
    EXPECT_FALSE(fragments);
    EXPECT_TRUE(first->FragmentsRemoved());
}

TEST_F(LayeredGateTest, ClampedNoAndUnshieldedHealthsStayOrdinaryAndDoNotDivideByZero) {
    game::MathGateSubLayered* over = Layered(90);  // clamped to the maximum of 30
    EXPECT_FLOAT_EQ(over->CurrentHealth(), 30.0f);
    EXPECT_EQ(over->ActiveLayerObjectContainer()->CurrentActiveLayerCount(), 3);
    over->IncreaseGateValue(15);
    Seconds(0.3);
    EXPECT_NEAR(over->Progress(), 0.5f, 1e-5f);  // from the clamped health, not from 90

    // Without health there is no shield: the bar is hidden and the first hit counts in full, 1 + 4
    // = 5.
    game::MathGateSubLayered* none = Layered(0);
    EXPECT_FALSE(none->healthBar->activeSelf());
    none->IncreaseGateValue(4);
    EXPECT_FLOAT_EQ(none->OperationNumber, 5.0f);

    configs.MathGateLayeredMaxHealth = 0;  // nothing to share among the layers
    // The clamp turns the 30 into 0, so health per layer and progress would both have a zero
    // divisor; the panel must act as unshielded and still report a finite progress.
    game::MathGateSubLayered* unshielded = Layered(30);
    EXPECT_FALSE(unshielded->ActiveLayerObjectContainer()->HasShield());
    unshielded->IncreaseGateValue(4);
    EXPECT_FLOAT_EQ(unshielded->OperationNumber, 5.0f);
    EXPECT_TRUE(std::isfinite(unshielded->Progress()));
}

TEST_F(LayeredGateTest, ALayerWithoutFragmentsWarnsAndStillBreaks) {
    engine::GameObject* containerObject =
        world.templates().Instantiate(world.scene(), game::GateContent::kMathGateLayerContainer);
    auto* c = containerObject->GetComponent<game::MathGateLayerObjectContainer>();
    // Removed at once and before Initialize(), so that the container meets a layer without
    // fragments while setting up.
    engine::DestroyImmediate(containerObject->transform()->Find("Layer2_root")->gameObject());
    c->Initialize(30, 30);
    EXPECT_TRUE(log.Contains("has no fragment parent"));
    // RemoveLayers() updates both variables: `health` is what the shield has left and `surplus`
    // what the hit had to spare. It returns false while layers remain and true once the shield is
    // gone.
    float health = 30, surplus = 0;
    EXPECT_FALSE(c->RemoveLayers(10, health, surplus));
    EXPECT_EQ(c->CurrentActiveLayerCount(), 2);

    // A container without layers has no shield and no division by zero.
    c->mathGateLayerObjects.clear();
    c->Initialize(30, 30);
    EXPECT_FALSE(c->HasShield());
    // A hit of 8 on 5 health leaves a surplus of 3, even with no layer to remove.
    health = 5;
    EXPECT_TRUE(c->RemoveLayers(8, health, surplus));
    EXPECT_FLOAT_EQ(surplus, 3.0f);
}

}  // namespace
}  // namespace gate_test
