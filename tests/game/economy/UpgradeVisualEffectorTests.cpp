// Particle bursts on the player when an upgrade level is bought.

#include "game/economy/UpgradeVisualEffector.h"

#include "EconomyTestWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/UpgradeVisualParticle.h"
#include "game/economy/UpgradesController.h"

#include <glm/gtc/quaternion.hpp>

namespace {

// Serves as both the template key and the name of the root object, which is how Bursts finds the
// instances.
constexpr const char* kBurst = "UpgradeBurst";
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Any colour that is not white will do here: it stands for the parts that have to take the item's
// colour.
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};

class UpgradeVisualEffectorTest : public economy_test::EconomyTestWorld {
protected:
    // Builds the whole chain from wallet to controller to effector, but leaves the effector
    // uninitialised, so each test decides when it starts listening. The 1000 in the wallet has to
    // cover the levels a test buys, up to four in one test.
    UpgradeVisualEffectorTest() : wallet("MainWallet", 1000, 0) {
        // The burst: a tinted system with a white highlight key, and an all-white sparkle.
        world.templates().Register(kBurst, [](engine::Scene& scene, engine::Transform* parent) {
            engine::GameObject* root = scene.CreateGameObject(kBurst, parent);
            auto* particle = root->AddComponent<game::UpgradeVisualParticle>();
            auto* body = root->AddComponent<engine::ParticleSystem>();
            // With automatic playing off, a system found playing later must have been started by
            // the effect itself.
            body->main.playOnAwake = false;
            body->main.startColor = engine::MinMaxColor(kGrey, kWhite);
            body->colorOverLifetime.color.SetKeys(
                {{glm::vec3(0.2f), 0.0f}, {glm::vec3(1.0f), 0.5f}}, {{1.0f, 0.0f}});
            auto* sparkle = scene.CreateGameObject("Sparkle", root->transform())
                                ->AddComponent<engine::ParticleSystem>();
            sparkle->main.playOnAwake = false;
            sparkle->main.startColor = engine::MinMaxColor(kWhite);
            // The tests rely on this order: index 0 is the tinted body and index 1 the sparkle.
            particle->particles = {body, sparkle};
            return root;
        });
        engine::GameObject* rig = world.scene().CreateGameObject("Upgrades");
        controller = rig->AddComponent<game::UpgradesController>();
        controller->AllUpgradeItems = game::UpgradesController::CreateAllKinds();
        controller->Initialize(&wallet);
        effector = rig->AddComponent<game::UpgradeVisualEffector>();
        effector->upgradeVisualParticlePrefab = kBurst;
        effector->creationOffset = {0.0f, 1.0f, 2.0f};
        power = controller->GetUpgradeItem<game::PowerUpgradeItem>();
        // Differs from both grey and white, so a colour left alone cannot pass for a tinted one.
        power->BackgroundPrimaryColor = {1.0f, 0.2f, 0.1f, 1.0f};

        player = world.scene().CreateGameObject("Player");
        player->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        // The quarter turn makes the offset meaningful: its 2 units along z end up along the
        // world's x axis, so adding the offset without the rotation would miss the expected point.
        player->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    }

    // Searches the scene roots only, so a burst parented to its target would not be found. The
    // pointers belong to the scene and are good only while the bursts live.
    std::vector<engine::GameObject*> Bursts() {
        std::vector<engine::GameObject*> out;
        for (const auto& root : world.scene().roots())
            if (root->name() == kBurst) out.push_back(root.get());
        return out;
    }

    game::PlayerWallet wallet;
    game::UpgradesController* controller = nullptr;
    game::UpgradeVisualEffector* effector = nullptr;
    game::PowerUpgradeItem* power = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(UpgradeVisualEffectorTest, ABoughtLevelBurstsOnEachTargetInTheItemsColour) {
    effector->Initialize(controller);
    effector->copyTargetOrientation = true;
    effector->AssignTargets({player->transform()});
    ASSERT_TRUE(controller->TryUpgradeItem(power));

    const auto bursts = Bursts();
    ASSERT_EQ(bursts.size(), 1u);
    engine::Transform* t = bursts[0]->transform();
    const glm::vec3 expected = player->transform()->TransformPoint({0.0f, 1.0f, 2.0f});
    EXPECT_NEAR(glm::distance(t->position(), expected), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is 1
    // for equal orientations.
    EXPECT_NEAR(glm::abs(glm::dot(t->rotation(), player->transform()->rotation())), 1.0f, 1e-4f);

    auto* particle = bursts[0]->GetComponent<game::UpgradeVisualParticle>();
    engine::ParticleSystem* body = particle->particles[0].Get();
    engine::ParticleSystem* sparkle = particle->particles[1].Get();
    // Only the grey end of the range takes the item's colour. Tinting works on each colour by
    // itself, not on the system as a whole.
    EXPECT_EQ(body->main.startColor.min, power->BackgroundPrimaryColor);
    EXPECT_EQ(body->main.startColor.max, kWhite);  // white parts stay white
    ASSERT_EQ(body->colorOverLifetime.color.colorKeys().size(), 2u);
    EXPECT_EQ(body->colorOverLifetime.color.colorKeys()[0].color,
              glm::vec3(power->BackgroundPrimaryColor));
    // The tint replaces a key's colour but must keep its time, or the fade would shift.
    EXPECT_EQ(body->colorOverLifetime.color.colorKeys()[0].time, 0.0f);
    EXPECT_EQ(body->colorOverLifetime.color.colorKeys()[1].color, glm::vec3(1.0f));
    EXPECT_EQ(sparkle->main.startColor.min, kWhite);
    EXPECT_TRUE(body->isPlaying());
    // Nothing else removes the burst: it is destroyed when its particle system stops.
    EXPECT_EQ(body->main.stopAction, engine::ParticleSystemStopAction::Destroy);
}

// copyTargetOrientation is left at its default. The player is turned by 90 degrees, so a copied
// rotation would give a dot product of about 0.71 with the identity instead of 1.
TEST_F(UpgradeVisualEffectorTest, WithoutOrientationTheBurstStandsUpright) {
    effector->Initialize(controller);
    effector->AssignTargets({player->transform()});
    ASSERT_TRUE(controller->TryUpgradeItem(power));
    ASSERT_EQ(Bursts().size(), 1u);
    EXPECT_NEAR(glm::abs(glm::dot(Bursts()[0]->transform()->rotation(), glm::quat(1, 0, 0, 0))),
                1.0f, 1e-5f);
}

TEST_F(UpgradeVisualEffectorTest, NoBurstWhenInactiveOrWithoutLiveTargets) {
    ASSERT_TRUE(controller->TryUpgradeItem(power));  // not initialised: not listening
    effector->Initialize(controller);
    EXPECT_TRUE(effector->IsActive());
    // The upgrade itself succeeds each time: missing targets or an inactive effector hold back
    // only the burst, never the purchase.
    ASSERT_TRUE(controller->TryUpgradeItem(power));  // no targets yet
    effector->AssignTargets({player->transform()});
    effector->SetIsActive(false);
    ASSERT_TRUE(controller->TryUpgradeItem(power));
    EXPECT_TRUE(Bursts().empty());

    effector->SetIsActive(true);
    // Destroys the player at once rather than at the end of a frame, so the next purchase already
    // meets a dead target.
    engine::DestroyImmediate(player);  // the player of the last level is gone
    ASSERT_TRUE(controller->TryUpgradeItem(power));
    EXPECT_TRUE(Bursts().empty());
    // The dead target has also been dropped from the list, so it does not pile up from level to
    // level.
    EXPECT_TRUE(effector->Targets().empty());
}

// The game's own burst: coloured sparks in the upgrade's colour with white parts left white,
// played at once, and gone on its own once its particles died.
TEST_F(UpgradeVisualEffectorTest, TheGamesBurstTemplatePlaysInTheItemsColourAndEndsItself) {
    game::UpgradeVisualParticle::RegisterTemplate(world.templates());
    effector->upgradeVisualParticlePrefab = game::UpgradeVisualParticle::kTemplateName;
    effector->Initialize(controller);
    effector->AssignTargets({player->transform()});
    ASSERT_TRUE(controller->TryUpgradeItem(power));
    // A prefab name without a registered template would show up in the log, so this catches a
    // missing registration before the search below fails.
    EXPECT_FALSE(log.Contains("no template"));

    engine::GameObject* burst = nullptr;
    for (const auto& root : world.scene().roots())
        if (root->name() == game::UpgradeVisualParticle::kTemplateName) burst = root.get();
    ASSERT_NE(burst, nullptr);
    // Turns false when the object is destroyed. The raw pointer would dangle and must not be used
    // after the long step at the end.
    engine::Ref<engine::GameObject> alive(burst);
    auto* particle = burst->GetComponent<game::UpgradeVisualParticle>();
    ASSERT_EQ(particle->particles.size(), 2u);
    engine::ParticleSystem* ring = particle->particles[0].Get();
    engine::ParticleSystem* stars = particle->particles[1].Get();
    EXPECT_EQ(ring->main.startColor.min, power->BackgroundPrimaryColor);
    EXPECT_EQ(ring->colorOverLifetime.color.colorKeys().front().color,
              glm::vec3(power->BackgroundPrimaryColor));
    // The gradient runs from the item's colour to white: the first key is tinted and the last,
    // being white, is left alone.
    EXPECT_EQ(ring->colorOverLifetime.color.colorKeys().back().color, glm::vec3(1.0f));
    EXPECT_EQ(stars->main.startColor.min, kWhite);

    // Particles need one step to be emitted; the counts are read before they can die.
    world.Step();
    EXPECT_GT(ring->particleCount(), 0);
    EXPECT_GT(stars->particleCount(), 0);
    // Two more seconds outlast the particles, after which the burst has to remove itself without
    // help from the effector.
    world.StepSeconds(2.0);
    EXPECT_FALSE(alive);
}

}  // namespace
