#pragma once
// A headless level with mini-games for the mini-game tests: a runner stretch, a mini-game road,
// a second stretch and mini-game road, a last stretch, and a mini-game item manager; plus a
// receiver that records what a mini-game hands it.

#include "game/track/TrackTestWorld.h"

#include "engine/scene/TemplateRegistry.h"
#include "game/minigames/IMiniGameCoinReceiver.h"
#include "game/minigames/ItemConsumeStation.h"
#include "game/minigames/MiniGameCoinHolder.h"
#include "game/minigames/MiniGameItem.h"
#include "game/minigames/MiniGameItemManager.h"
#include "game/minigames/MiniGameTemplates.h"
#include "game/minigames/SampleMiniGame.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <vector>

namespace minigame_test {

/// Stands in for the Plinko board: records the calls a mini-game makes.
class RecordingReceiver : public engine::Component, public game::IMiniGameCoinReceiver {
public:
    void Initialize() override { ++initializeCalls; }
    RecordingReceiver& SetCoinCount(int coinCount) override {
        counts.push_back(coinCount);
        return *this;
    }
    RecordingReceiver& SetActiveState(bool isActive) override {
        active.push_back(isActive);
        if (isActive && onActive) onActive();
        return *this;
    }
    int initializeCalls = 0;
    std::vector<int> counts;
    std::vector<bool> active;
    std::function<void()> onActive;
};

class MiniGameTestWorld : public track_test::TrackTestWorld {
protected:
    /// Road lengths: runner, mini-game, runner, mini-game, runner.
    static constexpr float kLengths[5] = {100.0f, 50.0f, 150.0f, 50.0f, 20.0f};

    /// height lifts the whole chain (its first piece starts that high).
    explicit MiniGameTestWorld(float height = 0.0f) {
        configs.ConveyorBeltSlideSpeed = 20.0f;
        game::MiniGameTemplates::RegisterTemplates(world.templates());
        level = MakeLevel();
        roads = level->roadManager.Get();
        for (int i = 0; i < 5; ++i) {
            const float y = i == 0 ? height : 0.0f;
            auto* road =
                AddRoad(roads, {glm::vec3(0.0f, y, 0.0f), glm::vec3(0.0f, y, kLengths[i])});
            if (i == 1 || i == 3)
                miniGames.push_back(
                    game::MiniGameTemplates::BuildSampleMiniGame(*road->gameObject(), 6.0f));
        }
        engine::GameObject* managerObject =
            world.scene().CreateGameObject("MiniGameItemManager", level->transform());
        items = managerObject->AddComponent<game::MiniGameItemManager>();
    }

    /// Places an item of a template at a chain distance under the item manager.
    game::MiniGameItem* Place(const char* templateName, float distance, float offset = 0.0f) {
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), templateName, items->transform());
        auto* placement = go->AddComponent<game::RunnerLevelObjectTransform>();
        placement->roadDistance = distance;
        placement->roadOffset = offset;
        return go->GetComponent<game::MiniGameItem>();
    }

    /// Connects a recording receiver to the first mini-game.
    RecordingReceiver* ConnectReceiver(int index = 0) {
        auto* r = world.scene().CreateGameObject("Receiver")->AddComponent<RecordingReceiver>();
        miniGames[static_cast<std::size_t>(index)]->SetConnectedPlinko(r);
        return r;
    }

    /// Collects what the player reaches at d and pushes it as the gameplay controller does.
    void PlayerAt(float d) { items->MainPlayerDistanceUpdated(d); }

    /// Pushes every collected item to the mini-game of the player's distance.
    engine::Subscription PushCollectedItems(const float& playerDistance) {
        return items->OnMiniGameItemCollected.Subscribe(
            [this, &playerDistance](game::MiniGameItemBase* item) {
                if (game::MiniGameBase* m = level->GetMiniGameFromDistance(playerDistance))
                    m->itemConsumeStation->PushMiniGameItemToConveyorBelt(item);
            });
    }

    game::MiniGameCoinHolder* Holder(int index = 0) const {
        return miniGames[static_cast<std::size_t>(index)]->miniGameCoinHolder.Get();
    }

    game::RunnerLevel* level = nullptr;
    game::RoadManager* roads = nullptr;
    game::MiniGameItemManager* items = nullptr;
    std::vector<game::SampleMiniGame*> miniGames;
};

}  // namespace minigame_test
