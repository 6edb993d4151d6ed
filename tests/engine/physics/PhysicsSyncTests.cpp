// The step visits only colliders and bodies whose transforms changed: every way a transform can
// change must still reach the simulation.

#include "PhysicsFixture.h"

#include "engine/scene/Scene.h"

#include <functional>
#include <ostream>
#include <string>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// A collider two levels below a root: rig -> arm -> box, all at the origin, plus a root far
// away to re-parent under.
struct Rig {
    GameObject* rig;
    GameObject* arm;
    GameObject* box;
    GameObject* far;
};

struct MoveCase {
    const char* name;
    bool kinematicRig;  // the rig carries a kinematic body, the box is a child collider of it
    std::function<void(Rig&, PhysicsWorld&)> move;  // leaves the box's centre at x 10
};

class MoveReachesPhysicsTest : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<MoveCase>& info) {
    return info.param.name;
}

}  // namespace

TEST_P(MoveReachesPhysicsTest, ColliderIsFoundWhereItsTransformWent) {
    Rig r{Make("rig", {0, 0, 0}), Make("arm", {0, 0, 0}), Make("box", {0, 0, 0}),
          Make("far", {10, 0, 0})};
    r.arm->transform()->SetParent(r.rig->transform());
    r.box->transform()->SetParent(r.arm->transform());
    r.box->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    if (GetParam().kinematicRig) r.rig->AddComponent<Rigidbody>()->SetIsKinematic(true);
    world.Step();
    world.Step();

    GetParam().move(r, *physics);
    world.Step();

    Collider* buf[2];
    ASSERT_EQ(physics->OverlapSphere({10, 0, 0}, 0.1f, buf, 2), 1) << "the move was missed";
    EXPECT_EQ(buf[0]->gameObject(), r.box);
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 0.1f, buf, 2), 0) << "left behind as well";
    // Nothing moves now: the next steps keep it there.
    world.Step();
    EXPECT_EQ(physics->OverlapSphere({10, 0, 0}, 0.1f, buf, 2), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfMove, MoveReachesPhysicsTest,
    ::testing::Values(
        MoveCase{"OwnMove", false, [](Rig& r, PhysicsWorld&) { r.box->transform()->SetPosition({10, 0, 0}); }},
        MoveCase{"ParentMove", false, [](Rig& r, PhysicsWorld&) { r.arm->transform()->SetPosition({10, 0, 0}); }},
        // The box is already dirty when the root moves, so the root's move stops above it.
        MoveCase{"AncestorMovesAfterTheColliderMoved", false,
                 [](Rig& r, PhysicsWorld&) {
                     r.box->transform()->SetLocalPosition({4, 0, 0});
                     r.rig->transform()->SetPosition({6, 0, 0});
                 }},
        // Moved, taken in by a sync without a step, moved again before the step.
        MoveCase{"MovedAgainAfterASyncWithoutAStep", false,
                 [](Rig& r, PhysicsWorld& p) {
                     r.rig->transform()->SetPosition({5, 0, 0});
                     p.SyncTransforms();
                     r.arm->transform()->SetLocalPosition({5, 0, 0});
                 }},
        // Read back between two moves, so the second move dirties a clean chain again.
        MoveCase{"AncestorMovesTwiceWithAReadBetween", false,
                 [](Rig& r, PhysicsWorld&) {
                     r.rig->transform()->SetPosition({3, 0, 0});
                     (void)r.box->transform()->position();
                     r.rig->transform()->SetPosition({10, 0, 0});
                 }},
        MoveCase{"ReparentedKeepingItsLocalPose", false,
                 [](Rig& r, PhysicsWorld&) { r.box->transform()->SetParent(r.far->transform(), false); }},
        MoveCase{"MovedWhileInactive", false,
                 [](Rig& r, PhysicsWorld&) {
                     r.rig->SetActive(false);
                     r.rig->transform()->SetPosition({10, 0, 0});
                     r.rig->SetActive(true);
                 }},
        MoveCase{"ChildColliderMovesInsideAKinematicBody", true,
                 [](Rig& r, PhysicsWorld&) { r.box->transform()->SetLocalPosition({10, 0, 0}); }},
        MoveCase{"KinematicBodyCarriesItsChildCollider", true,
                 [](Rig& r, PhysicsWorld&) { r.rig->transform()->SetPosition({10, 0, 0}); }}),
    CaseName);

TEST_F(PhysicsTest, ALayerChangedAfterJoiningReachesTheBody) {
    physics->SetLayerCollision(8, 9, false);
    Box("floor", {0, 0, 0}, {10, 1, 10}, false, 9);
    BoxCollider* crate = Box("crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody* body = crate->gameObject()->AddComponent<Rigidbody>();
    world.StepSeconds(2.0);
    ASSERT_NEAR(crate->transform()->position().y, 1.0f, 0.02f);  // resting on the floor
    ASSERT_TRUE(body->IsSleeping());
    crate->gameObject()->SetLayer(8);
    world.StepSeconds(1.0);
    EXPECT_LT(crate->transform()->position().y, -1.0f);  // no longer meets the floor: woken
}

TEST_F(PhysicsTest, DestroyingMovedObjectsBeforeTheStepIsSafe) {
    // Listed as moved, then gone before the step takes the list: the step must skip them
    // (the sanitizer build catches a visit to a freed transform).
    BoxCollider* stays = Box("stays", {0, 0, 0}, {1, 1, 1});
    GameObject* parent = Make("parent", {0, 5, 0});
    BoxCollider* child = Box("child", {0, 5, 0}, {1, 1, 1});
    child->transform()->SetParent(parent->transform());
    BoxCollider* lone = Box("lone", {0, 10, 0}, {1, 1, 1});
    world.Step();
    parent->transform()->SetPosition({3, 5, 0});
    lone->transform()->SetPosition({3, 10, 0});
    stays->transform()->SetPosition({10, 0, 0});
    world.scene().DestroyImmediate(parent);
    world.scene().DestroyImmediate(lone->gameObject());
    world.Step();
    Collider* buf[2];
    EXPECT_EQ(physics->OverlapSphere({3, 5, 0}, 0.1f, buf, 2), 0);
    EXPECT_EQ(physics->OverlapSphere({3, 10, 0}, 0.1f, buf, 2), 0);
    EXPECT_EQ(physics->OverlapSphere({10, 0, 0}, 0.1f, buf, 2), 1);
}
