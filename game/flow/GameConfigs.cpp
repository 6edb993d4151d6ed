/*
 * Binds the tuning values to their text keys and supplies the shared ways to read them.
 * VisitFields is the one description of the keys: a visitor walks it to load, override or list
 * values, and the flags beside a key state its range or its remote treatment. ApplyRemoteConfig
 * changes the object it is called on, so it has to run on the published copy to affect readers of
 * Live. Level-based tables are read through GetContinousData, which extends a short table past its
 * end. Live falls back to built-in defaults until a copy is published, and the destructor
 * withdraws a published copy.
 */
#include "game/flow/GameConfigs.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigApplier.h"

#include <algorithm>
#include <limits>

namespace game {
namespace {

using engine::kAssetReference;
using engine::kDiscardRemote;
using engine::kFraction;
using engine::kNonNegative;
using engine::kPositive;

// For assets that are named in the shipped file and not taken from remote values. The gate body
// materials below use kAssetReference alone, so they do not carry the discard flag.
constexpr unsigned kDiscardedAsset = kDiscardRemote | kAssetReference;

// Arrays of small structs are written as arrays of objects, e.g. [{"x": 0, "y": 0, "z": 1}].
void VisitVectors(engine::FieldVisitor& v, std::string_view name, std::vector<glm::vec3>& items) {
    // The visitor gets the current size, a way to resize and a way to visit one entry. The entry
    // callback indexes the vector directly, so when loading, the resize must come before the first
    // entry is visited.
    v.ObjectArray(
        name, items.size(), [&](std::size_t n) { items.resize(n); },
        [&](std::size_t i, engine::FieldVisitor& e) {
            e.Field("x", items[i].x);
            e.Field("y", items[i].y);
            e.Field("z", items[i].z);
        });
}

// Same scheme as VisitVectors, for curve keys. Keys stay in the order they are given: times are
// neither sorted nor compared here, so the data has to list them in the order the curve's reader
// expects.
void VisitCurve(engine::FieldVisitor& v, std::string_view name,
                std::vector<GameConfigs::CurveKey>& keys) {
    v.ObjectArray(
        name, keys.size(), [&](std::size_t n) { keys.resize(n); },
        [&](std::size_t i, engine::FieldVisitor& e) {
            e.Field("time", keys[i].time);
            e.Field("value", keys[i].value);
            e.Field("inTangent", keys[i].inTangent);
            e.Field("outTangent", keys[i].outTangent);
        });
}

}  // namespace

GameConfigs::~GameConfigs() {
    // Copies of the live object can exist, so only the published one may clear the pointer;
    // without the test, destroying a temporary copy would unpublish the live configuration.
    if (instance_ == this) instance_ = nullptr;
}

void GameConfigs::ApplyRemoteConfig(const engine::RemoteConfigStore& store) {
    // AutoRemoteConfig is passed from this object, so it must already hold its loaded value: load
    // the asset first, then apply remote values.
    engine::RemoteConfigApplier::Apply(*this, store, AutoRemoteConfig);
    // Set once the applier returns, even if no key changed; it says that the step has run, not
    // that an override was found.
    isRemoteConfigApplied_ = true;
}

// Extends a table in a straight line using its last step. With {2, 4} and index 5, last is 4, step
// is 2 and i - n + 1 is 4, so the result is 4 + 4 * 2 = 12. A falling table is not stopped at
// zero: {10, 5} gives 0 at index 2 and -5 at index 3, so callers that need a positive value must
// bound it themselves.
int GameConfigs::GetContinousData(const std::vector<int>& data, int index) {
    if (data.empty()) {
        engine::Log::Warning("GameConfigs: continued read at index {} of an empty array gives 0",
                             index);
        return 0;
    }
    // A negative index has no meaning for level or row counts; read the first entry.
    const long long i = std::max(index, 0);
    // Signed and 64-bit, so that i - n + 1 and the product below are computed without unsigned
    // wraparound.
    const long long n = static_cast<long long>(data.size());
    if (i < n) return data[static_cast<std::size_t>(i)];
    // One entry has no step to repeat, and data[n - 2] below would read before the start of the
    // array.
    if (n == 1) return data[0];
    const long long last = data[n - 1];
    const long long step = last - data[n - 2];
    // 64-bit arithmetic cannot overflow here (|step| < 2^33, i - n + 1 < 2^31); the int result
    // saturates instead of wrapping for far indices.
    const long long value = last + (i - n + 1) * step;
    // Both ends are needed, since a rising table can pass the int maximum and a falling one the
    // minimum.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Same line as the integer version, without a clamp on the result. With {10, 20} and index 4, the
// value is 20 + 3 * 10 = 50. Steps are taken from float differences, so continued values can carry
// rounding errors and should not be compared for exact equality.
float GameConfigs::GetContinousData(const std::vector<float>& data, int index) {
    if (data.empty()) {
        engine::Log::Warning("GameConfigs: continued read at index {} of an empty array gives 0",
                             index);
        return 0;
    }
    // Plain int is enough here: by the time i - n + 1 is computed n is at least 2, so it stays
    // below the int maximum.
    const int i = std::max(index, 0);
    const int n = static_cast<int>(data.size());
    if (i < n) return data[i];
    if (n == 1) return data[0];
    const float last = data[n - 1];
    return last + static_cast<float>(i - n + 1) * (last - data[n - 2]);
}

// The strings are the keys looked up in the data, so changing one detaches existing files from the
// member, which then keeps its default. A new member needs a line here to be loadable, placed to
// match its declaration in the header, because consumers follow this order.
void GameConfigs::VisitFields(engine::FieldVisitor& v) {
    // The switch for remote values is itself kept out of them, so remote data cannot change
    // whether it applies.
    v.Field("AutoRemoteConfig", AutoRemoteConfig, kDiscardRemote);
    v.Field("LevelSkipCountAtRepeat", LevelSkipCountAtRepeat, kNonNegative);
    v.Field("StartingMoney", StartingMoney, kNonNegative);
    v.Field("LevelCompleteRewardAmountMoney", LevelCompleteRewardAmountMoney, kNonNegative);
    v.Field("MainPlayerStartDistance", MainPlayerStartDistance, kNonNegative);
    v.Field("MainPlayerRunnerForwardSpeed", MainPlayerRunnerForwardSpeed, kPositive);
    v.Field("MainPlayerRunnerMoveTweenSpeed", MainPlayerRunnerMoveTweenSpeed, kPositive);
    v.Field("MainPlayerMiniGameForwardSpeed", MainPlayerMiniGameForwardSpeed, kPositive);
    v.Field("MainPlayerMiniGameMoveTweenSpeed", MainPlayerMiniGameMoveTweenSpeed, kPositive);
    v.Field("MainPlayerAngularSpeed", MainPlayerAngularSpeed, kNonNegative);
    v.Field("MainPlayerInputRadiusInInch", MainPlayerInputRadiusInInch, kPositive);
    // The flag concerns the written table, not its continuation. {20, 10} has positive entries but
    // continues to 0 at index 2, a case that YearManager::ValidateThresholds covers.
    v.Field("YearUpgradesArray", YearUpgradesArray, kPositive);
    v.Field("YearItemDropAmounts", YearItemDropAmounts, kNonNegative);
    v.Field("YearItemGainsPerDroplet", YearItemGainsPerDroplet, kNonNegative);
    v.Field("YearItemDisplaySprites", YearItemDisplaySprites, kDiscardedAsset);
    v.Field("YearItemMaterials", YearItemMaterials, kDiscardedAsset);
    v.Field("YearItemOreMaterials", YearItemOreMaterials, kDiscardedAsset);
    v.Field("EnableProjectileThrower", EnableProjectileThrower);
    v.Field("ProjectileTravelSpeed", ProjectileTravelSpeed, kPositive);
    v.Field("ProjectileBouncingSpeed", ProjectileBouncingSpeed, kNonNegative);
    v.Field("ProjectileBounceLerperValue", ProjectileBounceLerperValue, kNonNegative);
    v.Field("ProjectileInitPositionPercentage", ProjectileInitPositionPercentage, kFraction);
    // Entries with several named parts go through the helpers above, which pass no range flags;
    // the same holds for the placement references below.
    VisitCurve(v, "ProjectileBounceAnimationCurve", ProjectileBounceAnimationCurve);
    v.Field("ProjectileMoveEventInterval", ProjectileMoveEventInterval, kPositive);
    VisitVectors(v, "ProjectilePlacementReferences", ProjectilePlacementReferences);
    v.Field("ProjectilePlacementSpacing", ProjectilePlacementSpacing, kNonNegative);
    v.Field("MultiMuzzleTotalArcAngle", MultiMuzzleTotalArcAngle, engine::Between(0, 360));
    v.Field("MainGunPowerPercentPerLevel", MainGunPowerPercentPerLevel, kNonNegative);
    v.Field("MainGunRatePercentPerLevel", MainGunRatePercentPerLevel, kNonNegative);
    v.Field("MainGunRangePercentPerLevel", MainGunRangePercentPerLevel, kNonNegative);
    // Minimum and maximum are described one at a time, here and in the gun pairs below. Their
    // relative order is not expressed by the flags, so keep it in mind when changing either.
    v.Field("GunStatMinPercent", GunStatMinPercent, kNonNegative);
    v.Field("GunStatMaxPercent", GunStatMaxPercent, kNonNegative);
    v.Field("GunMinPowerDamage", GunMinPowerDamage, kNonNegative);
    v.Field("GunMaxPowerDamage", GunMaxPowerDamage, kNonNegative);
    // Strictly positive, unlike damage and distance: these are shots per second, and a rate of 0
    // has no finite time between shots.
    v.Field("GunMinRateProjectileCount", GunMinRateProjectileCount, kPositive);
    v.Field("GunMaxRateProjectileCount", GunMaxRateProjectileCount, kPositive);
    v.Field("GunMinRangeDistance", GunMinRangeDistance, kNonNegative);
    v.Field("GunMaxRangeDistance", GunMaxRangeDistance, kNonNegative);
    v.Field("PreEndingRoadInitialSpace", PreEndingRoadInitialSpace, kNonNegative);
    v.Field("PreEndingRoadZForwardDistanceJump", PreEndingRoadZForwardDistanceJump, kNonNegative);
    // With the defaults, the continued table {2, 4} gives 18 rows at index 8, which equals
    // PreEndingRoadDepthMax; from index 9 on, the cap decides.
    v.Field("PreEndingRoadDepth", PreEndingRoadDepth, kNonNegative);
    v.Field("PreEndingRoadDepthMax", PreEndingRoadDepthMax, kNonNegative);
    v.Field("PreEndingRoadBreakableHealth", PreEndingRoadBreakableHealth, kNonNegative);
    v.Field("PreEndingRoadBreakableMoneyReward", PreEndingRoadBreakableMoneyReward, kNonNegative);
    v.Field("ObstacleHitCount", ObstacleHitCount, kNonNegative);
    v.Field("SpeedBandSpeedUpMultiplier", SpeedBandSpeedUpMultiplier, kNonNegative);
    v.Field("SpeedBandSlowDownMultiplier", SpeedBandSlowDownMultiplier, kNonNegative);

    // In the camera groups only distances and far clips carry a sign rule. Heights, angles and
    // offsets may be negative, since their sign gives a direction.
    v.Field("CameraRunnerModeDistance", CameraRunnerModeDistance, kNonNegative);
    v.Field("CameraRunnerModeHeight", CameraRunnerModeHeight);
    v.Field("CameraRunnerModeTiltAngle", CameraRunnerModeTiltAngle);
    v.Field("CameraRunnerModePanAngle", CameraRunnerModePanAngle);
    v.Field("CameraRunnerModeOffsetZ", CameraRunnerModeOffsetZ);
    v.Field("CameraMenuModeDistance", CameraMenuModeDistance, kNonNegative);
    v.Field("CameraMenuModeHeight", CameraMenuModeHeight);
    v.Field("CameraMenuModeTiltAngle", CameraMenuModeTiltAngle);
    v.Field("CameraMenuModePanAngle", CameraMenuModePanAngle);
    v.Field("CameraMenuModeOffsetZ", CameraMenuModeOffsetZ);
    v.Field("CameraMiniGameModeDistance", CameraMiniGameModeDistance, kNonNegative);
    v.Field("CameraMiniGameModeHeight", CameraMiniGameModeHeight);
    v.Field("CameraMiniGameModeTiltAngle", CameraMiniGameModeTiltAngle);
    v.Field("CameraMiniGameModePanAngle", CameraMiniGameModePanAngle);
    v.Field("CameraMiniGameModeOffsetZ", CameraMiniGameModeOffsetZ);
    // CameraFraming::ForStage does not read this group; the pre-ending stretch uses the runner or
    // menu values, so tuning these does not move that framing.
    v.Field("CameraPreEndingModeDistance", CameraPreEndingModeDistance, kNonNegative);
    v.Field("CameraPreEndingModeHeight", CameraPreEndingModeHeight);
    v.Field("CameraPreEndingModeTiltAngle", CameraPreEndingModeTiltAngle);
    v.Field("CameraPreEndingModePanAngle", CameraPreEndingModePanAngle);
    v.Field("CameraPreEndingModeOffsetZ", CameraPreEndingModeOffsetZ);
    v.Field("CameraPreEndingModeFarClipDistance", CameraPreEndingModeFarClipDistance, kPositive);
    v.Field("CameraPlinkoModeDistance", CameraPlinkoModeDistance, kNonNegative);
    v.Field("CameraPlinkoModeHeight", CameraPlinkoModeHeight);
    v.Field("CameraPlinkoModeTiltAngle", CameraPlinkoModeTiltAngle);
    v.Field("CameraPlinkoModePanAngle", CameraPlinkoModePanAngle);
    v.Field("CameraPlinkoModeOffsetZ", CameraPlinkoModeOffsetZ);
    // A far plane must lie in front of the camera, hence above 0. Leaving it unset is expressed by
    // CameraFraming's optional, not by a 0 here.
    v.Field("CameraPlinkoModeFarClipDistance", CameraPlinkoModeFarClipDistance, kPositive);
    v.Field("CameraPlinkoUpgradeModeDistance", CameraPlinkoUpgradeModeDistance, kNonNegative);
    v.Field("CameraPlinkoUpgradeModeHeight", CameraPlinkoUpgradeModeHeight);
    v.Field("CameraPlinkoUpgradeModeTiltAngle", CameraPlinkoUpgradeModeTiltAngle);
    v.Field("CameraPlinkoUpgradeModePanAngle", CameraPlinkoUpgradeModePanAngle);
    v.Field("CameraPlinkoUpgradeModeOffsetY", CameraPlinkoUpgradeModeOffsetY);
    v.Field("CameraPlinkoUpgradeModeOffsetZ", CameraPlinkoUpgradeModeOffsetZ);
    v.Field("CameraPlinkoUpgradeModeFarClipDistance", CameraPlinkoUpgradeModeFarClipDistance,
            kPositive);
    v.Field("CameraShakeDefaultPosInfluence", CameraShakeDefaultPosInfluence, kNonNegative);
    v.Field("CameraShakeDefaultRotInfluence", CameraShakeDefaultRotInfluence, kNonNegative);
    v.Field("CameraShakeDefaultMagnitude", CameraShakeDefaultMagnitude, kNonNegative);
    v.Field("CameraShakeDefaultRoughness", CameraShakeDefaultRoughness, kNonNegative);
    v.Field("CameraShakeDefaultFadeOutDuration", CameraShakeDefaultFadeOutDuration, kNonNegative);
    v.Field("CameraShakeDefaultFadeInDuration", CameraShakeDefaultFadeInDuration, kNonNegative);

    v.Field("MiniGameMaxLevel", MiniGameMaxLevel, kNonNegative);
    v.Field("MiniGameLevelXPs", MiniGameLevelXPs, kNonNegative);
    v.Field("MiniGameItemBaseMaxValue", MiniGameItemBaseMaxValue, kNonNegative);
    v.Field("MiniGameItemCoinCountMultiplier", MiniGameItemCoinCountMultiplier, kNonNegative);
    v.Field("MiniGameItemExplosionDistance", MiniGameItemExplosionDistance, kNonNegative);
    v.Field("MiniGameItemContainerDropLimits", MiniGameItemContainerDropLimits, kNonNegative);
    v.Field("ItemDropCountPerSequence", ItemDropCountPerSequence, kNonNegative);
    v.Field("PlinkoMaxDuration", PlinkoMaxDuration, kPositive);
    v.Field("PlinkoUpgradeStageStartDelay", PlinkoUpgradeStageStartDelay, kNonNegative);
    v.Field("PlinkoCoinSize", PlinkoCoinSize, engine::FieldRange{0, 5, true});
    v.Field("PlinkoCoinMultiplierPrefab", PlinkoCoinMultiplierPrefab, kDiscardedAsset);
    v.Field("PlinkoCoinMultiplierMaterials", PlinkoCoinMultiplierMaterials, kDiscardedAsset);
    v.Field("PlinkoMultiplierBuyPrices", PlinkoMultiplierBuyPrices, kNonNegative);
    v.Field("PlinkoGrinderIncome", PlinkoGrinderIncome, kNonNegative);
    v.Field("PlinkoCoinDropSpeed", PlinkoCoinDropSpeed, kPositive);
    v.Field("PlinkoFaucetDropSpeed", PlinkoFaucetDropSpeed, kPositive);
    v.Field("PlinkoFaucetMaxSpeed", PlinkoFaucetMaxSpeed, kPositive);
    v.Field("PlinkoFaucetAnimatorSpeedLimit", PlinkoFaucetAnimatorSpeedLimit, kNonNegative);
    // No sign rule, because the default itself is negative (-10).
    v.Field("PlinkoCoinGravityModifier", PlinkoCoinGravityModifier);
    v.Field("PlinkoCoinMultiplierValues", PlinkoCoinMultiplierValues, kNonNegative);
    v.Field("RewardGrinderProgressValues", RewardGrinderProgressValues, kFraction);
    // The bound excludes 0 itself but must admit the default, the smallest positive float. It
    // matters because a falling progress table can run out: {0.4, 0.3, 0.2, 0.19} continued by
    // -0.01 per step is down to about 0 at index 22.
    v.Field("RewardGrinderProgressMinValue", RewardGrinderProgressMinValue, engine::Above(0));
    v.Field("EnemyDeadMaterial", EnemyDeadMaterial, kDiscardedAsset);
    v.Field("MathGateRevealToHiddenGateRequiredHitCount",
            MathGateRevealToHiddenGateRequiredHitCount, kNonNegative);
    v.Field("MathGatePowerBodyMaterial", MathGatePowerBodyMaterial, kAssetReference);
    v.Field("MathGatePowerEffectMultiplier", MathGatePowerEffectMultiplier, kNonNegative);
    v.Field("MathGateRateBodyMaterial", MathGateRateBodyMaterial, kAssetReference);
    v.Field("MathGateRateEffectMultiplier", MathGateRateEffectMultiplier, kNonNegative);
    v.Field("MathGateRangeBodyMaterial", MathGateRangeBodyMaterial, kAssetReference);
    v.Field("MathGateRangeEffectMultiplier", MathGateRangeEffectMultiplier, kNonNegative);
    v.Field("MathGateLayeredMaxHealth", MathGateLayeredMaxHealth, kNonNegative);
    v.Field("MathGateLayeredExplosionForce", MathGateLayeredExplosionForce, kNonNegative);
    v.Field("MathGateLayeredExplosionRadius", MathGateLayeredExplosionRadius, kNonNegative);
    v.Field("MathGateLayeredExplosionUpwardModifier", MathGateLayeredExplosionUpwardModifier);
    v.Field("MathGateBombBodyMaterial", MathGateBombBodyMaterial, kAssetReference);
    v.Field("EnableMathGateLimit", EnableMathGateLimit);
    v.Field("MathGateLimits", MathGateLimits, kNonNegative);
    v.Field("EnableMathGateMinimumLimit", EnableMathGateMinimumLimit);
    v.Field("EnableBonusMoneyFinishPanelStage", EnableBonusMoneyFinishPanelStage);
    v.Field("FinishBonusMoneyPointerRotateDuration", FinishBonusMoneyPointerRotateDuration,
            kPositive);
    v.Field("FinishBonusMoneyBarMultipliers", FinishBonusMoneyBarMultipliers, kNonNegative);
    // A percentage on a 0 to 100 scale, so 10 means ten percent; keys marked kFraction use 0 to 1
    // instead.
    v.Field("FinishBonusMoneyRewardRandomnessPercent", FinishBonusMoneyRewardRandomnessPercent,
            engine::Between(0, 100));
    v.Field("ConveyorBeltSlideSpeed", ConveyorBeltSlideSpeed, kNonNegative);
    v.Field("OfferPopupsDisplayRealValues", OfferPopupsDisplayRealValues);
    v.Field("OfferPopupsRealValueMultiplier", OfferPopupsRealValueMultiplier, kNonNegative);
    v.Field("OfferPopupsCanBeShownIfClaimedAtSameLevel", OfferPopupsCanBeShownIfClaimedAtSameLevel);
    v.Field("EnableMathGateLimitPopup", EnableMathGateLimitPopup);
    v.Field("MathGateLimitPopupCanShownAtSessionStart", MathGateLimitPopupCanShownAtSessionStart);
    // Readable level numbers start at 1, so an entry of 0 would name no level; the example popup's
    // list follows the same rule.
    v.Field("MathGateLimitPopupShownReadableLevelIndexes",
            MathGateLimitPopupShownReadableLevelIndexes, engine::AtLeast(1));
    v.Field("EnableExamplePopup", EnableExamplePopup);
    v.Field("ExamplePopupCanShownAtSessionStart", ExamplePopupCanShownAtSessionStart);
    v.Field("ExamplePopupShownReadableLevelIndexes", ExamplePopupShownReadableLevelIndexes,
            engine::AtLeast(1));
    v.Field("HapticIntervalLimit", HapticIntervalLimit, kNonNegative);
    v.Field("AddCurrencyCheatAmount", AddCurrencyCheatAmount, kNonNegative);
    v.Field("EnableDebugConsole", EnableDebugConsole);
    // Like HideUnnecessaryUI below, this is a local display switch that remote values leave alone.
    v.Field("EnableCursorImage", EnableCursorImage, kDiscardRemote);
    v.Field("BackgroundDesaturation", BackgroundDesaturation, kFraction);
    v.Field("HideUnnecessaryUI", HideUnnecessaryUI, kDiscardRemote);
}

// Looks up the live copy on each call. A caller that stores the reference stays with the object it
// got, so one that read the defaults early will not see a copy published later; ask again after
// SetInstance.
const GameConfigs& GameConfigs::Live() {
    if (instance_) return *instance_;
    // Static, so the returned reference outlives the call, and built only when a read first finds
    // no live copy.
    static const GameConfigs defaults;
    static bool warned = false;
    if (!warned) {
        // Set before logging, so the warning appears once even if the logging were to lead back
        // into this function.
        warned = true;
        engine::Log::Warning(
            "GameConfigs: no configuration is loaded; using the defaults written in the code");
    }
    return defaults;
}

}  // namespace game
