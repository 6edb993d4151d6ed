#pragma once
// A row of year items on the track, hit front to back: the projectile and explosion entry point,
// one box collider on the "YearItem" layer over the living items.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/player/IYearItemController.h"
#include "game/track/IRunnerLevelObjectValues.h"

#include <string>
#include <vector>

namespace engine {
class BoxCollider;
class Transform;
}  // namespace engine

namespace game {

class RunnerLevelObjectTransform;
class YearItem;

/// One row of year items.
class YearItemController : public engine::Component,
                           public IYearItemController,
                           public IRunnerLevelObjectValues {
public:
    /// Template of one year item.
    std::string yearItemPrefab;
    /// Health per item index, continued past the end (negative indices read entry 0).
    std::vector<float> maxHealthArray{5.0f};
    /// Items in the row.
    int itemCount = 3;
    /// Size factor of the first item (the first item is always at factor 1).
    float startingSize = 1.0f;
    /// Size factor of the last item.
    float endSize = 1.2f;
    /// The row's collider on the "YearItem" layer.
    engine::Ref<engine::BoxCollider> bCollider;
    /// Block materials by item index, read cyclically (empty: the template's own).
    std::vector<engine::MaterialPtr> yearItemMaterials;

    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// The placement component on the same object (looked up once).
    RunnerLevelObjectTransform* GetRunnerLevelObjectTransform();
    /// The living items, front first.
    std::vector<YearItem*> Items() const;
    /// The front living item, or null.
    YearItem* FrontItem() const;

    /// Builds the row: destroys the old children, places itemCount items growing from factor 1
    /// to endSize, gives each its health and index, and fits the collider over them.
    void Initialize();
    /// Damages the front living item; nothing when none is left.
    void Damage(float damage) override;
    /// Size factor of item i in a row of count items.
    static float SizeFactor(int i, int count, float startingSize, float endSize);

    /// Level files may set itemCount, maxHealthArray, startingSize and endSize.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;
    /// False with a reason when the values cannot build a row (no items, a health at or below 0).
    bool ValidateLevelValues(std::string& error) const override;

    /// Raised when an item's droplets have landed.
    engine::Event<YearItemController*, YearItem*, const std::vector<engine::Transform*>&>
        OnYearItemsDropped;

    void OnDestroy() override;

private:
    void PlaceItems();
    void FitCollider();
    void Item_OnDie(YearItem* item);

    bool isInitialized_ = false;
    std::vector<engine::Ref<YearItem>> items_;
    engine::Ref<RunnerLevelObjectTransform> placement_;
    engine::SubscriptionBag itemSubscriptions_;
};

}  // namespace game
