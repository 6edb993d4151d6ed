#pragma once
// A headless world for the game-flow tests: memory store, timers, input, a live configuration
// whose camera keys are all distinct (so framings can be told apart), and captured log lines.
// Process-wide state the flow touches (live configuration, marketing tuning, shader globals)
// is reset around each test.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "game/flow/GameConfigs.h"
#include "marketing/MarketingConfigs.h"
#include "support/TestGameConfigs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace flow_test {

// Gives every camera key its own value, 1, 2, 3, ... in a fixed order.
inline void NumberCameraKeys(game::GameConfigs& c) {
    float n = 1.0f;
    for (float* key : {&c.CameraRunnerModeDistance,
                       &c.CameraRunnerModeHeight,
                       &c.CameraRunnerModeTiltAngle,
                       &c.CameraRunnerModePanAngle,
                       &c.CameraRunnerModeOffsetZ,
                       &c.CameraMenuModeDistance,
                       &c.CameraMenuModeHeight,
                       &c.CameraMenuModeTiltAngle,
                       &c.CameraMenuModePanAngle,
                       &c.CameraMenuModeOffsetZ,
                       &c.CameraMiniGameModeDistance,
                       &c.CameraMiniGameModeHeight,
                       &c.CameraMiniGameModeTiltAngle,
                       &c.CameraMiniGameModePanAngle,
                       &c.CameraMiniGameModeOffsetZ,
                       &c.CameraPlinkoModeDistance,
                       &c.CameraPlinkoModeHeight,
                       &c.CameraPlinkoModeTiltAngle,
                       &c.CameraPlinkoModePanAngle,
                       &c.CameraPlinkoModeOffsetZ,
                       &c.CameraPlinkoModeFarClipDistance,
                       &c.CameraPlinkoUpgradeModeDistance,
                       &c.CameraPlinkoUpgradeModeHeight,
                       &c.CameraPlinkoUpgradeModeTiltAngle,
                       &c.CameraPlinkoUpgradeModePanAngle,
                       &c.CameraPlinkoUpgradeModeOffsetY,
                       &c.CameraPlinkoUpgradeModeOffsetZ,
                       &c.CameraPlinkoUpgradeModeFarClipDistance})
        *key = n++;
}

class FlowTestWorld : protected test_support::TestGameConfigs, public test_support::TestWorld {
protected:
    FlowTestWorld() : TestWorld({.input = true, .timers = true}) {
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::Shader::ResetGlobals();
        NumberCameraKeys(configs);
    }
    ~FlowTestWorld() override {
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::Shader::ResetGlobals();
    }

    /// Registers a template that builds one empty object with the given name.
    void RegisterEmptyTemplate(const std::string& name) {
        world.templates().Register(name, [name](engine::Scene& scene, engine::Transform* parent) {
            return scene.CreateGameObject(name, parent);
        });
    }
};

}  // namespace flow_test
