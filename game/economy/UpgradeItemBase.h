#pragma once
// One permanent upgrade the player buys between levels: a price list and an effect list,
// indexed by the upgrade's level. The level lives in the key-value store under the item's own
// key and is read at every access.

#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
class RemoteConfigStore;
}  // namespace engine

namespace game {

/// What an upgrade's Effect changes.
enum class UpgradeTarget {
    GunPower = 0,  ///< the power stat's upgrade percent
    GunRate = 1,   ///< the fire-rate stat's upgrade percent
    GunRange = 2,  ///< the range stat's upgrade percent
    Income = 3,    ///< the main wallet's income multiplier
    Year = 4,      ///< the year value handed to the year manager
};

/// Tuning asset of one upgrade. The kinds differ only in their save key and in what their
/// Effect changes (Target).
class UpgradeItemBase : public engine::Object {
public:
    /// Which upgrades panel lists the item.
    enum class DisplayOrder { OnStart = 0, OnEnd = 1 };

    /// Drops the subscribers of its events.
    ~UpgradeItemBase() override;

    /// Disabled items get no button.
    bool Enabled = true;
    /// OnStart: the menu's panel; OnEnd: the finish panel's upgrade stage.
    DisplayOrder Display = DisplayOrder::OnStart;
    /// Button title.
    std::string DisplayName = "Item Name";
    /// List order, ascending.
    int Priority = 0;
    /// Button background and particle colour, RGBA 0..1.
    glm::vec4 BackgroundPrimaryColor{0.0f, 0.585f, 1.0f, 1.0f};
    /// Second background colour and level strip, RGBA 0..1.
    glm::vec4 BackgroundSecondaryColor{0.198f, 0.0f, 1.0f, 1.0f};
    /// Sprite name of the button icon ("" for none).
    std::string Icon;
    /// Price of the next level by current level (soft currency), continued past the end.
    std::vector<int> Prices{1, 2};
    /// Effect at each level, continued past the end.
    std::vector<float> Effects{1, 2};

    /// Store key of the level: the item's class name ("PowerUpgradeItem").
    virtual const char* SavePrefKey() const = 0;
    /// What Effect changes; the one place that tells the kinds apart.
    virtual UpgradeTarget Target() const = 0;
    /// Same as SavePrefKey.
    std::string Key() const { return SavePrefKey(); }
    /// Highest level; 0 means unlimited (every kind).
    virtual int MaxLevel() const { return 0; }

    /// Hook run when the controller starts (nothing in the base kinds).
    virtual void OnInitialize() {}
    /// Hook run after remote values were applied (nothing in the base kinds).
    virtual void OnApplyRemoteConfig() {}
    /// Price to buy the level after readableLevel: continued read of Prices at readableLevel - 1.
    virtual float PriceValueForLevel(int readableLevel) const;
    /// Effect at readableLevel: continued read of Effects at readableLevel - 1.
    virtual float EffectValueForLevel(int readableLevel) const;

    /// True once the controller started the item.
    bool IsInitialized() const { return isInitialized_; }
    /// Marks the item started (the controller calls this before OnInitialize).
    void MarkInitialized() { isInitialized_ = true; }

    /// The stored level, 1 for a new player (a stored value below 1 reads as 1, with a warning).
    int ReadableLevelIndex() const;
    /// ReadableLevelIndex - 1.
    int LinearLevel() const { return ReadableLevelIndex() - 1; }
    /// Price of the next level, soft currency.
    int Price() const;
    /// Effect of the current level.
    float Effect() const;
    /// Effect rounded to the nearest integer, halves to even.
    int EffectAsInt() const;
    /// True when a maximum level exists and is reached (never, for the shipped kinds).
    bool IsAtMaxLevel() const;

    /// Stores level + 1 and raises OnUpgraded; false (logged, no event) when the store refused.
    bool ApplyUpgradeOneLevel();
    /// Debug tools only: stores level - 1 and raises OnUpgraded with it, so the effect follows
    /// the lower level. False (nothing stored, no event) at level 1 or when the store refused.
    bool DebugDowngradeOneLevel();
    /// Stores level 1 and raises OnReset.
    void ResetSaveData();

    /// Describes the tuning fields (Prices and Effects take remote values under the item's
    /// save key as prefix).
    void VisitFields(engine::FieldVisitor& v);
    /// Applies remote overrides with the save key as prefix, auto mode on, then
    /// OnApplyRemoteConfig. An override that leaves Prices or Effects empty is refused.
    void ApplyRemoteConfig(const engine::RemoteConfigStore& store);

    /// Raised with (item, new readable level) after a level was bought.
    engine::Event<UpgradeItemBase*, int> OnUpgraded;
    /// Raised after the stored level went back to 1.
    engine::Event<UpgradeItemBase*> OnReset;

private:
    bool isInitialized_ = false;
};

}  // namespace game
