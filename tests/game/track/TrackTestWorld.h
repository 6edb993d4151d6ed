#pragma once
// A headless world for road, follower and level tests: memory store, input, tweens, timers,
// the live game configuration, and helpers that lay out small road chains by hand.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/GameConfigs.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"
#include "support/TestGameConfigs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace track_test {

class TrackTestWorld : protected test_support::TestGameConfigs, public test_support::TestWorld {
protected:
    explicit TrackTestWorld(double frameSeconds = 1.0 / 60.0)
        : TestWorld({.frameSeconds = frameSeconds, .input = true, .tweens = true, .timers = true}) {
        configs.Initialize();
    }

    /// A level root with a RunnerLevel and a road manager child.
    game::RunnerLevel* MakeLevel(const std::string& name = "Level") {
        engine::GameObject* root = world.scene().CreateGameObject(name);
        auto* level = root->AddComponent<game::RunnerLevel>();
        engine::GameObject* roads =
            world.scene().CreateGameObject("RoadManager", root->transform());
        level->roadManager = roads->AddComponent<game::RoadManager>();
        return level;
    }

    /// Adds a spline road piece of type T under the road manager, through the given local points
    /// (all of one width), straight segments unless smooth.
    template <typename T = game::GenericSplineRoad>
    T* AddRoad(game::RoadManager* roads, const std::vector<glm::vec3>& points, float width = 6.0f,
               bool smooth = false, const std::string& name = "Road") {
        engine::GameObject* go = world.scene().CreateGameObject(name, roads->transform());
        auto* spline = go->AddComponent<engine::SplineComputer>();
        spline->SetType(smooth ? engine::SplineComputer::Type::CatmullRom
                               : engine::SplineComputer::Type::Linear);
        std::vector<engine::SplinePoint> sp;
        for (const glm::vec3& p : points) sp.emplace_back(p, width);
        spline->SetPoints(sp, engine::SplineComputer::Space::Local);
        T* road = go->AddComponent<T>();
        road->roadSpline = spline;
        return road;
    }

    /// A straight piece of the given length along local +Z.
    game::GenericSplineRoad* AddStraight(game::RoadManager* roads, float length,
                                         float width = 6.0f) {
        return AddRoad(roads, {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, length)}, width);
    }

    /// Lays the chain out and places the content (what the level builder does), then
    /// initialises the level as the level sequence would.
    static void Ready(game::RunnerLevel* level) {
        level->RefreshLevel();
        level->Initialize();
    }
};

/// Near-equality of vectors for EXPECT_TRUE with a readable failure.
inline ::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b,
                                       float tolerance = 1e-3f) {
    const glm::vec3 d = a - b;
    if (d.x * d.x + d.y * d.y + d.z * d.z <= tolerance * tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace track_test
