#pragma once
// The pieces every player benchmark sets up the same way: the headless services a thrower
// needs, the gun tuning of a fast thrower, and the player itself running on a level.

#include <memory>

namespace engine {
class World;
}

namespace game {
class GameConfigs;
class MainPlayerController;
class RunnerLevel;
class SkillConfigs;
}  // namespace game

namespace bench {

/// How the benchmark's gun throws.
struct BenchGunDef {
    float travelSpeed = 20.0f;       ///< bomb speed, world units per second
    float maxRateCount = 10.0f;      ///< throws per second at full rate
    float rangeDistance = 115.0f;    ///< how far a bomb flies, world units
};

/// A memory store, input, tweens (500/500), timers and physics, with only errors logged.
void AddPlayerServices(engine::World& world);
/// Bounce curve, placement, and a gun whose stats run 0..100 percent to the given limits; the
/// configuration becomes the live one.
void TuneBenchGun(game::GameConfigs& configs, const BenchGunDef& gun);
/// The skill manager and the main player on `level`, prepared at rate and power 100 percent,
/// 5 units down the road and running.
game::MainPlayerController* SpawnRunningPlayer(engine::World& world, game::RunnerLevel* level,
                                               const std::shared_ptr<game::SkillConfigs>& skills);

}  // namespace bench
