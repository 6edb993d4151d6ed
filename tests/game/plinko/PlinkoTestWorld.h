#pragma once
// A headless world for the Plinko board tests: memory store, input, tweens, timers, physics,
// the live game configuration, the Plinko templates, and a wallet to pay into.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameConfigs.h"
#include "game/plinko/PipeExtrusionController.h"
#include "game/plinko/PlinkoCoinMultiplier.h"
#include "game/plinko/PlinkoController.h"
#include "game/plinko/PlinkoGrinder.h"
#include "game/plinko/PlinkoTemplates.h"
#include "game/plinko/PlinkoUpgradeStage.h"
#include "support/TestGameConfigs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace plinko_test {

class PlinkoTestWorld : protected test_support::TestGameConfigs, public test_support::TestWorld {
protected:
    PlinkoTestWorld()
        : TestWorld({.input = true, .tweens = true, .timers = true, .physics = true}) {
        configs.PlinkoCoinMultiplierPrefab = game::PlinkoTemplates::kCoinMultiplier;
        configs.PlinkoCoinMultiplierMaterials = {"PlinkoCoinMultiplierLevel0"};
        configs.Initialize();
        game::PlinkoTemplates::RegisterTemplates(world.templates());
    }
    /// A straight bulging pipe of the given length along +x (initialised when asked).
    game::PipeExtrusionController* MakePipe(float length, bool initialize = true) {
        engine::GameObject* go = world.scene().CreateGameObject("Pipe");
        auto* spline = go->AddComponent<engine::SplineComputer>();
        spline->SetType(engine::SplineComputer::Type::Linear);
        std::vector<engine::SplinePoint> points{engine::SplinePoint(glm::vec3(0.0f), 0.3f),
                                                engine::SplinePoint(glm::vec3(length, 0.0f, 0.0f), 0.3f)};
        spline->SetPoints(points, engine::SplineComputer::Space::Local);
        auto* mesh = go->AddComponent<engine::SplineMesh>();
        mesh->settings.shape = engine::SplineMeshShape::Tube;
        mesh->settings.ringSpacing = 0.25f;
        go->AddComponent<engine::MeshRenderer>();
        auto* pipe = go->AddComponent<game::PipeExtrusionController>();
        pipe->autoInitialize = false;
        if (initialize) pipe->Initialize();
        return pipe;
    }

    /// The board template, its controller wired to the test wallet, not yet initialised.
    game::PlinkoController* MakeBoard() {
        engine::GameObject* root = world.templates().Instantiate(world.scene(), game::PlinkoTemplates::kBoard);
        auto* controller = root->GetComponent<game::PlinkoController>();
        controller->grinder->wallet = &wallet;
        controller->upgradeStage->wallet = &wallet;
        return controller;
    }

    /// Points every multiplier now on the board at the test wallet.
    void AttachWallet(game::PlinkoController* board) {
        for (auto* m : board->gameObject()->GetComponentsInChildren<game::PlinkoCoinMultiplier>(true)) {
            m->wallet = &wallet;
            m->Init(m->Level());
        }
    }

    /// Multipliers on the board (including those of spawners).
    int MultiplierCount(game::PlinkoController* board) {
        return static_cast<int>(
            board->gameObject()->GetComponentsInChildren<game::PlinkoCoinMultiplier>(true).size());
    }

    game::PlayerWallet wallet{"TestWallet", 0, 0, true};
};

}  // namespace plinko_test
