#pragma once
// Templates, materials and level-file manager kinds of the year item rows, the enemies and the
// obstacles: "YearItemManager", "EnemyManager" and "ObstacleManager" in level files, and the
// templates their objects name. Built from low-poly primitives like the rest of the content.

#include "engine/render/Material.h"

#include <string>

namespace engine {
class TemplateRegistry;
}

namespace game {

/// Registry of the year, enemy and obstacle content.
class YearEnemyObstacleContent {
public:
    /// A row of year items (values: itemCount, maxHealthArray, startingSize, endSize).
    static constexpr const char* kYearItemRow = "YearItemRow";
    /// One year item block (built by a row).
    static constexpr const char* kYearItem = "YearItem";
    /// An ore droplet of a year item.
    static constexpr const char* kYearDroplet = "YearDroplet";
    /// A figure enemy with a health bar that pays at once.
    static constexpr const char* kEnemy = "Enemy";
    /// A health block enemy that shows its health as a number.
    static constexpr const char* kEnemyBlock = "EnemyBlock";
    /// A touch-to-damage test enemy.
    static constexpr const char* kSampleEnemy = "SampleEnemy";
    /// A standing barrier.
    static constexpr const char* kObstacleBlock = "ObstacleBlock";
    /// A barrier with a bar turning above the road.
    static constexpr const char* kObstacleSpinner = "ObstacleSpinner";
    /// A barrier sliding across the road.
    static constexpr const char* kObstacleSlider = "ObstacleSlider";
    /// A speed band (values: slideDirection, length, width).
    static constexpr const char* kSpeedBand = "SpeedBand";

    /// Registers the templates above and the three manager kinds (replacing earlier ones).
    static void RegisterTemplates(engine::TemplateRegistry& templates);
    /// A material of this content by the name the game configuration uses ("YearItem0",
    /// "YearItemOre2", "EnemyDead"), or null for an unknown name.
    static engine::MaterialPtr FindMaterial(const std::string& name);
};

}  // namespace game
