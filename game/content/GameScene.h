#pragma once
// Builds the game's one scene in code: the managers, their references, the loaded tuning
// assets and the templates, as a level designer's scene file would hold them.

#include <string>

namespace engine {
class World;
}

namespace game {

class GameManager;
class UIManager;

/// Where the assets are and what to build.
struct GameSceneDef {
    /// Asset folder (holds configs/ and levels/).
    std::string assetsDir = "assets";
};

/// The built scene's entry points.
struct GameSceneHandles {
    GameManager* gameManager = nullptr;
    UIManager* uiManager = nullptr;
};

/// Builds the scene into the world (whose engine services are installed). Returns false with
/// a one-line reason naming the file and what was wrong when an asset cannot be loaded.
bool BuildGameScene(engine::World& world, const GameSceneDef& def, GameSceneHandles& handles,
                    std::string& error);

}  // namespace game
