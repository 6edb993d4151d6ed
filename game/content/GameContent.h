#pragma once
// The game's own templates, registered by name: pre-ending blocks, money pickups, scenery,
// the high-score sign, their particle effects, and the materials of the roads. Everything is
// built from procedural low-poly meshes with bright flat colours, so the game needs no model
// files.

#include "engine/render/Material.h"

#include <string>

namespace engine {
class GameObject;
class TemplateRegistry;
}  // namespace engine

namespace game {

class EnvironmentManager;

/// Registry of the game's content templates.
class GameContent {
public:
    /// A pre-ending block with its health number, break particles and hidden money pickup.
    static constexpr const char* kPreEndingBlock = "PreEndingBlock";
    /// A money pickup (used on its own by other elements too).
    static constexpr const char* kMoneyPickup = "MoneyPickup";
    /// The burst of coins played when a pickup is collected.
    static constexpr const char* kMoneyBlastParticle = "MoneyBlastParticle";
    /// The sign marking the recorded pre-ending depth.
    static constexpr const char* kHighScoreSign = "HighScoreSign";
    /// Confetti of the ending area.
    static constexpr const char* kEndingConfetti = "EndingConfetti";
    /// Scenery templates beside the road.
    static constexpr const char* kSceneryTree = "SceneryTree";
    static constexpr const char* kSceneryPine = "SceneryPine";
    static constexpr const char* kSceneryRock = "SceneryRock";
    static constexpr const char* kSceneryBush = "SceneryBush";
    static constexpr const char* kSceneryPost = "SceneryPost";
    /// An object with an EnvironmentManager set up with the scenery above on both sides.
    static constexpr const char* kEnvironment = "Environment";

    /// Registers every template above (replacing earlier ones of the same names).
    static void RegisterTemplates(engine::TemplateRegistry& templates);
    /// Gives an environment manager the game's scenery: every scenery template, both sides.
    static void ConfigureEnvironment(EnvironmentManager& manager);

    /// Surface of generic spline roads.
    static engine::MaterialPtr RoadMaterial();
    /// Surface of the pre-ending road.
    static engine::MaterialPtr PreEndingRoadMaterial();
    /// Surface of the Plinko road.
    static engine::MaterialPtr PlinkoRoadMaterial();
    /// Sides and underside of every road.
    static engine::MaterialPtr RoadSideMaterial();
    /// Surface of the ending area.
    static engine::MaterialPtr EndingAreaMaterial();
};

}  // namespace game
