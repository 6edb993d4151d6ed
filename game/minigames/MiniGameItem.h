#pragma once
// A mini-game item on the track: a raw coin the player picks up by running past it, or the
// holder of a bomb container whose coins it passes on.

#include "engine/core/Event.h"
#include "game/minigames/MiniGameItemBase.h"
#include "game/track/IRunnerLevelObjectValues.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class MiniGameItemContainer;

/// A coin item (isRawItem) or a container item.
class MiniGameItem : public MiniGameItemBase, public IRunnerLevelObjectValues {
public:
    /// Shown or hidden by SetActiveState.
    engine::Ref<engine::Transform> visualParent;
    /// Coin template (no step reads it).
    std::string coinPrefab;
    /// True for a coin item.
    bool isRawItem = true;
    /// The coin's visual.
    engine::Ref<engine::Transform> activeItemVisual;
    /// Container items: health of the container set by the level (0 keeps the template's).
    float containerHealth = 0.0f;

    /// True when running past the item collects it.
    bool CanBeCollected() const { return canBeCollected_; }
    /// The active flag.
    bool IsActive() const { return isActive_; }
    /// Height of one coin times the visual's local y scale.
    float ItemHeight() const;
    /// Coins the item carries (1 for a coin item).
    int CoinCount() const { return static_cast<int>(coins_.size()); }
    /// The container of a container item (null for coins).
    MiniGameItemContainer* Container() const { return _miniGameItemContainer.Get(); }
    /// The container as bombs see it (null for coins).
    IBombContainer* BombContainer() const override;

    /// Stores the flag and shows or hides visualParent.
    void SetActiveState(bool isActive);
    /// Collectable items collect as the base does. A coin that cannot be collected, and every
    /// container item, return false; a container item first makes a dead container explode.
    bool SetAsCollected() override;

    /// Re-raises the coin items its container dropped, once they landed.
    engine::Event<MiniGameItem*> OnMiniGameItemCreated;

    /// Level files may set containerHealth.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;
    /// Drops the subscribers of OnMiniGameItemCreated.
    void OnDestroy() override;

protected:
    /// Coin: collectable, keeps its authored chain distance (or takes the nearest road sample's
    /// when it has none), measures its coin. Container: initialises it and goes inactive.
    void OnInitialize() override;
    /// Nothing.
    void OnProgressChanged(float) override {}

private:
    engine::Ref<MiniGameItemContainer> _miniGameItemContainer;
    std::vector<engine::Ref<engine::Transform>> coins_;
    engine::Subscription containerCreated_;
    float _singleCoinHeight = 0.0f;
    bool canBeCollected_ = false;
    bool isActive_ = true;
};

}  // namespace game
