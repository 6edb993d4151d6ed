/*
 * Checks the game's layer names against the engine's layer table, and the collision matrix that is
 * in force once a game manager has woken. The matrix tests share one list of layers that must
 * ignore the road. One test reads the matrix flags for those layers directly, with and without the
 * Plinko setup. The other steps a real scene, where triggers sunk into a road slab must hear only
 * the runner, and overlap queries must still find them.
 */
#include "game/flow/TagsAndLayers.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/flow/GameManager.h"
#include "game/plinko/PlinkoController.h"
#include "support/TestGameConfigs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using game::TagsAndLayers;

TEST(TagsAndLayers, EveryGameLayerExistsInTheLayerTable) {
    struct Row {
        std::string_view name;
        int index;
    };
    const Row rows[] = {
        {TagsAndLayers::DefaultLayerName, TagsAndLayers::DefaultLayerIndex()},
        {TagsAndLayers::UILayerName, TagsAndLayers::UILayerIndex()},
        {TagsAndLayers::MathGateLayerName, TagsAndLayers::MathGateLayerIndex()},
        {TagsAndLayers::MathGateSubLayerName, TagsAndLayers::MathGateSubLayerIndex()},
        {TagsAndLayers::ObstacleLayerName, TagsAndLayers::ObstacleLayerIndex()},
        {TagsAndLayers::MainPlayerLayerName, TagsAndLayers::MainPlayerLayerIndex()},
        {TagsAndLayers::EnemyLayerName, TagsAndLayers::EnemyLayerIndex()},
        {TagsAndLayers::YearItemLayerName, TagsAndLayers::YearItemLayerIndex()},
        {TagsAndLayers::ProjectileBlockerLayerName, TagsAndLayers::ProjectileBlockerLayerIndex()},
        {TagsAndLayers::PreEndingBreakableLayerName, TagsAndLayers::PreEndingBreakableLayerIndex()},
        {TagsAndLayers::MiniGameItemLayerName, TagsAndLayers::MiniGameItemLayerIndex()},
        {TagsAndLayers::RoadLayerName, TagsAndLayers::RoadLayerIndex()},
        {TagsAndLayers::PlinkoLayerName, TagsAndLayers::PlinkoLayerIndex()},
    };
    // Layers already met; insert() returns false in its second member when another name has the
    // same index.
    std::set<int> seen;
    for (const Row& r : rows) {
        EXPECT_GE(r.index, 0) << r.name;
        // Goes back from index to name, so an index that is valid but belongs to another layer is
        // caught too.
        EXPECT_EQ(engine::Layers::LayerToName(r.index), r.name);
        EXPECT_TRUE(seen.insert(r.index).second) << "two names share layer " << r.index;
    }
    EXPECT_EQ(TagsAndLayers::DefaultLayerIndex(), 0);
    EXPECT_EQ(TagsAndLayers::MainCameraTag, "MainCamera");
}

// ---- The layer collision matrix the game sets up ----

namespace {

/// Records the layer of every collider whose trigger enter reaches its object.
class EnterRecorder : public engine::Component {
public:
    // One entry per enter event, in order of arrival and with repeats, so an empty list means that
    // nothing was heard at all.
    std::vector<int> layers;
    void OnTriggerEnter(engine::Collider* other) override {
        layers.push_back(other->gameObject()->layer());
    }
    bool Heard(int layer) const { return std::find(layers.begin(), layers.end(), layer) != layers.end(); }
};

/// The layers whose road pairs the game switches off.
std::vector<std::pair<std::string_view, int>> RoadFreeLayers() {
    // The order matters: the trigger test places one recorder per entry and later pairs
    // recorders[i] with entry i of a fresh call. The names serve as labels in failure messages.
    return {{TagsAndLayers::ObstacleLayerName, TagsAndLayers::ObstacleLayerIndex()},
            {TagsAndLayers::EnemyLayerName, TagsAndLayers::EnemyLayerIndex()},
            {TagsAndLayers::MathGateLayerName, TagsAndLayers::MathGateLayerIndex()},
            {TagsAndLayers::MathGateSubLayerName, TagsAndLayers::MathGateSubLayerIndex()},
            {TagsAndLayers::YearItemLayerName, TagsAndLayers::YearItemLayerIndex()},
            {TagsAndLayers::PreEndingBreakableLayerName, TagsAndLayers::PreEndingBreakableLayerIndex()},
            {TagsAndLayers::MiniGameItemLayerName, TagsAndLayers::MiniGameItemLayerIndex()},
            {TagsAndLayers::ProjectileBlockerLayerName, TagsAndLayers::ProjectileBlockerLayerIndex()}};
}

// A physics world set up the way the game sets it up: by the game manager waking.
class LayerMatrixTest : protected test_support::TestGameConfigs, public test_support::TestWorld {
protected:
    // TestGameConfigs comes first among the bases, so configs is built before the world and
    // destroyed after it, and the manager's pointer to it stays valid while the world exists.
    LayerMatrixTest() : TestWorld({.timers = true, .physics = true}) {
        auto* manager =
            world.scene().CreateGameObject("GameManager")->AddComponent<game::GameManager>();
        manager->gameConfigs = &configs;
    }
    // Clears the scene while the fixture's members and both bases are still alive, so components
    // that are torn down here can still reach configs and physics.
    ~LayerMatrixTest() override { world.scene().Clear(); }

    /// A box collider on a layer at a position; a trigger unless solid.
    engine::GameObject* Box(const char* name, int layer, const glm::vec3& position,
                            const glm::vec3& size, bool solid = false) {
        engine::GameObject* go = world.scene().CreateGameObject(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(!solid);
        return go;
    }

    const int road = TagsAndLayers::RoadLayerIndex();
    const int player = TagsAndLayers::MainPlayerLayerIndex();
};

TEST_F(LayerMatrixTest, OnlyTheRoadPairsOfPlayerOnlyLayersAreOffAlsoUnderThePlinkoBoard) {
    const int plinko = TagsAndLayers::PlinkoLayerIndex();
    const int defaultLayer = TagsAndLayers::DefaultLayerIndex();
    for (bool withPlinko : {false, true}) {
        // The second pass works on the same physics world, so the Plinko setup is added to the
        // game's matrix and must leave the road pairs as they were.
        if (withPlinko) game::PlinkoController::ConfigureLayerCollisions(*physics);
        for (const auto& [name, layer] : RoadFreeLayers()) {
            SCOPED_TRACE(std::string(name) + (withPlinko ? " with the Plinko board" : ""));
            // Only the road pair is off. The player and default pairs are checked beside it,
            // because a layer cut off from everything would pass the first check alone.
            EXPECT_FALSE(physics->GetLayerCollision(layer, road));
            EXPECT_TRUE(physics->GetLayerCollision(layer, player));
            EXPECT_TRUE(physics->GetLayerCollision(layer, defaultLayer));
        }
        // What lands on or runs along the road still meets it.
        EXPECT_TRUE(physics->GetLayerCollision(player, road));
        EXPECT_TRUE(physics->GetLayerCollision(defaultLayer, road));
        EXPECT_TRUE(physics->GetLayerCollision(road, road));
        // The one pair that differs between the passes: Plinko meets the road until the board's
        // setup turns that pair off.
        EXPECT_EQ(physics->GetLayerCollision(plinko, road), !withPlinko);
        EXPECT_TRUE(physics->GetLayerCollision(plinko, plinko));
    }
}

TEST_F(LayerMatrixTest, TriggersOnThoseLayersHearThePlayerAndProjectileQueriesButNotTheRoad) {
    // A road slab the triggers stand in, as the track's elements stand on the road strips.
    Box("Road", road, glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(40.0f, 1.0f, 40.0f), true);
    // The runner's body: a kinematic body on the player's layer, coming in along +X.
    engine::GameObject* runner = Box("Runner", player, glm::vec3(-10.0f, 0.5f, 0.0f),
                                     glm::vec3(0.6f, 1.0f, 0.6f), true);
    // Kinematic, so the test alone decides where the runner goes, through MovePosition below.
    runner->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);

    std::vector<EnterRecorder*> recorders;
    // Lanes are 3 apart and the boxes 1 wide, which leaves a gap of 2 so that neighbouring
    // triggers never touch. The eight lanes run from -12 to 9, well inside the 40 wide slab.
    float z = -12.0f;
    for (const auto& [name, layer] : RoadFreeLayers()) {
        // Half sunk into the road; nudged every frame, so it counts as a moving trigger.
        engine::GameObject* go = Box(std::string(name).c_str(), layer,
                                     glm::vec3(0.0f, 0.25f, z), glm::vec3(1.0f, 1.0f, 1.0f));
        // The slab's top is at y = 0 and each box spans -0.25 to 0.75, so they do overlap; only
        // the matrix keeps the road from being heard.
        recorders.push_back(go->AddComponent<EnterRecorder>());
        z += 3.0f;
    }
    for (int frame = 0; frame < 60; ++frame) {
        // Even frames move by -0.01 and odd ones by +0.01, so after 60 frames each trigger is back
        // in its lane.
        for (EnterRecorder* r : recorders)
            r->transform()->Translate(glm::vec3(0.0f, 0.0f, frame % 2 ? 0.01f : -0.01f));
        world.Step();
    }
    for (std::size_t i = 0; i < recorders.size(); ++i) {
        SCOPED_TRACE(RoadFreeLayers()[i].first);
        EXPECT_FALSE(recorders[i]->Heard(road));
        // Stricter than the road check: the runner still waits at x = -10, so no layer at all may
        // have been heard yet.
        EXPECT_TRUE(recorders[i]->layers.empty());
    }

    // The runner crosses each trigger in turn (one lane per trigger along Z).
    for (std::size_t i = 0; i < recorders.size(); ++i) {
        const glm::vec3 at = recorders[i]->transform()->position();
        // The runner's body spans y 0 to 1 and is 0.6 wide, so at the lane's centre it overlaps
        // that trigger and no other.
        runner->GetComponent<engine::Rigidbody>()->MovePosition(glm::vec3(at.x, 0.5f, at.z));
        world.Step();
        world.Step();
    }
    engine::Collider* found[4] = {};
    for (std::size_t i = 0; i < recorders.size(); ++i) {
        SCOPED_TRACE(RoadFreeLayers()[i].first);
        EXPECT_TRUE(recorders[i]->Heard(player));
        EXPECT_FALSE(recorders[i]->Heard(road));
        // Projectiles find what they hit with overlap queries, which the matrix leaves alone.
        const glm::vec3 at = recorders[i]->transform()->position();
        // The mask admits just this trigger's layer, and Collide makes the query report triggers.
        // A radius of 0.2 stays inside the box, so exactly one hit is expected.
        const int n = physics->OverlapSphere(at, 0.2f, found, 4,
                                             engine::Layers::MaskOf(RoadFreeLayers()[i].second),
                                             engine::QueryTriggerInteraction::Collide);
        // Must stop the test on failure, since found[0] is still null when the query finds
        // nothing.
        ASSERT_EQ(n, 1);
        EXPECT_EQ(found[0]->gameObject(), recorders[i]->gameObject());
    }
}

}  // namespace
