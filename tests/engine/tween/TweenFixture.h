#pragma once
// A small world with a tween manager, stepped in exact 1/8 s frames so that tween times land
// on frame boundaries.

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine::testing {

inline constexpr double kFrame = 0.125;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() : world(WorldDef{kFrame}) {
        manager = world.Add<TweenManager>();
        manager->SetRandom(&random);
    }

    GameObject* Make(const char* name, const glm::vec3& position = glm::vec3(0.0f)) {
        GameObject* go = world.scene().CreateGameObject(name);
        go->transform()->SetLocalPosition(position);
        return go;
    }
    /// Runs n frames of 1/8 s.
    void Frames(int n) { world.StepFrames(n); }
    /// Runs the frames of the given seconds (a multiple of 1/8).
    void Seconds(double s) { world.StepFrames(static_cast<int>(s / kFrame + 0.5)); }

    World world;
    Random random{1234};
    TweenManager* manager = nullptr;
    std::vector<std::string> log;
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace engine::testing
