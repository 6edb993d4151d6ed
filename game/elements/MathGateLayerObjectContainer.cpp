/*
 * Splits a shield's health evenly over a stack of layers and breaks layers as hits lower it.
 * Initialize computes the share per layer and fills active_; RemoveLayers then works out how many
 * layers the lowered health still covers and pops the rest from the back. The health value itself
 * stays with the caller, which passes it in and gets it back on each hit.
 */
#include "game/elements/MathGateLayerObjectContainer.h"

#include "engine/scene/GameObject.h"
#include "game/elements/MathGateLayerObject.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/SoundID.h"
#include "game/presentation/ScreenShakes.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

int LayerCountFor(float health, float healthPerLayer) {
    // The negated test also turns away a NaN share. Rounding up keeps a partly used layer
    // standing: 60 health at 25 per layer gives 3.
    if (!(healthPerLayer > 0.0f)) return 0;
    return static_cast<int>(std::ceil(health / healthPerLayer));
}

}  // namespace

void MathGateLayerObjectContainer::Initialize(float maxHealth, float currentHealth) {
    const int n = static_cast<int>(mathGateLayerObjects.size());
    // No layers, or nothing to share, is a panel without a shield rather than a division by 0.
    healthPerLayer_ = n > 0 && maxHealth > 0.0f ? maxHealth / static_cast<float>(n) : 0.0f;
    const float health = std::clamp(currentHealth, 0.0f, std::max(maxHealth, 0.0f));
    currentActiveLayerCount_ = std::min(LayerCountFor(health, healthPerLayer_), n);
    active_.clear();
    // Runs from the top down so that the back of active_ is the lowest standing layer, the first
    // to break. With 4 layers and 3 active, active_ holds 3, 2, 1.
    for (int i = n - 1; i >= 0; --i) {
        MathGateLayerObject* layer = mathGateLayerObjects[static_cast<std::size_t>(i)].Get();
        if (!layer) continue;
        const bool active = i >= n - currentActiveLayerCount_;
        layer->Initialize(active);
        layer->SetVisibilityState(active);
        if (!active) continue;
        active_.emplace_back(layer);
        layer->SetDemolishedMaterialRef(demolishedMaterial);
    }
    isInitialized_ = true;
}

// Changes visibility only; the active count and active_ stay as they are.
void MathGateLayerObjectContainer::SetActivateStateOfLayers(int activeLayerCount) {
    const int n = static_cast<int>(mathGateLayerObjects.size());
    for (int i = 0; i < n; ++i)
        if (MathGateLayerObject* layer = mathGateLayerObjects[static_cast<std::size_t>(i)].Get())
            layer->SetVisibilityState(i >= n - activeLayerCount);
}

bool MathGateLayerObjectContainer::RemoveLayers(float hitValue, float& currentHealth,
                                                float& remainingHitValue) {
    const float surplus = hitValue - currentHealth;
    currentHealth = std::max(currentHealth - hitValue, 0.0f);
    const int count = LayerCountFor(currentHealth, healthPerLayer_);
    const int previousCount = currentActiveLayerCount_;
    if (count != currentActiveLayerCount_) {
        while (static_cast<int>(active_.size()) > count) {
            if (MathGateLayerObject* layer = active_.back().Get()) layer->DemolishFeedback();
            active_.pop_back();
        }
        // Empty slots never entered active_, so the count is capped at what it really holds.
        currentActiveLayerCount_ = std::min(count, static_cast<int>(active_.size()));
    }
    AudioManager::PlaySound(SoundID::LayeredGateBreak);
    if (count != previousCount) ScreenShakes::Play(ShakeEvent::LayeredPanelBreak);
    remainingHitValue = surplus;
    return std::fabs(surplus) >= 1e-6f && surplus >= 0.0f;
}

}  // namespace game
