/*
 * Runs an upgrade whose level lives in the persistent store and whose price and effect are looked
 * up in lists. The level is read from the store at each query rather than cached, and a step up or
 * down writes the new level first and raises OnUpgraded after. Price only reports: a step takes no
 * money, so paying is left to the caller. Remote values may replace the lists.
 */
#include "game/economy/UpgradeItemBase.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigApplier.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/PersistentStore.h"

#include <array>
#include <cmath>

namespace game {
namespace {
constexpr std::array<const char*, 2> kDisplayOrderNames{"OnStart", "OnEnd"};
}

UpgradeItemBase::~UpgradeItemBase() {
    OnUpgraded.Clear();
    OnReset.Clear();
}

// Levels count from 1 and the lookup index from 0, so level 3 asks for index 2.
float UpgradeItemBase::PriceValueForLevel(int readableLevel) const {
    return static_cast<float>(GameConfigs::GetContinousData(Prices, readableLevel - 1));
}

float UpgradeItemBase::EffectValueForLevel(int readableLevel) const {
    return GameConfigs::GetContinousData(Effects, readableLevel - 1);
}

int UpgradeItemBase::ReadableLevelIndex() const {
    const int stored = PersistentStore::GetInt(SavePrefKey(), 1);
    // The store is not corrected here, so the warning repeats at each read until a valid level is
    // written.
    if (stored < 1) {
        engine::Log::Warning("{}: stored level {} is below 1; reading level 1", SavePrefKey(),
                             stored);
        return 1;
    }
    return stored;
}

int UpgradeItemBase::Price() const {
    return GameConfigs::GetContinousData(Prices, LinearLevel());
}

float UpgradeItemBase::Effect() const {
    return GameConfigs::GetContinousData(Effects, LinearLevel());
}

int UpgradeItemBase::EffectAsInt() const {
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return engine::Format::RoundHalfEven(Effect());
}

bool UpgradeItemBase::IsAtMaxLevel() const {
    const int max = MaxLevel();
    // A maximum of 0 or less means no cap, so the answer is then false at any level.
    return max > 0 && ReadableLevelIndex() >= max;
}

bool UpgradeItemBase::ApplyUpgradeOneLevel() {
    const int level = ReadableLevelIndex() + 1;
    // Stored before the event, so listeners do not hear of a level whose write was refused.
    if (!PersistentStore::SetInt(SavePrefKey(), level)) {
        engine::Log::Error("{}: level {} could not be stored", SavePrefKey(), level);
        return false;
    }
    OnUpgraded(this, level);
    return true;
}

bool UpgradeItemBase::DebugDowngradeOneLevel() {
    const int current = ReadableLevelIndex();
    if (current <= 1) return false;
    const int level = current - 1;
    if (!PersistentStore::SetInt(SavePrefKey(), level)) {
        engine::Log::Error("{}: level {} could not be stored", SavePrefKey(), level);
        return false;
    }
    // The level-changed path is the one the gameplay effects already follow.
    OnUpgraded(this, level);
    return true;
}

void UpgradeItemBase::ResetSaveData() {
    (void)PersistentStore::SetInt(SavePrefKey(), 1);  // a refused write is logged there
    // OnReset is raised instead of OnUpgraded, so a listener that tracks the level has to follow
    // both.
    OnReset(this);
}

void UpgradeItemBase::VisitFields(engine::FieldVisitor& v) {
    v.Field("Enabled", Enabled);
    v.Enum("Display", Display, kDisplayOrderNames);
    v.Field("DisplayName", DisplayName);
    v.Field("Priority", Priority);
    v.Field("BackgroundPrimaryColor", BackgroundPrimaryColor);
    v.Field("BackgroundSecondaryColor", BackgroundSecondaryColor);
    v.Field("Icon", Icon, engine::kAssetReference);
    v.Field("Prices", Prices, engine::kNonNegative, engine::kNamePrefix);
    v.Field("Effects", Effects, engine::kNamePrefix);
}

void UpgradeItemBase::ApplyRemoteConfig(const engine::RemoteConfigStore& store) {
    // Copied first because Apply writes into this object's fields; each list then falls back on
    // its own if it came out empty.
    const std::vector<int> prices = Prices;
    const std::vector<float> effects = Effects;
    engine::RemoteConfigApplier::Apply(*this, store, true, SavePrefKey());
    // An empty list would make every level free (or worthless); keep the shipped one.
    if (Prices.empty()) {
        engine::Log::Warning("{}: remote value '{}Prices' is empty; keeping the shipped prices",
                             SavePrefKey(), SavePrefKey());
        Prices = prices;
    }
    if (Effects.empty()) {
        engine::Log::Warning("{}: remote value '{}Effects' is empty; keeping the shipped effects",
                             SavePrefKey(), SavePrefKey());
        Effects = effects;
    }
    // Called last, so an override sees the lists after the fallback.
    OnApplyRemoteConfig();
}

}  // namespace game
