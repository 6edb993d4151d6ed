#pragma once
// The Plinko board's templates, registered by name: the coin, the coin multiplier, and the
// whole board (pins, walls, panes, multiplier holders, spawners, grinder, reward consumers with
// their pipes, the faucet with its pipe, the upgrade stage and its drag plane). Built from
// procedural low-poly meshes with bright flat colours, on the "Plinko" layer.

#include "engine/render/Material.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class TemplateRegistry;
}

namespace game {

/// Registry of the Plinko templates and the board's layout.
class PlinkoTemplates {
public:
    /// A falling coin.
    static constexpr const char* kCoin = "PlinkoCoin";
    /// A coin multiplier (the name PlinkoCoinMultiplierPrefab refers to).
    static constexpr const char* kCoinMultiplier = "PlinkoCoinMultiplier";
    /// The whole Plinko board with its controller.
    static constexpr const char* kBoard = "PlinkoBoard";

    /// How far in front of the controller (along its forward) the board's plane stands.
    static constexpr float kBoardForward = 4.0f;
    /// How high above the road the board's own origin (the top of the grinder) stands, so the
    /// runner below it stays out of the way of the slots.
    static constexpr float kBoardHeight = 6.0f;
    /// Number of multiplier holders along the bottom.
    static constexpr int kHolderCount = 5;
    /// Number of spawner slots.
    static constexpr int kSpawnerCount = 3;

    /// Registers every template above (replacing earlier ones of the same names).
    static void RegisterTemplates(engine::TemplateRegistry& templates);
    /// The material a PlinkoCoinMultiplierMaterials name refers to (a known palette colour, or
    /// a colour derived from the name).
    static engine::MaterialPtr MultiplierMaterial(const std::string& name);
};

}  // namespace game
