/*
 * Instantiates the game's registered templates in a test world and checks that the built objects
 * fit the components that use them. The fixture registers the templates before each test body, and
 * Make then builds one by name. The tests look for renderers and particle systems, for a breakable
 * block whose references and dimensions agree with its mesh, and for scenery names that the
 * registry can resolve.
 */
#include "game/track/TrackTestWorld.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/flow/TagsAndLayers.h"
#include "game/track/EnvironmentManager.h"

namespace track_test {
namespace {

using game::GameContent;

// The test framework creates a new fixture for each test, so registration always runs on that
// fixture's own world.
class GameContentTest : public TrackTestWorld {
protected:
    GameContentTest() { GameContent::RegisterTemplates(world.templates()); }
    engine::GameObject* Make(const char* name) {
        return world.templates().Instantiate(world.scene(), name);
    }
};

// Renderers are searched in the whole hierarchy, so one on a child is enough, while the particle
// system has to sit on the root object.
TEST_F(GameContentTest, EveryTemplateBuildsSomethingVisible) {
    for (const char* name :
         {GameContent::kPreEndingBlock, GameContent::kMoneyPickup, GameContent::kHighScoreSign,
          GameContent::kSceneryTree, GameContent::kSceneryPine, GameContent::kSceneryRock,
          GameContent::kSceneryBush, GameContent::kSceneryPost}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = Make(name);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name(), name);
        EXPECT_FALSE(go->GetComponentsInChildren<engine::Renderer>().empty());
    }
    for (const char* name : {GameContent::kMoneyBlastParticle, GameContent::kEndingConfetti}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = Make(name);
        ASSERT_NE(go, nullptr);
        auto* particles = go->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_FALSE(particles->main.playOnAwake);  // played by the game, not on creation
    }
}

TEST_F(GameContentTest, TheBlockIsWiredForTheBreakRules) {
    engine::GameObject* go = Make(GameContent::kPreEndingBlock);
    EXPECT_EQ(go->layer(), game::TagsAndLayers::PreEndingBreakableLayerIndex());
    auto* block = go->GetComponent<game::PreEndingRoadBreakable>();
    ASSERT_NE(block, nullptr);
    // These are assertions rather than expectations because some of the references are
    // dereferenced below.
    ASSERT_TRUE(block->healthText);
    ASSERT_TRUE(block->breakableRenderer);
    ASSERT_TRUE(block->destroyParticle);
    ASSERT_TRUE(block->finishRoadCollectable);
    // The renderer's origin is its base, so sinking by its full height hides it.
    const engine::Bounds b = block->breakableRenderer->bounds();
    // The block is created at the origin, so a lowest point of 0 means the mesh stands on its
    // base.
    EXPECT_NEAR(b.min().y, 0.0f, 1e-4f);
    // The size fields and the mesh are separate data; a change to one without the other fails
    // here.
    EXPECT_NEAR(b.size().y, block->objectHeight, 1e-4f);
    EXPECT_NEAR(b.size().x, block->objectWidth, 1e-4f);
    EXPECT_NEAR(b.size().z, block->objectLength, 1e-4f);
    // The collectable refers to its effect by template name, so it has to match the registered
    // one.
    EXPECT_EQ(block->finishRoadCollectable->moneyBlastParticlePrefab,
              GameContent::kMoneyBlastParticle);
}

TEST_F(GameContentTest, TheEnvironmentTemplateDressesBothSidesWithKnownScenery) {
    engine::GameObject* go = Make(GameContent::kEnvironment);
    auto* environment = go->GetComponent<game::EnvironmentManager>();
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->placement, game::EnvironmentManager::Placement::Both);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(environment->environmentAssetPrefabs.empty());
    // Scenery is listed by name, so a misspelt entry compiles and is caught only by looking it up.
    for (const std::string& name : environment->environmentAssetPrefabs)
        EXPECT_TRUE(world.templates().Has(name)) << name;
}

}  // namespace
}  // namespace track_test
