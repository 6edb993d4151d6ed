#pragma once
// A real audio manager on the shipped audio configuration inside a test world, and a count of
// the sources each sound holds: how many times a sound started (and is still sounding), so a
// test can tell a sound that played twice from one the repeat guard dropped.

#include "engine/core/World.h"
#include "engine/platform/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/presentation/AudioConfigs.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/AudioSourceManager.h"
#include "game/presentation/SoundID.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace presentation_test {

class SoundCounter {
public:
    explicit SoundCounter(engine::World& world) {
        if (!world.Get<engine::AudioSystem>()) world.Add<engine::AudioSystem>();
        auto configs = std::make_shared<game::AudioConfigs>();
        EXPECT_TRUE(game::AudioConfigs::LoadFromFile(
            std::string(BLASTLANE_SOURCE_DIR) + "/assets/" + game::AudioConfigs::kAssetPath,
            *configs));
        manager_ = world.scene().CreateGameObject("AudioManager")->AddComponent<game::AudioManager>();
        manager_->audioConfigs = configs;
        manager_->Initialize();
    }

    /// Sources playing this sound now.
    int Playing(game::SoundID id) const {
        int count = 0;
        for (auto* source : manager_->gameObject()->GetComponentsInChildren<game::AudioSourceManager>(true))
            if (source->currentSoundID() == id) ++count;
        return count;
    }

private:
    game::AudioManager* manager_ = nullptr;
};

}  // namespace presentation_test
