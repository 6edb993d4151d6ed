#pragma once
// Owns the gun data collections (the main gun's) and relays their upgrades.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/player/GunDataCollection.h"

#include <map>
#include <string>

namespace game {

/// Scene component owned by the gameplay controller.
class GunDataCollectionManager : public engine::Component {
public:
    /// The main gun's data (its visuals come from the gun asset).
    GunDataCollection mainGunDataCollection;

    /// Reads the visuals of the main gun from the gun asset (assets/configs/guns.json); false
    /// with a one-line error naming the file and the JSON path when it cannot be read.
    bool LoadGunDataFile(const std::string& path, std::string& error);
    /// Describes the asset's fields.
    void VisitFields(engine::FieldVisitor& v);

    /// Initialises the main gun from the game configuration's per-level tables (start index 0),
    /// relays its upgrades and registers it (the first registration of a type wins).
    void Initialize();
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// The collection of a type, or nullptr.
    GunDataCollection* GetGunCollection(GunType type) const;
    /// Data of a type at a level (default data when the type has no collection).
    GunData GetGunData(GunType type, int levelIndex) const;
    /// Data of a type at its stored upgrade level.
    GunData GetGunData(GunType type) const;

    /// Raised with (collection, stored level) after a collection's level changed.
    engine::Event<GunDataCollection*, int> OnGunCollectionUpgraded;

    void OnDestroy() override;

private:
    bool isInitialized_ = false;
    std::map<GunType, GunDataCollection*> collections_;
    engine::Subscription mainSubscription_;
};

}  // namespace game
