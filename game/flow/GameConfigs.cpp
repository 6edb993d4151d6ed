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

constexpr unsigned kDiscardedAsset = kDiscardRemote | kAssetReference;

// Arrays of small structs are written as arrays of objects, e.g. [{"x": 0, "y": 0, "z": 1}].
void VisitVectors(engine::FieldVisitor& v, std::string_view name, std::vector<glm::vec3>& items) {
    v.ObjectArray(
        name, items.size(), [&](std::size_t n) { items.resize(n); },
        [&](std::size_t i, engine::FieldVisitor& e) {
            e.Field("x", items[i].x);
            e.Field("y", items[i].y);
            e.Field("z", items[i].z);
        });
}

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
    if (instance_ == this) instance_ = nullptr;
}

void GameConfigs::ApplyRemoteConfig(const engine::RemoteConfigStore& store) {
    engine::RemoteConfigApplier::Apply(*this, store, AutoRemoteConfig);
    isRemoteConfigApplied_ = true;
}

int GameConfigs::GetContinousData(const std::vector<int>& data, int index) {
    if (data.empty()) {
        engine::Log::Warning("GameConfigs: continued read at index {} of an empty array gives 0",
                             index);
        return 0;
    }
    // A negative index has no meaning for level or row counts; read the first entry.
    const long long i = std::max(index, 0);
    const long long n = static_cast<long long>(data.size());
    if (i < n) return data[static_cast<std::size_t>(i)];
    if (n == 1) return data[0];
    const long long last = data[n - 1];
    const long long step = last - data[n - 2];
    // 64-bit arithmetic cannot overflow here (|step| < 2^33, i - n + 1 < 2^31); the int result
    // saturates instead of wrapping for far indices.
    const long long value = last + (i - n + 1) * step;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

float GameConfigs::GetContinousData(const std::vector<float>& data, int index) {
    if (data.empty()) {
        engine::Log::Warning("GameConfigs: continued read at index {} of an empty array gives 0",
                             index);
        return 0;
    }
    const int i = std::max(index, 0);
    const int n = static_cast<int>(data.size());
    if (i < n) return data[i];
    if (n == 1) return data[0];
    const float last = data[n - 1];
    return last + static_cast<float>(i - n + 1) * (last - data[n - 2]);
}

void GameConfigs::VisitFields(engine::FieldVisitor& v) {
    v.Field("AutoRemoteConfig", AutoRemoteConfig, kDiscardRemote);
    v.Field("LevelSkipCountAtRepeat", LevelSkipCountAtRepeat);
    v.Field("StartingMoney", StartingMoney);
    v.Field("LevelCompleteRewardAmountMoney", LevelCompleteRewardAmountMoney);
    v.Field("MainPlayerStartDistance", MainPlayerStartDistance);
    v.Field("MainPlayerRunnerForwardSpeed", MainPlayerRunnerForwardSpeed);
    v.Field("MainPlayerRunnerMoveTweenSpeed", MainPlayerRunnerMoveTweenSpeed);
    v.Field("MainPlayerMiniGameForwardSpeed", MainPlayerMiniGameForwardSpeed);
    v.Field("MainPlayerMiniGameMoveTweenSpeed", MainPlayerMiniGameMoveTweenSpeed);
    v.Field("MainPlayerAngularSpeed", MainPlayerAngularSpeed);
    v.Field("MainPlayerInputRadiusInInch", MainPlayerInputRadiusInInch);
    v.Field("YearUpgradesArray", YearUpgradesArray);
    v.Field("YearItemDropAmounts", YearItemDropAmounts);
    v.Field("YearItemGainsPerDroplet", YearItemGainsPerDroplet);
    v.Field("YearItemDisplaySprites", YearItemDisplaySprites, kDiscardedAsset);
    v.Field("YearItemMaterials", YearItemMaterials, kDiscardedAsset);
    v.Field("YearItemOreMaterials", YearItemOreMaterials, kDiscardedAsset);
    v.Field("EnableProjectileThrower", EnableProjectileThrower);
    v.Field("ProjectileTravelSpeed", ProjectileTravelSpeed);
    v.Field("ProjectileBouncingSpeed", ProjectileBouncingSpeed);
    v.Field("ProjectileBounceLerperValue", ProjectileBounceLerperValue);
    v.Field("ProjectileInitPositionPercentage", ProjectileInitPositionPercentage);
    VisitCurve(v, "ProjectileBounceAnimationCurve", ProjectileBounceAnimationCurve);
    v.Field("ProjectileMoveEventInterval", ProjectileMoveEventInterval);
    VisitVectors(v, "ProjectilePlacementReferences", ProjectilePlacementReferences);
    v.Field("ProjectilePlacementSpacing", ProjectilePlacementSpacing);
    v.Field("MultiMuzzleTotalArcAngle", MultiMuzzleTotalArcAngle);
    v.Field("MainGunPowerPercentPerLevel", MainGunPowerPercentPerLevel);
    v.Field("MainGunRatePercentPerLevel", MainGunRatePercentPerLevel);
    v.Field("MainGunRangePercentPerLevel", MainGunRangePercentPerLevel);
    v.Field("GunStatMinPercent", GunStatMinPercent);
    v.Field("GunStatMaxPercent", GunStatMaxPercent);
    v.Field("GunMinPowerDamage", GunMinPowerDamage);
    v.Field("GunMaxPowerDamage", GunMaxPowerDamage);
    v.Field("GunMinRateProjectileCount", GunMinRateProjectileCount);
    v.Field("GunMaxRateProjectileCount", GunMaxRateProjectileCount);
    v.Field("GunMinRangeDistance", GunMinRangeDistance);
    v.Field("GunMaxRangeDistance", GunMaxRangeDistance);
    v.Field("PreEndingRoadInitialSpace", PreEndingRoadInitialSpace);
    v.Field("PreEndingRoadZForwardDistanceJump", PreEndingRoadZForwardDistanceJump);
    v.Field("PreEndingRoadDepth", PreEndingRoadDepth);
    v.Field("PreEndingRoadDepthMax", PreEndingRoadDepthMax);
    v.Field("PreEndingRoadBreakableHealth", PreEndingRoadBreakableHealth);
    v.Field("PreEndingRoadBreakableMoneyReward", PreEndingRoadBreakableMoneyReward);
    v.Field("ObstacleHitCount", ObstacleHitCount);
    v.Field("SpeedBandSpeedUpMultiplier", SpeedBandSpeedUpMultiplier);
    v.Field("SpeedBandSlowDownMultiplier", SpeedBandSlowDownMultiplier);

    v.Field("CameraRunnerModeDistance", CameraRunnerModeDistance);
    v.Field("CameraRunnerModeHeight", CameraRunnerModeHeight);
    v.Field("CameraRunnerModeTiltAngle", CameraRunnerModeTiltAngle);
    v.Field("CameraRunnerModePanAngle", CameraRunnerModePanAngle);
    v.Field("CameraRunnerModeOffsetZ", CameraRunnerModeOffsetZ);
    v.Field("CameraMenuModeDistance", CameraMenuModeDistance);
    v.Field("CameraMenuModeHeight", CameraMenuModeHeight);
    v.Field("CameraMenuModeTiltAngle", CameraMenuModeTiltAngle);
    v.Field("CameraMenuModePanAngle", CameraMenuModePanAngle);
    v.Field("CameraMenuModeOffsetZ", CameraMenuModeOffsetZ);
    v.Field("CameraMiniGameModeDistance", CameraMiniGameModeDistance);
    v.Field("CameraMiniGameModeHeight", CameraMiniGameModeHeight);
    v.Field("CameraMiniGameModeTiltAngle", CameraMiniGameModeTiltAngle);
    v.Field("CameraMiniGameModePanAngle", CameraMiniGameModePanAngle);
    v.Field("CameraMiniGameModeOffsetZ", CameraMiniGameModeOffsetZ);
    v.Field("CameraPreEndingModeDistance", CameraPreEndingModeDistance);
    v.Field("CameraPreEndingModeHeight", CameraPreEndingModeHeight);
    v.Field("CameraPreEndingModeTiltAngle", CameraPreEndingModeTiltAngle);
    v.Field("CameraPreEndingModePanAngle", CameraPreEndingModePanAngle);
    v.Field("CameraPreEndingModeOffsetZ", CameraPreEndingModeOffsetZ);
    v.Field("CameraPreEndingModeFarClipDistance", CameraPreEndingModeFarClipDistance);
    v.Field("CameraPlinkoModeDistance", CameraPlinkoModeDistance);
    v.Field("CameraPlinkoModeHeight", CameraPlinkoModeHeight);
    v.Field("CameraPlinkoModeTiltAngle", CameraPlinkoModeTiltAngle);
    v.Field("CameraPlinkoModePanAngle", CameraPlinkoModePanAngle);
    v.Field("CameraPlinkoModeOffsetZ", CameraPlinkoModeOffsetZ);
    v.Field("CameraPlinkoModeFarClipDistance", CameraPlinkoModeFarClipDistance);
    v.Field("CameraPlinkoUpgradeModeDistance", CameraPlinkoUpgradeModeDistance);
    v.Field("CameraPlinkoUpgradeModeHeight", CameraPlinkoUpgradeModeHeight);
    v.Field("CameraPlinkoUpgradeModeTiltAngle", CameraPlinkoUpgradeModeTiltAngle);
    v.Field("CameraPlinkoUpgradeModePanAngle", CameraPlinkoUpgradeModePanAngle);
    v.Field("CameraPlinkoUpgradeModeOffsetY", CameraPlinkoUpgradeModeOffsetY);
    v.Field("CameraPlinkoUpgradeModeOffsetZ", CameraPlinkoUpgradeModeOffsetZ);
    v.Field("CameraPlinkoUpgradeModeFarClipDistance", CameraPlinkoUpgradeModeFarClipDistance);
    v.Field("CameraShakeDefaultPosInfluence", CameraShakeDefaultPosInfluence);
    v.Field("CameraShakeDefaultRotInfluence", CameraShakeDefaultRotInfluence);
    v.Field("CameraShakeDefaultMagnitude", CameraShakeDefaultMagnitude);
    v.Field("CameraShakeDefaultRoughness", CameraShakeDefaultRoughness);
    v.Field("CameraShakeDefaultFadeOutDuration", CameraShakeDefaultFadeOutDuration);
    v.Field("CameraShakeDefaultFadeInDuration", CameraShakeDefaultFadeInDuration);

    v.Field("MiniGameMaxLevel", MiniGameMaxLevel);
    v.Field("MiniGameLevelXPs", MiniGameLevelXPs);
    v.Field("MiniGameItemBaseMaxValue", MiniGameItemBaseMaxValue);
    v.Field("MiniGameItemCoinCountMultiplier", MiniGameItemCoinCountMultiplier);
    v.Field("MiniGameItemExplosionDistance", MiniGameItemExplosionDistance);
    v.Field("MiniGameItemContainerDropLimits", MiniGameItemContainerDropLimits);
    v.Field("ItemDropCountPerSequence", ItemDropCountPerSequence);
    v.Field("PlinkoMaxDuration", PlinkoMaxDuration);
    v.Field("PlinkoUpgradeStageStartDelay", PlinkoUpgradeStageStartDelay);
    v.Field("PlinkoCoinSize", PlinkoCoinSize);
    v.Field("PlinkoCoinMultiplierPrefab", PlinkoCoinMultiplierPrefab, kDiscardedAsset);
    v.Field("PlinkoCoinMultiplierMaterials", PlinkoCoinMultiplierMaterials, kDiscardedAsset);
    v.Field("PlinkoMultiplierBuyPrices", PlinkoMultiplierBuyPrices);
    v.Field("PlinkoGrinderIncome", PlinkoGrinderIncome);
    v.Field("PlinkoCoinDropSpeed", PlinkoCoinDropSpeed);
    v.Field("PlinkoFaucetDropSpeed", PlinkoFaucetDropSpeed);
    v.Field("PlinkoFaucetMaxSpeed", PlinkoFaucetMaxSpeed);
    v.Field("PlinkoFaucetAnimatorSpeedLimit", PlinkoFaucetAnimatorSpeedLimit);
    v.Field("PlinkoCoinGravityModifier", PlinkoCoinGravityModifier);
    v.Field("PlinkoCoinMultiplierValues", PlinkoCoinMultiplierValues);
    v.Field("RewardGrinderProgressValues", RewardGrinderProgressValues);
    v.Field("RewardGrinderProgressMinValue", RewardGrinderProgressMinValue);
    v.Field("EnemyDeadMaterial", EnemyDeadMaterial, kDiscardedAsset);
    v.Field("MathGateRevealToHiddenGateRequiredHitCount",
            MathGateRevealToHiddenGateRequiredHitCount);
    v.Field("MathGatePowerBodyMaterial", MathGatePowerBodyMaterial, kAssetReference);
    v.Field("MathGatePowerEffectMultiplier", MathGatePowerEffectMultiplier);
    v.Field("MathGateRateBodyMaterial", MathGateRateBodyMaterial, kAssetReference);
    v.Field("MathGateRateEffectMultiplier", MathGateRateEffectMultiplier);
    v.Field("MathGateRangeBodyMaterial", MathGateRangeBodyMaterial, kAssetReference);
    v.Field("MathGateRangeEffectMultiplier", MathGateRangeEffectMultiplier);
    v.Field("MathGateLayeredMaxHealth", MathGateLayeredMaxHealth);
    v.Field("MathGateLayeredExplosionForce", MathGateLayeredExplosionForce);
    v.Field("MathGateLayeredExplosionRadius", MathGateLayeredExplosionRadius);
    v.Field("MathGateLayeredExplosionUpwardModifier", MathGateLayeredExplosionUpwardModifier);
    v.Field("MathGateBombBodyMaterial", MathGateBombBodyMaterial, kAssetReference);
    v.Field("EnableMathGateLimit", EnableMathGateLimit);
    v.Field("MathGateLimits", MathGateLimits);
    v.Field("EnableMathGateMinimumLimit", EnableMathGateMinimumLimit);
    v.Field("EnableBonusMoneyFinishPanelStage", EnableBonusMoneyFinishPanelStage);
    v.Field("FinishBonusMoneyPointerRotateDuration", FinishBonusMoneyPointerRotateDuration);
    v.Field("FinishBonusMoneyBarMultipliers", FinishBonusMoneyBarMultipliers);
    v.Field("FinishBonusMoneyRewardRandomnessPercent", FinishBonusMoneyRewardRandomnessPercent);
    v.Field("ConveyorBeltSlideSpeed", ConveyorBeltSlideSpeed);
    v.Field("OfferPopupsDisplayRealValues", OfferPopupsDisplayRealValues);
    v.Field("OfferPopupsRealValueMultiplier", OfferPopupsRealValueMultiplier);
    v.Field("OfferPopupsCanBeShownIfClaimedAtSameLevel", OfferPopupsCanBeShownIfClaimedAtSameLevel);
    v.Field("EnableMathGateLimitPopup", EnableMathGateLimitPopup);
    v.Field("MathGateLimitPopupCanShownAtSessionStart", MathGateLimitPopupCanShownAtSessionStart);
    v.Field("MathGateLimitPopupShownReadableLevelIndexes",
            MathGateLimitPopupShownReadableLevelIndexes);
    v.Field("EnableExamplePopup", EnableExamplePopup);
    v.Field("ExamplePopupCanShownAtSessionStart", ExamplePopupCanShownAtSessionStart);
    v.Field("ExamplePopupShownReadableLevelIndexes", ExamplePopupShownReadableLevelIndexes);
    v.Field("HapticIntervalLimit", HapticIntervalLimit);
    v.Field("AddCurrencyCheatAmount", AddCurrencyCheatAmount);
    v.Field("EnableDebugConsole", EnableDebugConsole);
    v.Field("EnableCursorImage", EnableCursorImage, kDiscardRemote);
    v.Field("BackgroundDesaturation", BackgroundDesaturation);
    v.Field("HideUnnecessaryUI", HideUnnecessaryUI, kDiscardRemote);
}

const GameConfigs& GameConfigs::Live() {
    if (instance_) return *instance_;
    static const GameConfigs defaults;
    static bool warned = false;
    if (!warned) {
        warned = true;
        engine::Log::Warning(
            "GameConfigs: no configuration is loaded; using the defaults written in the code");
    }
    return defaults;
}

}  // namespace game
