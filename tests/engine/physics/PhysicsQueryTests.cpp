/*
 * Checks what sphere overlaps, raycasts, bounds and closest points report about colliders. The
 * overlap tests share one scene of eight shapes on three layers, built before each test and
 * queried through a helper that turns results into names; the other tests build their own few
 * shapes. Results come back in a fixed order, creation order for overlaps and distance for rays,
 * so the order of setup calls is part of what is tested. Moving a transform reaches the queries
 * only after a step or an explicit sync, while changing a size or disabling a collider counts at
 * once.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

constexpr int kEnemy = 9, kGate = 10, kBlocker = 11;

class OverlapTest : public PhysicsTest {
protected:
    // The order of creation here is the order the tests expect in results, so a shape added or
    // moved in this list changes the expected names and which collider wins a one-slot buffer.
    void SetUp() override {
        Box("wall", {0, 0, 0}, {1, 1, 1}, false, kBlocker);
        Box("gateTrigger", {0, 0, 6}, {4, 5, 0.1f}, true, kGate);
        Sphere("enemy", {0, 0, 3}, 0.5f, false, kEnemy);
        // Radius and height keep their defaults; the expected results take them as 0.5 and 2, end
        // caps included.
        auto* capsule = Make("capsule", {-3, 0, 0}, kEnemy)->AddComponent<CapsuleCollider>();
        capsule->SetDirection(0);  // lies along x: reaches from -4 to -2
        auto* pin = Make("pin", {0, 0, -3}, kBlocker)->AddComponent<CylinderCollider>();
        // Direction 2 is the z axis, so with height 1 the pin runs from z -3.5 to -2.5.
        pin->SetDirection(2);
        pin->SetRadius(0.1f);
        pin->SetHeight(1.0f);
        // A box turned 45 degrees about y: its corner reaches 0.707 along x.
        Box("turned", {0, 5, 0}, {1, 1, 1}, false, kBlocker)
            ->transform()
            ->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
        // A sphere of radius 0.5 on an object scaled by 2.
        Sphere("scaled", {0, -5, 0}, 0.5f, false, kEnemy)
            ->transform()
            ->SetLocalScale(glm::vec3(2.0f));
        auto* hull = Make("hull", {5, 5, 5}, kEnemy)->AddComponent<MeshCollider>();
        hull->SetPoints({{-1, -1, -1},
                         {1, -1, -1},
                         {-1, 1, -1},
                         {1, 1, -1},
                         {-1, -1, 1},
                         {1, -1, 1},
                         {-1, 1, 1},
                         {1, 1, 1}});
        // Turning and scaling happened after the colliders joined: queries see them once synced.
        physics->SyncTransforms();
    }

    // Returns the names in the order the query gave them, or an empty list when nothing is
    // touched. The buffer holds 16, twice the scene's eight shapes, so it never cuts a result
    // short.
    std::vector<std::string> Query(const glm::vec3& c, float r, unsigned mask = Layers::kAll,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        Collider* buf[16];
        const int n = physics->OverlapSphere(c, r, buf, 16, mask, q);
        return Names(buf, n);
    }
};

}  // namespace

TEST_F(OverlapTest, FindsShapesByTheirExactGeometry) {
    struct Case {
        glm::vec3 center;
        float radius;
        std::vector<std::string> expected;
    };
    // The misses sit close to the shapes so that a test against bounding boxes would fail. At (1,
    // 1, 0) the wall is 0.5 away on both x and y, but its edge is 0.707 away, beyond the radius of
    // 0.6. Likewise the pin's rim is 0.15 away both along and across the axis, so 0.212 in all
    // against a radius of 0.2.
    const Case cases[] = {
        {{0.95f, 0, 0}, 0.5f, {"wall"}},         // box face at 0.5
        {{1.05f, 0, 0}, 0.5f, {}},               // just out of reach
        {{1.0f, 1.0f, 0}, 0.6f, {}},             // near the box corner, beyond the rounding
        {{0, 0, 2.2f}, 0.35f, {"enemy"}},        // sphere surface at z 2.5
        {{-4.3f, 0, 0}, 0.35f, {"capsule"}},     // capsule cap at x -4
        {{-3.0f, 0.8f, 0}, 0.35f, {"capsule"}},  // capsule side at y 0.5
        {{0, 0, -2.35f}, 0.2f, {"pin"}},         // pin's flat end at z -2.5
        {{0, 0.25f, -3.0f}, 0.2f, {"pin"}},      // pin's side at y 0.1
        {{0, 0.25f, -2.35f}, 0.2f, {}},          // beyond the pin's rim
        {{0.95f, 5, 0}, 0.3f, {"turned"}},       // the turned box's corner at x 0.707
        {{0.0f, 5, 0.95f}, 0.3f, {"turned"}},
        {{0.7f, 5.0f, 0.7f}, 0.1f, {}},      // beside the turned box's face
        {{0, -5, 1.3f}, 0.35f, {"scaled"}},  // scaled sphere has radius 1
        {{6.5f, 5, 5}, 0.6f, {"hull"}},      // hull face at x 6
        {{6.5f, 6.5f, 6.5f}, 0.8f, {}},      // hull corner is 0.87 away
        {{0, 2, 6}, 0.1f, {"gateTrigger"}},  // triggers count by default
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Query(c.center, c.radius), c.expected)
            << "sphere at " << c.center.x << "," << c.center.y << "," << c.center.z << " r "
            << c.radius;
    }
}

TEST_F(OverlapTest, MaskTriggerSettingAndCreationOrder) {
    // From here a radius of 10 touches all eight shapes; even the centre of the farthest, the
    // hull, is only about 7.9 away.
    const glm::vec3 middle(1.5f, 0, 0);
    EXPECT_EQ(Query(middle, 10.0f),
              (std::vector<std::string>{"wall", "gateTrigger", "enemy", "capsule", "pin", "turned",
                                        "scaled", "hull"}));
    // The mask only filters. The gate comes first because it was created before the enemies, not
    // because its layer is named first.
    EXPECT_EQ(Query(middle, 10.0f, Layers::MaskOf(kGate) | Layers::MaskOf(kEnemy)),
              (std::vector<std::string>{"gateTrigger", "enemy", "capsule", "scaled", "hull"}));
    EXPECT_EQ(Query(middle, 10.0f, Layers::MaskOf(kGate), QueryTriggerInteraction::Ignore),
              std::vector<std::string>{});
    // Settings are replaced as a whole, so the current ones are copied and a single field is
    // changed.
    physics->SetSettings([&] {
        PhysicsSettings s = physics->settings();
        s.queriesHitTriggers = false;
        return s;
    }());
    // With no explicit choice the query follows the global setting, which now leaves triggers out;
    // the next query asks for them and overrides it.
    EXPECT_EQ(Query(middle, 10.0f, Layers::MaskOf(kGate)), std::vector<std::string>{});
    EXPECT_EQ(Query(middle, 10.0f, Layers::MaskOf(kGate), QueryTriggerInteraction::Collide),
              std::vector<std::string>{"gateTrigger"});
}

TEST_F(OverlapTest, BufferSizeCapsTheResultAndBadInputIsRefused) {
    Collider* one[1] = {nullptr};
    // The return value is the number of colliders stored, not the number in reach, which is eight
    // here.
    EXPECT_EQ(physics->OverlapSphere({1.5f, 0, 0}, 10.0f, one, 1), 1);
    EXPECT_EQ(one[0]->gameObject()->name(), "wall");  // the earliest created wins the slot
    // The static form must reach this same world. Four enemies are in reach, and the earliest
    // created takes the slot.
    EXPECT_EQ(Physics::OverlapSphere({1.5f, 0, 0}, 10.0f, one, 1, Layers::MaskOf(kEnemy)),
              1);
    EXPECT_EQ(one[0]->gameObject()->name(), "enemy");

    LogCapture log;
    // A negative radius, a centre that is not a number and a null buffer with a nonzero capacity
    // each give no results and log one error.
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, -1.0f, one, 1), 0);
    EXPECT_EQ(physics->OverlapSphere({NAN, 0, 0}, 1.0f, one, 1), 0);
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 1.0f, nullptr, 4), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 1.0f, one, 0), 0);
}

TEST_F(OverlapTest, DisabledCollidersLeaveQueriesAtOnce) {
    Collider* buf[4];
    Collider* wall = buf[0] = nullptr;
    // This must be an ASSERT, because the next line reads the slot the query fills.
    ASSERT_EQ(physics->OverlapSphere({0, 0, 0}, 0.1f, buf, 4), 1);
    wall = buf[0];
    // No step or sync runs between these changes and the queries, so each one has to take effect
    // by itself.
    wall->SetEnabled(false);
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 0.1f, buf, 4), 0);
    wall->SetEnabled(true);
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 0.1f, buf, 4), 1);
    // The wall pointer is invalid from here on; only the query's count is used.
    world.scene().DestroyImmediate(wall->gameObject());
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 0.1f, buf, 4), 0);
}

TEST_F(PhysicsTest, MovedStaticCollidersAreFoundWhereTheyWentAfterTheNextStep) {
    BoxCollider* gate = Box("gate", {0, 0, 0}, {1, 1, 1});
    world.Step();
    gate->transform()->SetPosition({10, 0, 0});
    Collider* buf[2];
    EXPECT_EQ(physics->OverlapSphere({10, 0, 0}, 0.1f, buf, 2), 0);  // queries see the last step
    world.Step();
    EXPECT_EQ(physics->OverlapSphere({10, 0, 0}, 0.1f, buf, 2), 1);
    gate->transform()->SetPosition({20, 0, 0});
    physics->SyncTransforms();
    EXPECT_EQ(physics->OverlapSphere({20, 0, 0}, 0.1f, buf, 2), 1);
    // A new size applies at once.
    gate->SetSize({10, 1, 1});
    // The gate now spans x 15 to 25. At its old size it ended at 20.5, so a hit here proves the
    // new size is in use.
    EXPECT_EQ(physics->OverlapSphere({24.8f, 0, 0}, 0.1f, buf, 2), 1);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitAndAllHitsInOrder) {
    Box("near", {5, 0, 0}, {1, 1, 1}, false, 9);
    Box("trigger", {7, 0, 0}, {1, 1, 1}, true, 10);
    Sphere("far", {10, 0, 0}, 1.0f, false, 10);
    // Its lower face is at y 2.5, so a ray along the x axis passes below it and it must not turn
    // up in any result.
    Box("aside", {5, 3, 0}, {1, 1, 1}, false, 9);

    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), hit.collider->transform());

    // The direction has length 2, yet the distance must come out in world units: 9 to the sphere's
    // near side, not 4.5. The mask skips the near box and Ignore skips the trigger on the sphere's
    // own layer. An infinite length is valid.
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {2, 0, 0}, std::numeric_limits<float>::infinity(), hit,
                                 Layers::MaskOf(10), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "far");
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {1, 0, 0}, 4.0f, hit));  // too short

    RaycastHit all[8];
    const int n = physics->RaycastAll({0, 0, 0}, {1, 0, 0}, 100.0f, all, 8);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(all[0].collider->gameObject()->name(), "near");
    EXPECT_EQ(all[1].collider->gameObject()->name(), "trigger");
    EXPECT_EQ(all[2].collider->gameObject()->name(), "far");
    EXPECT_NEAR(all[1].distance, 6.5f, 1e-3f);
    EXPECT_EQ(physics->RaycastAll({0, 0, 0}, {1, 0, 0}, 100.0f, all, 2), 2);  // capped
    EXPECT_EQ(physics->RaycastAll({0, 0, 0}, {1, 0, 0}, 100.0f, all, 8, Layers::kAll,
                                  QueryTriggerInteraction::Ignore),
              2);
    // From inside a collider the ray reports only what lies beyond it.
    EXPECT_EQ(physics->RaycastAll({5, 0, 0}, {1, 0, 0}, 100.0f, all, 8, Layers::MaskOf(9)), 0);

    LogCapture log;
    // A zero vector gives no direction to cast along, so it is refused and logged like the NaN
    // origin after it.
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 0}, 10.0f, hit));
    EXPECT_FALSE(physics->Raycast({0, NAN, 0}, {1, 0, 0}, 10.0f, hit));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(PhysicsTest, BoundsAndClosestPointFollowTheTransform) {
    BoxCollider* box = Box("box", {1, 2, 3}, {2, 4, 6});
    box->SetCenter({1, 0, 0});
    box->transform()->SetLocalScale({2, 1, 1});
    // On x, the local centre 1 is scaled to 2 and added to the position 1, giving 3. The width 2
    // is scaled to 4, so the half extent is 2 and the far face lies at 5, where the closest point
    // is expected.
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);  // centre scaled with the object
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 2.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 3.0f, 1e-5f);
    const glm::vec3 p = box->ClosestPoint({10, 2, 3});
    EXPECT_NEAR(p.x, 5.0f, 1e-5f);
    const glm::vec3 inside(3, 2, 3);
    // A point inside is its own closest point and must come back unchanged, so the comparison has
    // no tolerance.
    EXPECT_EQ(box->ClosestPoint(inside), inside);

    auto* hull = Make("hull", {0, 10, 0})->AddComponent<MeshCollider>();
    MeshData tetra;
    tetra.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    hull->SetMesh(tetra);
    // In the hull's space this is (-1, 0.5, 0.25). The face at x 0 covers y + z up to 1, and 0.75
    // is within that, so the nearest point differs only in x.
    const glm::vec3 q = hull->ClosestPoint({-1, 10.5f, 0.25f});
    EXPECT_NEAR(q.x, 0.0f, 1e-3f);
    EXPECT_NEAR(q.y, 10.5f, 1e-3f);
    EXPECT_NEAR(q.z, 0.25f, 1e-3f);
}

TEST_F(PhysicsTest, BadSizesAreLoggedAndKeptSafe) {
    LogCapture log;
    // The size is kept as given, but the shape uses its magnitude: a width of -2 reaches from x -1
    // to 1, which is why the query at 0.9 finds it.
    BoxCollider* box = Box("box", {0, 0, 0}, {-2, 0, 1});
    EXPECT_TRUE(log.Contains("not positive"));
    box->SetSize({NAN, 1, 1});
    EXPECT_EQ(box->size(), glm::vec3(-2, 0, 1));  // the non-finite size was refused
    Collider* buf[1];
    EXPECT_EQ(physics->OverlapSphere({0.9f, 0, 0}, 0.05f, buf, 1), 1);  // magnitude used
    EXPECT_EQ(physics->OverlapSphere({0, 0.1f, 0}, 0.05f, buf, 1), 0);  // zero stays thin
    // Ordinary steps must also cope with a box of zero height in the world.
    world.StepFrames(3);
    physics->Step(0.0f);
    physics->Step(NAN);
    EXPECT_TRUE(log.Contains("refused a step"));
}
