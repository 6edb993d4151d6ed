// Colliders enabled inside a batch join the simulation together at its end; what anyone can
// observe (contacts, triggers, queries, attached bodies) must be what joining one by one gives.
// Also covers the kept convex hulls: a hull point set seen before, at the same or another scale.

#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsTest;

namespace {

std::vector<std::string> NamesOf(Collider* const* cs, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(cs[i]->gameObject()->name());
    return out;
}

// A small level: a floor sized after it is enabled, a gate that becomes a trigger, gets a centre
// and a layer and is moved after it is enabled, a collider made and destroyed before the batch
// ends, a crate whose collider is enabled before its body, and a ball that rolls through the gate.
struct Level {
    std::vector<std::string> journal;
    std::vector<std::string> queryAtGate;
    float floorRayDistance = -1.0f;
    bool footAttached = false;
    glm::vec3 crateEnd{0.0f};

    explicit Level(bool batched) {
        World world{WorldDef{0.02}};
        PhysicsWorld* physics = world.Add<PhysicsWorld>();
        if (batched) physics->BeginColliderBatch();

        auto make = [&](const char* name, const glm::vec3& at, Transform* parent = nullptr) {
            GameObject* go = world.scene().CreateGameObject(name, parent);
            go->transform()->SetPosition(at);
            return go;
        };
        auto record = [&](GameObject* go) {
            go->AddComponent<ContactRecorder>()->journal = &journal;
        };
        make("floor", {0, 0, 0})->AddComponent<BoxCollider>()->SetSize({20, 1, 20});

        GameObject* gate = make("gate", {0, 0, 0});
        auto* gateBox = gate->AddComponent<BoxCollider>();
        gateBox->SetSize({4, 4, 0.2f});
        gateBox->SetCenter({0, 1.5f, 0});
        gateBox->SetIsTrigger(true);
        gate->SetLayer(5);
        gate->transform()->SetPosition({0, 0, 4});
        record(gate);

        GameObject* ghost = make("ghost", {0, 1.5f, 2});
        ghost->AddComponent<BoxCollider>()->SetSize({3, 3, 3});
        DestroyImmediate(ghost);

        GameObject* crate = make("crate", {3, 3, 0});
        GameObject* foot = make("foot", {3, 2.5f, 0}, crate->transform());
        auto* footBox = foot->AddComponent<BoxCollider>();
        auto* crateBody = crate->AddComponent<Rigidbody>();
        footAttached = footBox->attachedRigidbody() == crateBody;
        record(crate);

        GameObject* ball = make("ball", {0, 1.0f, 0});
        ball->AddComponent<SphereCollider>()->SetRadius(0.4f);
        auto* ballBody = ball->AddComponent<Rigidbody>();
        ballBody->SetUseGravity(false);
        ballBody->SetVelocity({0, 0, 5});
        record(ball);

        if (batched) physics->EndColliderBatch();

        world.StepFrames(1);  // one by one, the gate's move reaches the simulation here
        Collider* found[8];
        const int n = physics->OverlapSphere({0, 1.5f, 4}, 0.05f, found, 8, Layers::kAll,
                                             QueryTriggerInteraction::Collide);
        queryAtGate = NamesOf(found, n);
        RaycastHit hit;
        if (physics->Raycast({-5, 5, 0}, {0, -1, 0}, 10.0f, hit)) floorRayDistance = hit.distance;

        world.StepSeconds(2.0);
        crateEnd = crate->transform()->position();
    }
};

}  // namespace

TEST(ColliderBatchTest, ABatchedLevelPlaysLikeOneBuiltColliderByCollider) {
    const Level oneByOne(false);
    const Level batched(true);
    // The scene does what it is built for, so the comparison means something.
    const std::vector<std::string>& j = oneByOne.journal;
    auto has = [&](const std::string& line) {
        return std::find(j.begin(), j.end(), line) != j.end();
    };
    EXPECT_TRUE(has("ball:enter:gate")) << ::testing::PrintToString(j);
    EXPECT_TRUE(has("ball:exit:gate"));
    EXPECT_TRUE(has("crate:collide:floor"));
    EXPECT_EQ(oneByOne.queryAtGate, std::vector<std::string>{"gate"});
    EXPECT_NEAR(oneByOne.floorRayDistance, 4.5f, 1e-3f);
    EXPECT_TRUE(oneByOne.footAttached);

    EXPECT_EQ(batched.journal, oneByOne.journal);
    EXPECT_EQ(batched.queryAtGate, oneByOne.queryAtGate);
    EXPECT_FLOAT_EQ(batched.floorRayDistance, oneByOne.floorRayDistance);
    EXPECT_TRUE(batched.footAttached);
    EXPECT_NEAR(batched.crateEnd.y, oneByOne.crateEnd.y, 1e-3f);
}

TEST_F(PhysicsTest, QueriesInsideAnOpenBatchSeeTheWaitingColliders) {
    physics->BeginColliderBatch();
    BoxCollider* wall = Box("wall", {0, 0, 5}, {4, 4, 1});
    Box("sensor", {0, 0, -5}, {1, 1, 1}, true);
    Collider* buf[4];
    EXPECT_EQ(Names(buf, physics->OverlapSphere({0, 1.9f, 5}, 0.05f, buf, 4)),
              std::vector<std::string>{"wall"});
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // A change after the query still reaches the simulation.
    wall->SetSize({4, 4, 3});
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    // Moved before the batch ends: it joins where it went, without waiting for a sync.
    BoxCollider* late = Box("late", {0, 0, 0}, {1, 1, 1});
    late->transform()->SetPosition({0, 10, 0});
    physics->EndColliderBatch();
    EXPECT_EQ(Names(buf, physics->OverlapSphere({0, 10, 0}, 0.1f, buf, 4)),
              std::vector<std::string>{"late"});
    EXPECT_EQ(physics->OverlapSphere({0, 0, -5}, 0.1f, buf, 4, Layers::kAll,
                                     QueryTriggerInteraction::Collide),
              1);
}

TEST_F(PhysicsTest, BatchesNestAndAStrayEndIsRefused) {
    LogCapture log;
    physics->EndColliderBatch();
    EXPECT_TRUE(log.Contains("no batch was begun"));

    physics->BeginColliderBatch();
    physics->BeginColliderBatch();
    Sphere("ball", {0, 0, 0}, 0.5f, true);
    physics->EndColliderBatch();
    physics->EndColliderBatch();
    // A body that enters after the batch meets the trigger made inside it.
    GameObject* runner = Make("runner", {0, 3, 0});
    runner->AddComponent<SphereCollider>()->SetRadius(0.2f);
    runner->AddComponent<Rigidbody>();
    Record(runner->GetComponent<SphereCollider>());
    world.StepSeconds(1.0);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "runner:enter:ball"), journal.end());
}

TEST_F(PhysicsTest, ADisabledBodyNoLongerAdoptsNewColliders) {
    GameObject* crate = Make("crate", {0, 5, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    GameObject* a = world.scene().CreateGameObject("a", crate->transform());
    EXPECT_EQ(a->AddComponent<BoxCollider>()->attachedRigidbody(), body);
    body->SetEnabled(false);
    GameObject* b = world.scene().CreateGameObject("b", crate->transform());
    EXPECT_EQ(b->AddComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    body->SetEnabled(true);
    GameObject* c = world.scene().CreateGameObject("c", crate->transform());
    EXPECT_EQ(c->AddComponent<BoxCollider>()->attachedRigidbody(), body);
}

TEST_F(PhysicsTest, AHullSeenBeforeIsTheSameHullAndAnotherScaleIsItsOwn) {
    const std::vector<glm::vec3> cube = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1},
                                         {0, 0, 0}};  // an inner point the hull drops
    auto hull = [&](const char* name, const glm::vec3& at, float scale) {
        GameObject* go = Make(name, at);
        go->transform()->SetLocalScale(glm::vec3(scale));
        auto* m = go->AddComponent<MeshCollider>();
        m->SetPoints(cube);
        return m;
    };
    MeshCollider* first = hull("first", {0, 0, 0}, 1.0f);
    MeshCollider* again = hull("again", {10, 0, 0}, 1.0f);
    MeshCollider* twice = hull("twice", {20, 0, 0}, 2.0f);
    physics->SyncTransforms();
    for (auto [collider, x, half] : {std::tuple{first, 0.0f, 1.0f}, std::tuple{again, 10.0f, 1.0f},
                                     std::tuple{twice, 20.0f, 2.0f}}) {
        SCOPED_TRACE(collider->gameObject()->name());
        RaycastHit hit;
        ASSERT_TRUE(physics->Raycast({x, 10, 0}, {0, -1, 0}, 20.0f, hit));
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.distance, 10.0f - half, 0.05f);
        const glm::vec3 nearest = collider->ClosestPoint({x + 5, 0, 0});
        EXPECT_NEAR(nearest.x, x + half, 0.05f);
    }
}
