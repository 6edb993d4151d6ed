#pragma once
// The fixed tag and layer names the game shares, and their layer indices. Physics masks and
// object set-up use these instead of spelling names out, so a renamed layer is one edit.

#include <string_view>

namespace engine {
class PhysicsWorld;
}

namespace game {

/// Tag and layer names with their indices, looked up once in the engine's layer table at first
/// use. An index is -1 when the layer table lacks the name (logged once).
class TagsAndLayers {
public:
    /// Tag of the main camera (a tag, no layer index).
    static constexpr std::string_view MainCameraTag = "MainCamera";

    /// Name of the engine's default layer.
    static constexpr std::string_view DefaultLayerName = "Default";
    /// Name of the UI layer.
    static constexpr std::string_view UILayerName = "UI";
    /// Name of the layer of math gates.
    static constexpr std::string_view MathGateLayerName = "MathGate";
    /// Name of the layer of math gate panels.
    static constexpr std::string_view MathGateSubLayerName = "MathGateSub";
    /// Name of the layer of obstacles.
    static constexpr std::string_view ObstacleLayerName = "Obstacle";
    /// Name of the layer of the player character.
    static constexpr std::string_view MainPlayerLayerName = "MainPlayer";
    /// Name of the layer of enemies.
    static constexpr std::string_view EnemyLayerName = "Enemy";
    /// Name of the layer of year items.
    static constexpr std::string_view YearItemLayerName = "YearItem";
    /// Name of the layer of objects that stop projectiles.
    static constexpr std::string_view ProjectileBlockerLayerName = "ProjectileBlocker";
    /// Name of the layer of pre-ending breakables.
    static constexpr std::string_view PreEndingBreakableLayerName = "PreEndingBreakable";
    /// Name of the layer of mini-game items.
    static constexpr std::string_view MiniGameItemLayerName = "MiniGameItem";
    /// Name of the layer of roads.
    static constexpr std::string_view RoadLayerName = "Road";
    /// Name of the layer of the Plinko board.
    static constexpr std::string_view PlinkoLayerName = "Plinko";

    /// Index of the "Default" layer.
    static int DefaultLayerIndex();
    /// Index of the "UI" layer.
    static int UILayerIndex();
    /// Index of the "MathGate" layer.
    static int MathGateLayerIndex();
    /// Index of the "MathGateSub" layer.
    static int MathGateSubLayerIndex();
    /// Index of the "Obstacle" layer.
    static int ObstacleLayerIndex();
    /// Index of the "MainPlayer" layer.
    static int MainPlayerLayerIndex();
    /// Index of the "Enemy" layer.
    static int EnemyLayerIndex();
    /// Index of the "YearItem" layer.
    static int YearItemLayerIndex();
    /// Index of the "ProjectileBlocker" layer.
    static int ProjectileBlockerLayerIndex();
    /// Index of the "PreEndingBreakable" layer.
    static int PreEndingBreakableLayerIndex();
    /// Index of the "MiniGameItem" layer.
    static int MiniGameItemLayerIndex();
    /// Index of the "Road" layer.
    static int RoadLayerIndex();
    /// Index of the "Plinko" layer.
    static int PlinkoLayerIndex();

    /// Applies the game's layer collision matrix to a physics world (the pairs nothing needs
    /// are switched off; every other pair keeps meeting). Layers missing from the table are skipped.
    static void ApplyLayerCollisions(engine::PhysicsWorld& physics);
};

}  // namespace game
