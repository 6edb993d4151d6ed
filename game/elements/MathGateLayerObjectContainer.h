#pragma once
// The shield of a layered panel: a stack of layers sharing the shield's health. Whenever the
// health falls below another layer's share, that layer breaks.

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <vector>

namespace game {

class MathGateLayerObject;

/// Scene component on the layer container template.
class MathGateLayerObjectContainer : public engine::Component {
public:
    /// Material of broken fragments.
    engine::MaterialPtr demolishedMaterial;
    /// The layers, bottom first.
    std::vector<engine::Ref<MathGateLayerObject>> mathGateLayerObjects;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Layers still standing.
    int CurrentActiveLayerCount() const { return currentActiveLayerCount_; }
    /// True when no layer stands.
    bool AllLayersRemoved() const { return currentActiveLayerCount_ == 0; }
    /// Health each layer stands for (0 when there is no shield).
    float HealthPerLayer() const { return healthPerLayer_; }
    /// True when the container can shield at all: it has layers and a positive maximum.
    bool HasShield() const { return healthPerLayer_ > 0.0f; }
    /// The standing layers, in breaking order from the back.
    const std::vector<engine::Ref<MathGateLayerObject>>& ActiveLayers() const { return active_; }

    /// Shares maxHealth among the layers and stands as many as currentHealth covers (the last
    /// ones in the array). Without layers or without a maximum there is no shield.
    void Initialize(float maxHealth, float currentHealth);
    /// Shows the last activeLayerCount layers and hides the others.
    void SetActivateStateOfLayers(int activeLayerCount);
    /// A hit of hitValue on currentHealth (written back, not below 0): layers past the new
    /// health break, the break sound plays, remainingHitValue gets hit value minus the old
    /// health. True when some hit value is left over for the panel's number.
    bool RemoveLayers(float hitValue, float& currentHealth, float& remainingHitValue);

private:
    bool isInitialized_ = false;
    int currentActiveLayerCount_ = 0;
    float healthPerLayer_ = 0.0f;
    std::vector<engine::Ref<MathGateLayerObject>> active_;
};

}  // namespace game
