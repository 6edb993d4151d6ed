#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsTest;

namespace {

using Journal = std::vector<std::string>;

// How the test moves an object through a trigger.
enum class Mover { Transform, KinematicBody, TriggerOnKinematicBody };

class PassThroughTest : public PhysicsTest, public ::testing::WithParamInterface<Mover> {};

}  // namespace

TEST_P(PassThroughTest, TriggerEnterThenExitReachBothSidesOnce) {
    Record(Box("gate", {0, 0, 0}, {4, 5, 0.1f}, true));
    SphereCollider* player =
        Sphere("player", {0, 0, -3}, 0.5f, GetParam() == Mover::TriggerOnKinematicBody);
    Rigidbody* body = nullptr;
    if (GetParam() != Mover::Transform) {
        body = player->gameObject()->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
    }
    Record(player);
    std::vector<int> enterFrames, exitFrames;
    for (int k = 0; k <= 50; ++k) {
        const glm::vec3 at(0, 0, -3.0f + 0.1f * static_cast<float>(k));
        if (body) {
            body->MovePosition(at);
        } else {
            player->transform()->SetPosition(at);
        }
        const std::size_t before = journal.size();
        world.Step();
        for (std::size_t i = before; i < journal.size(); ++i)
            (journal[i].find(":enter:") != std::string::npos ? enterFrames : exitFrames)
                .push_back(k);
    }
    EXPECT_EQ(journal, (Journal{"gate:enter:player", "player:enter:gate", "gate:exit:player",
                                "player:exit:gate"}));
    ASSERT_EQ(enterFrames.size(), 2u);
    ASSERT_EQ(exitFrames.size(), 2u);
    // The sphere first reaches the gate at z -0.5 (frame 25) and leaves it past z 0.55.
    EXPECT_EQ(enterFrames[0], 25);
    EXPECT_GE(exitFrames[0], 36);
    EXPECT_LE(exitFrames[0], 37);
}

INSTANTIATE_TEST_SUITE_P(Movers, PassThroughTest,
                         ::testing::Values(Mover::Transform, Mover::KinematicBody,
                                           Mover::TriggerOnKinematicBody));

TEST_F(PhysicsTest, NoTriggersBetweenStillCollidersOrWithinOneObject) {
    Record(Box("zone", {0, 0, 0}, {2, 2, 2}, true));
    Record(Sphere("rock", {0, 0, 0}, 0.5f));
    // A patrolling obstacle: its sensing trigger and its solid body move together.
    BoxCollider* patrol = Box("patrol", {10, 0, 0}, {1, 1, 1}, true);
    patrol->gameObject()->AddComponent<SphereCollider>();
    Record(patrol);
    for (int i = 0; i < 5; ++i) {
        patrol->transform()->SetPosition({10.0f + 0.1f * static_cast<float>(i), 0, 0});
        world.Step();
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, BodyFallsUnderGravityAndComesToRestOnABox) {
    Record(Box("floor", {0, 0, 0}, {10, 1, 10}));
    BoxCollider* cube = Box("cube", {0, 5, 0}, {1, 1, 1});
    auto* body = cube->gameObject()->AddComponent<Rigidbody>();
    ContactRecorder* rec = Record(cube);

    world.StepSeconds(0.5);
    // Free fall: 5 - g t^2 / 2, within the error of the integrator.
    EXPECT_NEAR(cube->transform()->position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.06f);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.05f);
    EXPECT_TRUE(journal.empty());

    world.StepSeconds(3.0);
    EXPECT_NEAR(cube->transform()->position().y, 1.0f, 0.02f);
    EXPECT_NEAR(cube->transform()->position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_TRUE(body->IsSleeping());
    // One collision enter to each side, no flicker while resting.
    EXPECT_EQ(journal, (Journal{"floor:collide:cube", "cube:collide:floor"}));
    ASSERT_GE(rec->lastCollision.contactCount, 1);
    EXPECT_NEAR(rec->lastCollision.contacts[0].normal.y, 1.0f,
                1e-3f);  // from the floor toward the cube
    EXPECT_LT(rec->lastCollision.relativeVelocity.y, -8.0f);
    EXPECT_EQ(rec->lastCollision.rigidbody, nullptr);
    EXPECT_EQ(rec->lastCollision.gameObject->name(), "floor");

    // Taking the floor away wakes the sleeper, and it falls.
    world.scene().Find("floor")->SetActive(false);
    world.StepSeconds(0.5);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_LT(cube->transform()->position().y, 0.0f);
}

TEST_F(PhysicsTest, ChildCollidersShapeTheirParentsBody) {
    Box("floor", {0, 0, 0}, {10, 1, 10});
    GameObject* parent = Make("crate", {0, 5, 0});
    auto* body = parent->AddComponent<Rigidbody>();
    ContactRecorder* parentRecorder = Record(body);
    GameObject* child = world.scene().CreateGameObject("foot", parent->transform());
    child->transform()->SetLocalPosition({0, -1, 0});
    auto* foot = child->AddComponent<BoxCollider>();
    EXPECT_EQ(foot->attachedRigidbody(), body);
    world.StepSeconds(3.0);
    // The foot rests on the floor (its centre 0.5 above the top), the parent a unit above it.
    EXPECT_NEAR(child->transform()->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(parent->transform()->position().y, 2.0f, 0.03f);
    EXPECT_EQ(parentRecorder->collisions, 1);  // the body's object hears its child's contacts
    // Without the body the collider is static again, where the body left it.
    body->SetEnabled(false);
    EXPECT_EQ(foot->attachedRigidbody(), nullptr);
    Collider* buf[2];
    EXPECT_EQ(physics->OverlapSphere({0, 1.0f, 0}, 0.1f, buf, 2), 1);
}

TEST_F(PhysicsTest, ExplosionForceFallsOffWithDistanceAndLiftsWithTheModifier) {
    struct Case {
        const char* name;
        float radius;
        float upwards;
        ForceMode mode;
        glm::vec3 velocity;
    };
    // A unit-diameter ball of mass 2 whose near surface is 2.5 from the blast; force 10.
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"half way into the radius", 5.0f, 0.0f, ForceMode::Impulse, {2.5f, 0, 0}},
        {"beyond the radius", 2.0f, 0.0f, ForceMode::Impulse, {0, 0, 0}},
        {"radius 0 reaches anywhere", 0.0f, 0.0f, ForceMode::Impulse, {5.0f, 0, 0}},
        {"upwards modifier lifts", 5.0f, 2.5f, ForceMode::Impulse, {2.5f * d, 2.5f * d, 0}},
        {"velocity change ignores mass", 5.0f, 0.0f, ForceMode::VelocityChange, {5.0f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SphereCollider* ball = Sphere(c.name, {3, 0, 0}, 0.5f);
        auto* body = ball->gameObject()->AddComponent<Rigidbody>();
        body->SetMass(2.0f);
        body->SetUseGravity(false);
        body->AddExplosionForce(10.0f, {0, 0, 0}, c.radius, c.upwards, c.mode);
        const glm::vec3 v = body->velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
        world.scene().DestroyImmediate(ball->gameObject());
    }

    // A fragment: a kinematic convex piece turned loose and blasted from just in front of its
    // centre of mass. From inside the body the push acts at the centre of mass, straight away
    // from the blast point lowered by the modifier.
    auto* piece = Make("piece", {0, 0, 0})->AddComponent<MeshCollider>();
    piece->SetPoints({{-0.5f, -0.5f, -0.5f},
                      {0.5f, -0.5f, -0.5f},
                      {-0.5f, 0.5f, -0.5f},
                      {0.5f, 0.5f, -0.5f},
                      {-0.5f, -0.5f, 0.5f},
                      {0.5f, -0.5f, 0.5f},
                      {-0.5f, 0.5f, 0.5f},
                      {0.5f, 0.5f, 0.5f}});
    auto* body = piece->gameObject()->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(0.1f);
    body->AddExplosionForce(10.0f, {0, 0, 0.1f}, 4.0f, 1.0f, ForceMode::Impulse);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));  // kinematic bodies ignore forces
    body->SetIsKinematic(false);
    body->SetMass(1.0f);
    body->SetDrag(0.5f);
    body->SetUseGravity(false);
    const glm::vec3 blast = body->worldCenterOfMass() + piece->transform()->forward() * 0.1f;
    body->AddExplosionForce(10.0f, blast, 4.0f, 1.0f, ForceMode::Impulse);
    const glm::vec3 v = body->velocity();
    EXPECT_LT(v.z, 0.0f);
    EXPECT_GT(v.y, 0.0f);
    EXPECT_NEAR(glm::length(body->angularVelocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(v), 10.0f * (1.0f - 0.1f / 4.0f), 1e-3f);
    world.StepSeconds(0.5);
    EXPECT_LT(piece->transform()->position().z, -0.3f);  // about 1 unit per second, with drag
    EXPECT_GT(piece->transform()->position().y, 3.0f);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatMeets) {
    physics->SetLayerCollision(8, 9, false);
    EXPECT_FALSE(physics->GetLayerCollision(8, 9));
    EXPECT_FALSE(physics->GetLayerCollision(9, 8));
    EXPECT_TRUE(physics->GetLayerCollision(8, 8));
    EXPECT_EQ(physics->GetLayerCollisionMask(8) & (1u << 9), 0u);

    Box("floor", {0, 0, 0}, {10, 1, 10}, false, 9);
    BoxCollider* ghost = Box("ghost", {-2, 3, 0}, {1, 1, 1}, false, 8);
    ghost->gameObject()->AddComponent<Rigidbody>();
    BoxCollider* solid = Box("solid", {2, 3, 0}, {1, 1, 1}, false, 0);
    solid->gameObject()->AddComponent<Rigidbody>();
    Record(Box("zone", {-2, -3, 0}, {3, 1, 3}, true, 9));
    world.StepSeconds(2.0);
    EXPECT_LT(ghost->transform()->position().y, -3.0f);  // fell through the floor and the zone
    EXPECT_NEAR(solid->transform()->position().y, 1.0f, 0.02f);
    EXPECT_TRUE(journal.empty());

    // Queries ignore the matrix.
    Collider* buf[4];
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 0.1f, buf, 4), 1);
    physics->SetLayerCollision(8, 9, true);
    EXPECT_TRUE(physics->GetLayerCollision(8, 9));
}

TEST_F(PhysicsTest, DestroyingInsideACallbackSilencesThatColliderAtOnce) {
    ContactRecorder* zone = Record(Box("zone", {0, 0, 0}, {2, 2, 2}, true));
    SphereCollider* a = Sphere("a", {0, 0, -5}, 0.5f);
    SphereCollider* b = Sphere("b", {1, 0, -5}, 0.5f);
    Record(a);
    Record(b);
    world.Step();
    zone->onTriggerEnter = [&](Collider* other) {
        if (other == a) world.scene().DestroyImmediate(b->gameObject());
    };
    a->transform()->SetPosition({0, 0, 0});
    b->transform()->SetPosition({0.5f, 0, 0});
    world.Step();
    EXPECT_EQ(journal, (Journal{"zone:enter:a", "a:enter:zone"}));
    world.StepFrames(3);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(PhysicsTest, DisablingInsideATriggerSendsNoExitAndReenablingEntersAgain) {
    Record(Box("zone", {0, 0, 0}, {2, 2, 2}, true));
    SphereCollider* s = Sphere("s", {0, 0, -5}, 0.5f);
    Record(s);
    world.Step();
    s->transform()->SetPosition({0, 0, 0});
    world.Step();
    ASSERT_EQ(journal.size(), 2u);
    s->SetEnabled(false);
    world.StepFrames(2);
    s->transform()->SetPosition({0, 0, -5});  // leaving while disabled: still nothing
    world.StepFrames(2);
    s->transform()->SetPosition({0, 0, 0});
    s->SetEnabled(true);
    world.Step();
    EXPECT_EQ(journal, (Journal{"zone:enter:s", "s:enter:zone", "zone:enter:s", "s:enter:zone"}));
    // Deactivating the object works the same way.
    s->gameObject()->SetActive(false);
    world.StepFrames(2);
    EXPECT_EQ(journal.size(), 4u);
    // Destroying the trigger leaves the mover without an exit, and nothing dangles.
    s->gameObject()->SetActive(true);
    world.Step();
    ASSERT_EQ(journal.size(), 6u);
    world.scene().DestroyImmediate(world.scene().Find("zone"));
    world.StepFrames(2);
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(PhysicsTest, ConstrainedCoinStaysInItsPlane) {
    // A pin tilted out of the x-y plane would push a free coin sideways and tip it over.
    auto* pin = CylinderZ("pin", {0.15f, 0, 0}, 0.1f, 1.0f);
    pin->transform()->SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 1, 0)));
    Box("floor", {0, -3, 0}, {14, 0.2f, 2});
    auto* coin = PlaneCoin("coin", {0, 2, 0});
    float maxZ = 0.0f, maxTilt = 0.0f;
    for (int i = 0; i < 150; ++i) {
        world.Step();
        const Transform* t = coin->transform();
        maxZ = std::max(maxZ, std::abs(t->position().z));
        maxTilt = std::max(
            maxTilt,
            std::abs(glm::dot(t->rotation() * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)) - 1.0f));
    }
    EXPECT_LT(maxZ, 1e-4f);
    EXPECT_LT(maxTilt, 1e-4f);
    EXPECT_LT(coin->transform()->position().y, -2.0f);  // it fell past the pin to the floor
}

TEST_F(PhysicsTest, CoinRestsInACradleOfTwoPins) {
    // Side-by-side cylinders with parallel axes: the coin settles where it touches both pins,
    // its centre sqrt((0.35 + 0.1)^2 - 0.3^2) above theirs.
    for (float x : {-0.3f, 0.3f}) {
        auto* pin = CylinderZ("pin", {x, 0, 0}, 0.1f, 1.0f);
        Record(pin);
    }
    auto* coin = PlaneCoin("coin", {0.02f, 1.5f, 0});
    auto* body = coin->gameObject()->GetComponent<Rigidbody>();
    ContactRecorder* rec = Record(coin);
    world.StepSeconds(3.0);
    const glm::vec3 p = coin->transform()->position();
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.y, std::sqrt(0.45f * 0.45f - 0.09f), 0.01f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_EQ(rec->collisions, 2);
    // Each pin heard its own contact once, with the coin as the other side.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "pin:collide:coin"), 2);
    ASSERT_GE(rec->lastCollision.contactCount, 1);
    const ContactPoint& c = rec->lastCollision.contacts[0];
    EXPECT_GT(c.normal.y, 0.5f);  // from the pin up toward the coin
    EXPECT_NEAR(glm::length(c.normal), 1.0f, 1e-4f);
    EXPECT_LT(std::abs(c.point.z), 0.051f);  // within the coin's thickness
}

TEST_F(PhysicsTest, DeeplyOverlappingCoinsInOnePlaneArePushedApartInThatPlane) {
    // Two coins locked to the x-y plane, overlapping by more than their thickness: the only way
    // out is sideways, and they must take it (a push along their axes cannot move them).
    physics->SetGravity({0, 0, 0});
    std::vector<Transform*> coins;
    for (float x : {-0.15f, 0.15f}) {
        auto* coin = PlaneCoin("coin", {x, 0, 0});
        coins.push_back(coin->transform());
    }
    world.StepSeconds(2.0);
    const glm::vec3 a = coins[0]->position(), b = coins[1]->position();
    EXPECT_GT(glm::distance(a, b), 0.68f);  // about two radii apart
    EXPECT_LT(a.x, b.x);                    // each went out on its own side
    EXPECT_NEAR(a.z, 0.0f, 1e-4f);
    EXPECT_NEAR(b.z, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, CoinInItsPlaneRestsOnABoxAndLeavesAWallItOverlaps) {
    // Coins meet box faces in closed form: resting on the floor at its radius, and pushed out
    // sideways from a wall it starts deep inside (through the nearer face).
    Box("floor", {0, 0, 0}, {10, 1, 2});
    Box("wall", {2, 2, 0}, {0.2f, 3, 2});
    auto* coin = PlaneCoin("coin", {1.95f, 1.0f, 0});
    world.StepSeconds(3.0);
    const glm::vec3 p = coin->transform()->position();
    EXPECT_NEAR(p.y, 0.5f + 0.35f, 0.02f);
    EXPECT_LT(p.x, 2.0f - 0.1f - 0.35f + 0.02f);  // left of the wall, touching at most
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, CoinTurnsFromKinematicTriggerIntoAFallingBody) {
    Box("floor", {0, 0, 0}, {10, 1, 2});
    Record(Box("slot", {0, 2, 0}, {2, 2, 2}, true));
    auto* coin = CylinderZ("coin", {0, 2, 0}, 0.35f, 0.1f);
    auto* body = coin->gameObject()->AddComponent<Rigidbody>();
    // Physics off: kinematic body, trigger collider.
    body->SetIsKinematic(true);
    coin->SetIsTrigger(true);
    world.StepFrames(10);
    EXPECT_NEAR(coin->transform()->position().y, 2.0f, 1e-5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"slot:enter:coin"}));
    EXPECT_EQ(coin->attachedRigidbody(), body);
    // Physics on: it falls through the trigger and lands on the floor.
    body->SetIsKinematic(false);
    coin->SetIsTrigger(false);
    world.StepSeconds(2.0);
    EXPECT_NEAR(coin->transform()->position().y, 0.5f + 0.35f, 0.02f);
    EXPECT_EQ(coin->attachedRigidbody(), body);
}

TEST_F(PhysicsTest, KinematicBodiesFollowMovesAndPushDynamicOnes) {
    BoxCollider* paddle = Box("paddle", {0, 0, 0}, {1, 1, 1});
    auto* kinematic = paddle->gameObject()->AddComponent<Rigidbody>();
    kinematic->SetIsKinematic(true);
    SphereCollider* ball = Sphere("ball", {1.2f, 0, 0}, 0.5f);
    auto* body = ball->gameObject()->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    ContactRecorder* rec = Record(ball);
    for (int i = 1; i <= 10; ++i) {
        kinematic->MovePosition({0.05f * static_cast<float>(i), 0, 0});
        world.Step();
    }
    EXPECT_NEAR(paddle->transform()->position().x, 0.5f, 1e-5f);
    EXPECT_GT(ball->transform()->position().x, 1.5f);
    EXPECT_GT(body->velocity().x, 0.0f);
    EXPECT_EQ(rec->collisions, 1);
    EXPECT_EQ(rec->lastCollision.rigidbody, kinematic);
}

TEST_F(PhysicsTest, SleepWakeAndTeleportByTransform) {
    SphereCollider* ball = Sphere("ball", {0, 10, 0}, 0.5f);
    auto* body = ball->gameObject()->AddComponent<Rigidbody>();
    world.Step();
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    world.StepFrames(10);
    EXPECT_NEAR(ball->transform()->position().y, body->position().y, 1e-5f);
    const float asleepAt = ball->transform()->position().y;
    world.StepFrames(10);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, asleepAt);
    body->WakeUp();
    world.StepFrames(10);
    EXPECT_LT(ball->transform()->position().y, asleepAt - 0.1f);
    // Moving the transform teleports the body; it keeps falling from there.
    ball->transform()->SetPosition({5, 20, 0});
    world.Step();
    EXPECT_NEAR(body->position().x, 5.0f, 1e-4f);
    EXPECT_LT(ball->transform()->position().y, 20.0f);
    EXPECT_GT(ball->transform()->position().y, 19.0f);
}

TEST_F(PhysicsTest, RigidbodyRefusesBadInput) {
    auto* body = Sphere("ball", {0, 0, 0}, 0.5f)->gameObject()->AddComponent<Rigidbody>();
    LogCapture log;
    body->SetMass(0.0f);
    body->SetMass(NAN);
    body->AddForce({NAN, 0, 0});
    body->SetVelocity({0, INFINITY, 0});
    body->AddExplosionForce(1.0f, {0, 0, 0}, -1.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
}

namespace {

// What changes after a trigger pair has sat still for a while.
enum class StillPairChange { TriggerLeaves, TriggerGrows, CompoundChildSlidesIn, BodyTurnsIn };

class StillTriggerPairTest : public PhysicsTest,
                             public ::testing::WithParamInterface<StillPairChange> {};

}  // namespace

// A trigger pair whose sides have not moved is not tested again; every kind of change must still
// be seen on the step it happens.
TEST_P(StillTriggerPairTest, ChangeAfterRestIsSeenAtOnce) {
    const StillPairChange change = GetParam();
    SphereCollider* probe = nullptr;
    Transform* changed = nullptr;
    switch (change) {
        case StillPairChange::TriggerLeaves:
        case StillPairChange::TriggerGrows: {
            Box("wall", {0, 0, 0}, {1, 1, 1});
            // Moved once, so it counts as a moving trigger and meets the wall.
            probe = Sphere("probe", {5, 0, 0}, 0.5f, true);
            world.Step();
            const bool inside = change == StillPairChange::TriggerLeaves;
            probe->transform()->SetPosition({inside ? 0.8f : 1.2f, 0, 0});
            changed = probe->transform();
            break;
        }
        case StillPairChange::CompoundChildSlidesIn: {
            probe = Sphere("probe", {2, 0, 0}, 0.5f, true);
            GameObject* carrier = Make("carrier", {0, 0, 0});
            carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
            GameObject* arm = world.scene().CreateGameObject("arm", carrier->transform());
            arm->AddComponent<BoxCollider>();
            // A second part far above the probe stretches the body's box over it, so the pair
            // exists (and rests) before the arm slides in.
            GameObject* mast = world.scene().CreateGameObject("mast", carrier->transform());
            mast->transform()->SetLocalPosition({2, 3, 0});
            mast->AddComponent<BoxCollider>();
            changed = arm->transform();
            break;
        }
        case StillPairChange::BodyTurnsIn: {
            // The turned bar's box covers the probe, which it misses by a unit until it turns.
            probe = Sphere("probe", {1, -1, 0}, 0.3f, true);
            BoxCollider* bar = Box("bar", {0, 0, 0}, {4, 0.2f, 0.2f});
            bar->transform()->SetRotation(glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 0, 1)));
            bar->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
            changed = bar->transform();
            break;
        }
    }
    Record(probe);
    world.StepFrames(30);
    const Journal rested = journal;
    if (change == StillPairChange::TriggerLeaves) {
        ASSERT_EQ(rested, (Journal{"probe:enter:wall"}));  // and stays inside while resting
    } else {
        ASSERT_TRUE(rested.empty());
    }
    journal.clear();
    switch (change) {
        case StillPairChange::TriggerLeaves:
            // Out of touch, but the two boxes still overlap, so the pair itself stays.
            changed->SetPosition({1.02f, 0, 0});
            break;
        case StillPairChange::TriggerGrows:
            changed->SetLocalScale(glm::vec3(2.0f));
            break;
        case StillPairChange::CompoundChildSlidesIn:
            changed->SetLocalPosition({1.5f, 0, 0});
            break;
        case StillPairChange::BodyTurnsIn:
            changed->SetRotation(glm::angleAxis(-glm::quarter_pi<float>(), glm::vec3(0, 0, 1)));
            break;
    }
    world.Step();
    const std::string other = change == StillPairChange::CompoundChildSlidesIn ? "arm"
                              : change == StillPairChange::BodyTurnsIn        ? "bar"
                                                                              : "wall";
    const char* what = change == StillPairChange::TriggerLeaves ? ":exit:" : ":enter:";
    EXPECT_EQ(journal, (Journal{"probe" + std::string(what) + other}));
    world.StepFrames(5);
    EXPECT_EQ(journal.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Changes, StillTriggerPairTest,
                         ::testing::Values(StillPairChange::TriggerLeaves,
                                           StillPairChange::TriggerGrows,
                                           StillPairChange::CompoundChildSlidesIn,
                                           StillPairChange::BodyTurnsIn));
