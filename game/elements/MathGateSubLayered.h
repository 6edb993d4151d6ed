#pragma once
// A gate panel behind a shield of breakable layers. Hits wear the shield down first and break
// its layers one by one; only hit value left over once the shield is gone reaches the number.

#include "engine/tween/Tween.h"
#include "game/elements/MathGateSub.h"

#include <string>

namespace game {

class MathGateLayerObjectContainer;

/// A shielded gate panel.
class MathGateSubLayered : public MathGateSub {
public:
    /// The health bar fill: its local x scale is the health left, 0..1.
    engine::Ref<engine::Transform> fillImage;
    /// The whole health bar.
    engine::Ref<engine::GameObject> healthBar;
    /// Template of the layer container placed on the panel.
    std::string mineContainerPrefab = "MathGateLayerContainer";
    /// The shield's health (clamped to MathGateLayeredMaxHealth; 0: no shield).
    float health = 30.0f;
    /// Width the container's layers are built for, world units; they are fitted to gateWidth.
    float layerDesignWidth = 1.0f;

    /// The shield's health now.
    float CurrentHealth() const { return currentHealth_; }
    /// The container made at Initialize, or null.
    MathGateLayerObjectContainer* ActiveLayerObjectContainer() const { return container_.Get(); }
    /// The damage share the bar shows, 0..1.
    float Progress() const { return progress_; }

    /// The panel data plus the shield's health.
    void SetData(const MathGateData& data) override;
    /// The panel set-up, then the clamped health, the container with its layers, the bar.
    void Initialize() override;
    /// A hit: the shield first, the surplus to the number; an ordinary hit once it is gone.
    void IncreaseGateValue(float x) override;

private:
    void SetProgressBar(float p);
    void FitLayersToWidth();

    float currentHealth_ = 0.0f;
    float startHealth_ = 0.0f;
    float progress_ = 0.0f;
    engine::Ref<MathGateLayerObjectContainer> container_;
    engine::Tween barTween_;
};

}  // namespace game
