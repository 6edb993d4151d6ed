/*
 * Builds the main gun's data collection from the configured per-level tables and answers lookups
 * by gun type through a map of pointers. LoadGunDataFile fills the visitable fields by way of
 * VisitFields, while Initialize sets the numbers, relays the collection's upgrades and registers
 * it. Lookups made before Initialize therefore find no collection and give default data with a
 * warning.
 */
#include "game/player/GunDataCollectionManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "game/flow/GameConfigs.h"

namespace game {

void GunDataCollectionManager::VisitFields(engine::FieldVisitor& v) {
    v.Nested("mainGunDataCollection", mainGunDataCollection);
}

bool GunDataCollectionManager::LoadGunDataFile(const std::string& path, std::string& error) {
    return engine::JsonFieldReader::Load(path, *this, error);
}

void GunDataCollectionManager::Initialize() {
    // The static defaults serve when no configuration instance exists, and they outlive the
    // reference taken to them.
    static const GameConfigs defaults;
    const GameConfigs& c = GameConfigs::Instance() ? *GameConfigs::Instance() : defaults;
    mainGunDataCollection.Initialize(GunType::Main, c.MainGunPowerPercentPerLevel,
                                     c.MainGunRatePercentPerLevel, c.MainGunRangePercentPerLevel,
                                     0);
    mainSubscription_ = mainGunDataCollection.OnUpgraded.Subscribe(
        [this](GunDataCollection* collection, int level) {
            OnGunCollectionUpgraded(collection, level);
        });
    // The map points at a member of this component, so its entries are valid only while the
    // component exists.
    collections_.emplace(GunType::Main, &mainGunDataCollection);  // emplace keeps the first
    isInitialized_ = true;
}

GunDataCollection* GunDataCollectionManager::GetGunCollection(GunType type) const {
    auto it = collections_.find(type);
    return it == collections_.end() ? nullptr : it->second;
}

GunData GunDataCollectionManager::GetGunData(GunType type, int levelIndex) const {
    if (const GunDataCollection* c = GetGunCollection(type)) return c->GetGunData(levelIndex);
    engine::Log::Warning("GunDataCollectionManager: no collection for gun '{}'", GunTypeName(type));
    return GunData();
}

GunData GunDataCollectionManager::GetGunData(GunType type) const {
    if (const GunDataCollection* c = GetGunCollection(type)) return c->GetGunData();
    engine::Log::Warning("GunDataCollectionManager: no collection for gun '{}'", GunTypeName(type));
    return GunData();
}

void GunDataCollectionManager::OnDestroy() {
    // The relay lambda captured this, so it is cut before the event it raises is cleared.
    mainSubscription_.Reset();
    OnGunCollectionUpgraded.Clear();
}

}  // namespace game
