#pragma once
// The game's single tuning asset: every gameplay number the designers tune. The game reads it
// through the live copy, GameConfigs::Instance(), which remote overrides change in memory only;
// the asset on disk stays as shipped.

#include <glm/vec3.hpp>

#include <limits>
#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
class RemoteConfigStore;
}  // namespace engine

namespace game {

/// Tuning asset with every gameplay key, in declaration order. Loaded from
/// assets/configs/game_configs.json through VisitFields; a missing key keeps the default below.
class GameConfigs {
public:
    /// One key of an animation curve: value at a time, with the slopes on either side.
    struct CurveKey {
        /// Position on the curve's time axis.
        float time = 0;
        /// Curve value at `time`.
        float value = 0;
        /// Slope arriving at the key (value per unit of time).
        float inTangent = 0;
        /// Slope leaving the key (value per unit of time).
        float outTangent = 0;
    };

    /// A new asset holding the defaults written below.
    GameConfigs() = default;
    /// Copies every key and the applied flag; the live copy is made this way. A copy is not the
    /// instance until it is published.
    GameConfigs(const GameConfigs&) = default;
    /// Copies every key and the applied flag; the target keeps its instance status.
    GameConfigs& operator=(const GameConfigs&) = default;
    /// Clears Instance() when this object is the live copy, so no one reads a dead config.
    ~GameConfigs();

    /// The live copy every system reads, or nullptr before one is set.
    static GameConfigs* Instance() { return instance_; }
    /// The live copy, or the defaults written in the code while none is set (a test world, a
    /// tool). The first read without a live copy logs a warning, so a game that forgot to load
    /// its asset does not silently play on the defaults.
    static const GameConfigs& Live();
    /// Publishes `configs` as the live copy (nullptr clears it). The caller keeps ownership.
    static void SetInstance(GameConfigs* configs) { instance_ = configs; }
    /// Makes this object the live copy.
    void Initialize() { SetInstance(this); }

    /// True once ApplyRemoteConfig has run on this object.
    bool IsRemoteConfigApplied() const { return isRemoteConfigApplied_; }
    /// Takes remote values for every eligible key (all of them while AutoRemoteConfig is true,
    /// none of them while it is false, since no key is a remote parameter), then sets
    /// IsRemoteConfigApplied.
    void ApplyRemoteConfig(const engine::RemoteConfigStore& store);

    /// Describes every key, in declaration order, for loading, remote overrides and the console.
    void VisitFields(engine::FieldVisitor& v);

    /// Continued read of an integer array: a[i] inside the array; a one-entry array repeats;
    /// past the end the last step repeats, last + (i - n + 1) * (last - second-to-last).
    /// A negative index reads entry 0; the result saturates at the int range; an empty array
    /// gives 0 with a warning.
    static int GetContinousData(const std::vector<int>& data, int index);
    /// Continued read of a float array, as for integers; a negative index is raised to 0. An
    /// empty array gives 0 with a warning.
    static float GetContinousData(const std::vector<float>& data, int index);
    /// Cyclic read of a text or object array: a[i mod n] (a negative index wraps too), or
    /// nullptr when the array is empty.
    template <typename T>
    static const T* GetContinousData(const std::vector<T>& data, int index) {
        if (data.empty()) return nullptr;
        const long long n = static_cast<long long>(data.size());
        const long long i = ((static_cast<long long>(index) % n) + n) % n;
        return &data[static_cast<std::size_t>(i)];
    }

    // ---- Keys (declaration order matters: the remote routine and the console follow it) ----

    /// When true every eligible key takes its remote value; when false only remote parameters.
    bool AutoRemoteConfig = true;
    /// First level-list entry of the repeating part of the level sequence.
    int LevelSkipCountAtRepeat = 0;
    /// Initial amount of the main wallet (soft currency).
    int StartingMoney = 0;
    /// Reward for a completed level (soft currency; not read by the game).
    int LevelCompleteRewardAmountMoney = 100;
    /// Road distance at which the player is placed (world units).
    float MainPlayerStartDistance = 5;
    /// Follower base speed outside the mini-game stage (world units per second).
    float MainPlayerRunnerForwardSpeed = 8;
    /// Lateral move-tween speed set when the mini-game stage begins.
    float MainPlayerRunnerMoveTweenSpeed = 8;
    /// Follower base speed in the mini-game stage (world units per second).
    float MainPlayerMiniGameForwardSpeed = 2;
    /// Lateral move-tween speed set when the stage becomes anything but mini-game.
    float MainPlayerMiniGameMoveTweenSpeed = 4;
    /// Follower base angular speed (degrees per second).
    float MainPlayerAngularSpeed = 20;
    /// Drag radius of the follower input (inches).
    float MainPlayerInputRadiusInInch = 2;
    /// Year progress thresholds handed to the year manager.
    std::vector<float> YearUpgradesArray{10, 20};
    /// Droplets per year item by item index, continued past the end.
    std::vector<int> YearItemDropAmounts{1, 2, 3, 4, 5};
    /// Year gain per collected droplet.
    float YearItemGainsPerDroplet = 1;
    /// Year display sprite names, one per year.
    std::vector<std::string> YearItemDisplaySprites;
    /// Year item material names.
    std::vector<std::string> YearItemMaterials;
    /// Year item droplet material names.
    std::vector<std::string> YearItemOreMaterials;
    /// The thrower fires only while true.
    bool EnableProjectileThrower = true;
    /// Projectile forward speed (world units per second).
    float ProjectileTravelSpeed = 10;
    /// Bounces per second of a projectile.
    float ProjectileBouncingSpeed = 2;
    /// Bounce smoothing factor.
    float ProjectileBounceLerperValue = 4;
    /// Starting phase of the projectile's bounce (0..1).
    float ProjectileInitPositionPercentage = 0.2f;
    /// Bounce height over one bounce, time and value in 0..1; empty when unset.
    std::vector<CurveKey> ProjectileBounceAnimationCurve;
    /// Seconds between projectile move events.
    float ProjectileMoveEventInterval = 0.1f;
    /// Local positions of the bomb visuals of one projectile (scaled by the spacing).
    std::vector<glm::vec3> ProjectilePlacementReferences;
    /// Scale of the placement references (world units).
    float ProjectilePlacementSpacing = 0.5f;
    /// Total arc of a multi-muzzle shot (degrees; not read by the game).
    float MultiMuzzleTotalArcAngle = 10;
    /// Power percent per main-gun level.
    std::vector<float> MainGunPowerPercentPerLevel{0, 80, 100};
    /// Rate percent per main-gun level; also drives the throw animation speed.
    std::vector<float> MainGunRatePercentPerLevel{0, 80, 100};
    /// Range percent per main-gun level.
    std::vector<float> MainGunRangePercentPerLevel{0, 80, 100};
    /// Lower bound of a gun stat percent.
    float GunStatMinPercent = 0;
    /// Upper bound of a gun stat percent.
    float GunStatMaxPercent = 1000;
    /// Damage at power percent 0.
    float GunMinPowerDamage = 1;
    /// Damage at power percent 100.
    float GunMaxPowerDamage = 2;
    /// Shots per second at rate percent 0.
    float GunMinRateProjectileCount = 1;
    /// Shots per second at rate percent 100.
    float GunMaxRateProjectileCount = 2;
    /// Projectile travel distance at range percent 0 (world units).
    float GunMinRangeDistance = 1;
    /// Projectile travel distance at range percent 100 (world units).
    float GunMaxRangeDistance = 2;
    /// Free length before the first row of breakables (world units).
    float PreEndingRoadInitialSpace = 15;
    /// Distance between rows of breakables (world units).
    float PreEndingRoadZForwardDistanceJump = 10;
    /// Number of rows by fully finished level count, continued past the end.
    std::vector<int> PreEndingRoadDepth{2, 4};
    /// Upper bound of the number of rows.
    int PreEndingRoadDepthMax = 18;
    /// Breakable health by row, continued past the end.
    std::vector<int> PreEndingRoadBreakableHealth{10, 15};
    /// Raw money reward by row, continued past the end.
    std::vector<int> PreEndingRoadBreakableMoneyReward{30, 50};
    /// Touches an obstacle takes before it wears out.
    int ObstacleHitCount = 3;
    /// Speed multiplier of a speed-up band.
    float SpeedBandSpeedUpMultiplier = 2;
    /// Speed multiplier of a slow-down band.
    float SpeedBandSlowDownMultiplier = 0.5f;

    /// Runner framing: distance behind the player (world units).
    float CameraRunnerModeDistance = 12;
    /// Runner framing: height (world units).
    float CameraRunnerModeHeight = 1;
    /// Runner framing: tilt (degrees).
    float CameraRunnerModeTiltAngle = 22;
    /// Runner framing: pan (degrees).
    float CameraRunnerModePanAngle = 0;
    /// Runner framing: z of the final offset (world units).
    float CameraRunnerModeOffsetZ = 0;
    /// Menu framing: distance (world units).
    float CameraMenuModeDistance = 12;
    /// Menu framing: height (world units).
    float CameraMenuModeHeight = 1;
    /// Menu framing: tilt (degrees).
    float CameraMenuModeTiltAngle = 22;
    /// Menu framing: pan (degrees).
    float CameraMenuModePanAngle = 0;
    /// Menu framing: z of the final offset (world units).
    float CameraMenuModeOffsetZ = 0;
    /// Mini-game framing: distance (world units).
    float CameraMiniGameModeDistance = 6;
    /// Mini-game framing: height (world units).
    float CameraMiniGameModeHeight = 1;
    /// Mini-game framing: tilt (degrees).
    float CameraMiniGameModeTiltAngle = 35;
    /// Mini-game framing: pan (degrees).
    float CameraMiniGameModePanAngle = 0;
    /// Mini-game framing: z of the final offset (world units).
    float CameraMiniGameModeOffsetZ = 0;
    /// Pre-ending framing: distance (world units; not read, the runner framing is used).
    float CameraPreEndingModeDistance = 6;
    /// Pre-ending framing: height (world units; not read).
    float CameraPreEndingModeHeight = 1;
    /// Pre-ending framing: tilt (degrees; not read).
    float CameraPreEndingModeTiltAngle = 35;
    /// Pre-ending framing: pan (degrees; not read).
    float CameraPreEndingModePanAngle = 0;
    /// Pre-ending framing: z of the final offset (world units; not read).
    float CameraPreEndingModeOffsetZ = 0;
    /// Pre-ending framing: far clip distance (world units; not read).
    float CameraPreEndingModeFarClipDistance = 300;
    /// Plinko framing: distance (world units).
    float CameraPlinkoModeDistance = 6;
    /// Plinko framing: height (world units).
    float CameraPlinkoModeHeight = 1;
    /// Plinko framing: tilt (degrees).
    float CameraPlinkoModeTiltAngle = 1;
    /// Plinko framing: pan (degrees).
    float CameraPlinkoModePanAngle = 0;
    /// Plinko framing: z of the final offset (world units).
    float CameraPlinkoModeOffsetZ = 1;
    /// Plinko framing: far clip distance (world units).
    float CameraPlinkoModeFarClipDistance = 1;
    /// Plinko upgrade framing: distance (world units).
    float CameraPlinkoUpgradeModeDistance = 6;
    /// Plinko upgrade framing: height (world units).
    float CameraPlinkoUpgradeModeHeight = 1;
    /// Plinko upgrade framing: tilt (degrees).
    float CameraPlinkoUpgradeModeTiltAngle = 1;
    /// Plinko upgrade framing: pan (degrees).
    float CameraPlinkoUpgradeModePanAngle = 0;
    /// Plinko upgrade framing: y of the final offset (world units).
    float CameraPlinkoUpgradeModeOffsetY = 1;
    /// Plinko upgrade framing: z of the final offset (world units).
    float CameraPlinkoUpgradeModeOffsetZ = 1;
    /// Plinko upgrade framing: far clip distance (world units).
    float CameraPlinkoUpgradeModeFarClipDistance = 1;
    /// Default position influence of a camera shake.
    float CameraShakeDefaultPosInfluence = 1;
    /// Default rotation influence of a camera shake.
    float CameraShakeDefaultRotInfluence = 1;
    /// Default magnitude of a camera shake.
    float CameraShakeDefaultMagnitude = 1;
    /// Default roughness of a camera shake.
    float CameraShakeDefaultRoughness = 1;
    /// Default fade-out of a camera shake (seconds).
    float CameraShakeDefaultFadeOutDuration = 1;
    /// Default fade-in of a camera shake (seconds).
    float CameraShakeDefaultFadeInDuration = 1;

    /// Highest mini-game level.
    int MiniGameMaxLevel = 10;
    /// Experience thresholds of the mini-game levels, continued past the end.
    std::vector<int> MiniGameLevelXPs{100, 200};
    /// Base maximum value of a mini-game item.
    float MiniGameItemBaseMaxValue = 100;
    /// Coins per mini-game item unit (not read by the game).
    int MiniGameItemCoinCountMultiplier = 2;
    /// Distance of a mini-game item explosion (world units).
    float MiniGameItemExplosionDistance = 5;
    /// Health thresholds at which a bomb container drops items.
    std::vector<float> MiniGameItemContainerDropLimits{80, 60, 40, 20, 0};
    /// Items dropped per drop sequence.
    int ItemDropCountPerSequence = 1;
    /// Longest Plinko run (seconds).
    float PlinkoMaxDuration = 10;
    /// Delay before the Plinko upgrade stage (seconds).
    float PlinkoUpgradeStageStartDelay = 1;
    /// Scale of a dropped Plinko coin.
    float PlinkoCoinSize = 0.7f;
    /// Template name of a Plinko coin multiplier.
    std::string PlinkoCoinMultiplierPrefab;
    /// Material names of the coin multipliers by level.
    std::vector<std::string> PlinkoCoinMultiplierMaterials;
    /// Prices of the next multiplier purchases (soft currency).
    std::vector<int> PlinkoMultiplierBuyPrices{10, 20, 30};
    /// Money per coin ground by the grinder.
    float PlinkoGrinderIncome = 0.1f;
    /// Coin drop speed of the faucet.
    float PlinkoCoinDropSpeed = 1;
    /// Drop speed of the faucet.
    float PlinkoFaucetDropSpeed = 1;
    /// Highest faucet speed.
    float PlinkoFaucetMaxSpeed = 1;
    /// Upper bound of the faucet animator speed.
    float PlinkoFaucetAnimatorSpeedLimit = 5;
    /// Gravity modifier copied into each coin.
    float PlinkoCoinGravityModifier = -10;
    /// Coin multiplier values by multiplier level.
    std::vector<float> PlinkoCoinMultiplierValues{1.1f, 1.2f, 1.3f};
    /// Grinder reward progress per consumed item, by reward step.
    std::vector<float> RewardGrinderProgressValues{0.4f, 0.3f, 0.2f, 0.19f};
    /// Smallest grinder progress step; the smallest positive float, not 0, so progress always
    /// moves.
    float RewardGrinderProgressMinValue = std::numeric_limits<float>::denorm_min();
    /// Material name of a dead enemy.
    std::string EnemyDeadMaterial;
    /// Hits that turn a revealed gate into a hidden one.
    int MathGateRevealToHiddenGateRequiredHitCount = 0;
    /// Material name of a power gate's body.
    std::string MathGatePowerBodyMaterial;
    /// Power gate effect multiplier (0..100 in the editor).
    float MathGatePowerEffectMultiplier = 20;
    /// Material name of a rate gate's body.
    std::string MathGateRateBodyMaterial;
    /// Rate gate effect multiplier (0..100 in the editor).
    float MathGateRateEffectMultiplier = 25;
    /// Material name of a range gate's body.
    std::string MathGateRangeBodyMaterial;
    /// Range gate effect multiplier (0..100 in the editor).
    float MathGateRangeEffectMultiplier = 30;
    /// Health of a layered gate panel (0..100 in the editor).
    float MathGateLayeredMaxHealth = 100;
    /// Explosion force of a broken layered gate panel.
    float MathGateLayeredExplosionForce = 100;
    /// Explosion radius of a broken layered gate panel (world units).
    float MathGateLayeredExplosionRadius = 100;
    /// Upward modifier of a layered gate panel explosion.
    float MathGateLayeredExplosionUpwardModifier = 100;
    /// Material name of a bomb gate's body.
    std::string MathGateBombBodyMaterial;
    /// Caps gate values at the current gate limit.
    bool EnableMathGateLimit = false;
    /// Gate limit by math-gate limit index.
    std::vector<int> MathGateLimits{20, 30, 40};
    /// Also bounds gate values from below.
    bool EnableMathGateMinimumLimit = false;
    /// Shows the bonus-money stage of the finish panel.
    bool EnableBonusMoneyFinishPanelStage = false;
    /// Time of one sweep of the bonus-money pointer (seconds).
    float FinishBonusMoneyPointerRotateDuration = 3;
    /// Multipliers of the bonus-money bar segments.
    std::vector<float> FinishBonusMoneyBarMultipliers{3, 2, 1.5f};
    /// Random spread of the bonus-money reward (percent).
    float FinishBonusMoneyRewardRandomnessPercent = 10;
    /// Slide speed of the conveyor belt.
    float ConveyorBeltSlideSpeed = 20;
    /// Offer popups show real values rather than raw ones.
    bool OfferPopupsDisplayRealValues = true;
    /// Factor from raw to shown offer values.
    float OfferPopupsRealValueMultiplier = 10;
    /// An offer may show again at the level where it was claimed.
    bool OfferPopupsCanBeShownIfClaimedAtSameLevel = false;
    /// Enables the gate-limit offer popup.
    bool EnableMathGateLimitPopup = true;
    /// The gate-limit popup may show at session start.
    bool MathGateLimitPopupCanShownAtSessionStart = false;
    /// Readable level numbers at which the gate-limit popup shows.
    std::vector<int> MathGateLimitPopupShownReadableLevelIndexes{2, 4};
    /// Enables the example (gun upgrade) offer popup.
    bool EnableExamplePopup = true;
    /// The example popup may show at session start.
    bool ExamplePopupCanShownAtSessionStart = false;
    /// Readable level numbers at which the example popup shows.
    std::vector<int> ExamplePopupShownReadableLevelIndexes{2, 4};
    /// Shortest time between haptics (seconds; not read by the game).
    float HapticIntervalLimit = 0.15f;
    /// Currency granted by the add-currency cheat (not read by the game).
    int AddCurrencyCheatAmount = 5000;
    /// Initialises the in-game debug console at start.
    bool EnableDebugConsole = false;
    /// Shows a cursor image (not read by the game).
    bool EnableCursorImage = false;
    /// Value of the global shader float "_BackgroundDesaturation" (0..1 in the editor).
    float BackgroundDesaturation = 0;
    /// Hides UI not needed for recordings (not read by the game).
    bool HideUnnecessaryUI = false;

private:
    inline static GameConfigs* instance_ = nullptr;
    bool isRemoteConfigApplied_ = false;
};

}  // namespace game
