#pragma once
// The gun's data for every level: the per-level percent tables, one visual per level, and the
// stored upgrade level the gun upgrade offer raises.

#include "engine/core/Event.h"
#include "game/player/GunData.h"
#include "game/player/GunType.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace game {

/// The visual of one gun level: a template the player's hand shows, with its icon and look.
struct GunVisualPrefab {
    /// Template name (registered with the player's templates).
    std::string name;
    /// Sprite name of the icon shown in offers.
    std::string visualIcon;
    /// Main colour, RGBA 0..1.
    glm::vec4 primaryColor{1.0f, 0.6f, 0.2f, 1.0f};
    /// Accent colour, RGBA 0..1.
    glm::vec4 secondaryColor{0.2f, 0.2f, 0.25f, 1.0f};
    /// Barrel length, world units.
    float barrelLength = 0.5f;
    /// Barrel radius, world units.
    float barrelRadius = 0.08f;

    /// Describes the fields.
    void VisitFields(engine::FieldVisitor& v);
};

/// Gun data of one gun type.
class GunDataCollection {
public:
    /// One visual per level; its count bounds the upgrade level.
    std::vector<GunVisualPrefab> gunVisualPrefabs;

    /// Sets the type, its key and the three tables, and marks the collection initialised.
    void Initialize(GunType type, std::vector<float> powerPerLevel, std::vector<float> ratePerLevel,
                    std::vector<float> rangePerLevel, int upgradeStartIndex);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// The gun type.
    GunType Type() const { return gunType_; }
    /// The gun type's name.
    const std::string& Key() const { return key_; }
    /// Store key of the upgrade level: Key followed by "_UpgradeLevelIndex".
    const std::string& StoredKey() const { return storedKey_; }
    /// The lowest upgrade level.
    int UpgradeStartIndex() const { return upgradeStartIndex_; }

    /// The stored upgrade level (default the start index, never below it).
    int UpgradeLevelIndex() const;
    /// Number of visuals − 1.
    int MaxLevelIndex() const { return static_cast<int>(gunVisualPrefabs.size()) - 1; }
    /// True below MaxLevelIndex.
    bool CanBeUpgraded() const { return UpgradeLevelIndex() < MaxLevelIndex(); }
    /// |UpgradeLevelIndex − start index|.
    int UpgradedCount() const;

    /// Data for a level (negative counts as 0): visual min(L, last), percents continued past the
    /// tables' ends.
    GunData GetGunData(int levelIndex) const;
    /// Data at the stored upgrade level.
    GunData GetGunData() const { return GetGunData(UpgradeLevelIndex()); }

    /// Stored level + 1 and OnUpgraded, when CanBeUpgraded.
    void UpgradeCollectionLevel();
    /// Stored level − 1 and OnUpgraded, when above the start index.
    void DowngradeCollectionLevel();
    /// Stores the value clamped to [start index, MaxLevelIndex], then OnUpgraded.
    void ForceSetUpgradeLevelIndex(int levelIndex);

    /// Describes the fields (the visuals; the tables come from the game configuration).
    void VisitFields(engine::FieldVisitor& v);

    /// Raised with (this, stored level) after each level operation.
    engine::Event<GunDataCollection*, int> OnUpgraded;

private:
    void Store(int levelIndex);

    bool isInitialized_ = false;
    GunType gunType_ = GunType::None;
    std::string key_;
    std::string storedKey_;
    int upgradeStartIndex_ = 0;
    std::vector<float> powerPerLevel_;
    std::vector<float> ratePerLevel_;
    std::vector<float> rangePerLevel_;
};

}  // namespace game
