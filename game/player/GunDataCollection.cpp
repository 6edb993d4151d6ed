/*
 * Turns a level number into gun data and keeps the upgrade level in PersistentStore instead of a
 * member. Initialize must run first, since it sets the store key, start index and tables that the
 * other methods read. The three level operations all end in Store, which writes the level and then
 * raises OnUpgraded.
 */
#include "game/player/GunDataCollection.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/PersistentStore.h"

#include <algorithm>
#include <cstdlib>

namespace game {

void GunVisualPrefab::VisitFields(engine::FieldVisitor& v) {
    v.Field("name", name, engine::kAssetReference);
    v.Field("visualIcon", visualIcon, engine::kAssetReference);
    v.Field("primaryColor", primaryColor);
    v.Field("secondaryColor", secondaryColor);
    v.Field("barrelLength", barrelLength, engine::kNonNegative);
    v.Field("barrelRadius", barrelRadius, engine::kNonNegative);
}

void GunDataCollection::VisitFields(engine::FieldVisitor& v) {
    v.Objects("gunVisualPrefabs", gunVisualPrefabs);
}

void GunDataCollection::Initialize(GunType type, std::vector<float> powerPerLevel,
                                   std::vector<float> ratePerLevel,
                                   std::vector<float> rangePerLevel, int upgradeStartIndex) {
    gunType_ = type;
    key_ = GunTypeName(type);
    // Saved levels are found by this text, such as "Main_UpgradeLevelIndex", so changing a name in
    // GunTypeName would orphan them.
    storedKey_ = key_ + "_UpgradeLevelIndex";
    powerPerLevel_ = std::move(powerPerLevel);
    ratePerLevel_ = std::move(ratePerLevel);
    rangePerLevel_ = std::move(rangePerLevel);
    upgradeStartIndex_ = upgradeStartIndex;
    if (gunVisualPrefabs.empty())
        engine::Log::Warning("GunDataCollection: '{}' has no visuals; it can never be upgraded",
                             key_);
    if (powerPerLevel_.empty() || ratePerLevel_.empty() || rangePerLevel_.empty())
        engine::Log::Error("GunDataCollection: '{}' has an empty percent table; its levels read 0",
                           key_);
    isInitialized_ = true;
}

int GunDataCollection::UpgradeLevelIndex() const {
    return std::max(PersistentStore::GetInt(storedKey_, upgradeStartIndex_), upgradeStartIndex_);
}

int GunDataCollection::UpgradedCount() const {
    return std::abs(UpgradeLevelIndex() - upgradeStartIndex_);
}

GunData GunDataCollection::GetGunData(int levelIndex) const {
    // Only the visual index is capped: with three visuals, level 5 shows visual 2 while the tables
    // are still read at 5.
    const int level = std::max(levelIndex, 0);
    const GunVisualPrefab* visual =
        gunVisualPrefabs.empty()
            ? nullptr
            : &gunVisualPrefabs[static_cast<std::size_t>(std::min(level, MaxLevelIndex()))];
    const auto read = [level](const std::vector<float>& table) {
        return table.empty() ? 0.0f : GameConfigs::GetContinousData(table, level);
    };
    return GunData(gunType_, level, visual ? visual->name : std::string(),
                   visual ? visual->visualIcon : std::string(), read(powerPerLevel_),
                   read(ratePerLevel_), read(rangePerLevel_));
}

void GunDataCollection::Store(int levelIndex) {
    // A failed write raises no event, so listeners hear only of levels that were stored.
    if (!PersistentStore::SetInt(storedKey_, levelIndex)) return;  // logged by the store
    // The level is read back, so listeners get it with the start index applied as a floor.
    OnUpgraded(this, UpgradeLevelIndex());
}

void GunDataCollection::UpgradeCollectionLevel() {
    if (!CanBeUpgraded()) return;
    Store(UpgradeLevelIndex() + 1);
}

void GunDataCollection::DowngradeCollectionLevel() {
    const int level = UpgradeLevelIndex();
    if (level <= upgradeStartIndex_) return;
    Store(level - 1);
}

void GunDataCollection::ForceSetUpgradeLevelIndex(int levelIndex) {
    // std::clamp needs its low bound not above its high one. Without visuals MaxLevelIndex is -1,
    // so the upper bound is lifted to the start index and any request stores that.
    Store(
        std::clamp(levelIndex, upgradeStartIndex_, std::max(MaxLevelIndex(), upgradeStartIndex_)));
}

}  // namespace game
