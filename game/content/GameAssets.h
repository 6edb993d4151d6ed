#pragma once
// Keeps the tuning assets loaded at start-up alive for the whole run (the scene's managers
// point into them).

#include "engine/scene/Component.h"

#include <memory>

namespace game {

class GameConfigs;

/// Owner of the loaded game configuration asset (the live copy is made from it).
class GameAssets final : public engine::Component {
public:
    GameAssets();
    ~GameAssets() override;

    /// The configuration asset as loaded from disk.
    std::unique_ptr<GameConfigs> gameConfigs;
};

}  // namespace game
