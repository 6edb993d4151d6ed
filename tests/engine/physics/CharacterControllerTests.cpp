#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class CharacterTest : public PhysicsTest {
protected:
    void SetUp() override {
        Box("floor", {0, -0.5f, 0}, {40, 1, 40});  // top at y 0
        player = Make("player", {0, 1.2f, 0})->AddComponent<CharacterController>();
    }

    // The runner's way of moving: gravity added by the caller, zeroed while grounded.
    void Run(const glm::vec3& horizontalSpeed, int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step();
            const float dt = world.time().deltaTime;
            vy = player->isGrounded() ? 0.0f : vy + Physics::gravity().y * dt;
            player->Move(glm::vec3(horizontalSpeed.x, vy, horizontalSpeed.z) * dt);
        }
    }

    float Bottom() const { return player->transform()->position().y - 1.0f; }

    CharacterController* player = nullptr;
    float vy = 0.0f;
};

}  // namespace

TEST_F(CharacterTest, FallsOntoTheFloorAndStaysGrounded) {
    EXPECT_FALSE(player->isGrounded());
    Run({0, 0, 0}, 60);
    EXPECT_TRUE(player->isGrounded());
    EXPECT_NEAR(Bottom(), player->skinWidth(), 0.02f);
    // Walking on flat ground keeps it grounded on every frame and at the same height.
    for (int i = 0; i < 30; ++i) {
        Run({0, 0, 5}, 1);
        EXPECT_TRUE(player->isGrounded());
    }
    EXPECT_NEAR(Bottom(), player->skinWidth(), 0.02f);
    EXPECT_NEAR(player->transform()->position().z, 5.0f * 30 * 0.02f, 0.02f);
    EXPECT_NEAR(player->velocity().z, 5.0f, 0.05f);
}

TEST_F(CharacterTest, SlidesAlongAWallInsteadOfStopping) {
    Box("wall", {0, 1, 3}, {20, 2, 1});  // face at z 2.5
    Run({0, 0, 0}, 40);
    const glm::vec3 start = player->transform()->position();
    // Diagonal into the wall: the z part is blocked, the x part carries on.
    Run({3, 0, 3}, 100);
    const glm::vec3 end = player->transform()->position();
    EXPECT_NEAR(end.z, 2.5f - player->radius() - player->skinWidth(), 0.03f);
    EXPECT_GT(end.x - start.x, 5.5f);
    EXPECT_TRUE(HasFlag(player->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(player->isGrounded());
    EXPECT_NEAR(Bottom(), player->skinWidth(), 0.02f);  // sliding never lifted it
}

TEST_F(CharacterTest, ClimbsLedgesUpToTheStepOffset) {
    Box("kerb", {0, 0.1f, 3}, {10, 0.2f, 2});  // 0.2 high: below the 0.3 step
    Box("wall", {0, 0.5f, 8}, {10, 1.0f, 2});  // 1.0 high: blocks
    Run({0, 0, 0}, 40);
    Run({0, 0, 4}, 60);
    EXPECT_GT(player->transform()->position().z, 3.0f);
    Run({0, 0, 4}, 60);
    EXPECT_NEAR(player->transform()->position().z, 7.0f - player->radius() - player->skinWidth(),
                0.05f);
    EXPECT_TRUE(player->isGrounded());
}

TEST_F(CharacterTest, ReportsTriggersItWalksThroughAndIgnoresThemForMovement) {
    Record(Box("gate", {0, 1, 3}, {4, 5, 0.1f}, true));
    Record(player);
    Run({0, 0, 0}, 40);
    Run({0, 0, 10}, 40);
    EXPECT_GT(player->transform()->position().z, 7.0f);
    // Both sides hear each event; the collider that joined the world first hears it first.
    EXPECT_EQ(journal, (std::vector<std::string>{"player:enter:gate", "gate:enter:player",
                                                 "player:exit:gate", "gate:exit:player"}));
}

TEST_F(CharacterTest, TeleportWithTheControllerOffAndBadMoves) {
    Run({0, 0, 0}, 40);
    player->SetEnabled(false);
    player->transform()->SetPosition({10, 1.08f, 10});
    player->SetEnabled(true);
    Run({0, 0, 0}, 2);
    EXPECT_NEAR(player->transform()->position().x, 10.0f, 1e-4f);
    EXPECT_TRUE(player->isGrounded());

    LogCapture log;
    player->Move({NAN, 0, 0});
    player->SetEnabled(false);
    player->Move({1, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_NEAR(player->transform()->position().x, 10.0f, 1e-4f);
}

TEST_F(CharacterTest, PushesOutOfSomethingThatMovedIntoIt) {
    Run({0, 0, 0}, 40);
    BoxCollider* block = Box("block", {0, 1, 2}, {2, 2, 1});
    world.Step();
    block->transform()->SetPosition({0, 1, 0.8f});  // now overlapping the capsule's front
    Run({0, 0, 0}, 2);
    EXPECT_LT(player->transform()->position().z, 0.3f - player->radius() + 0.01f);
}
