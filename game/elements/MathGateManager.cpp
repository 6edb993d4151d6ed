/*
 * Finds the math gates among its object's direct children and drives them as a group. A level
 * refresh collects them and lays them out; initialisation collects them again, starts them and
 * subscribes to their consumed events. A consumed gate then raises the counter and is passed on
 * through this manager's own event.
 */
#include "game/elements/MathGateManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/MathGate.h"

#include <algorithm>

namespace game {

void MathGateManager::CollectGates() {
    mathGates_.clear();
    for (int i = 0; i < transform()->childCount(); ++i) {
        auto* gate = transform()->GetChild(i)->gameObject()->GetComponent<MathGate>();
        if (!gate) continue;
        const bool known =
            std::any_of(mathGates_.begin(), mathGates_.end(),
                        [gate](const engine::Ref<MathGate>& g) { return g.Get() == gate; });
        if (!known) mathGates_.emplace_back(gate);
    }
}

void MathGateManager::OnInitialize() {
    CollectGates();
    // Emptied first so that a repeated initialisation does not pile up entries for the same gates.
    subscriptions_.clear();
    for (auto& ref : mathGates_) {
        MathGate* gate = ref.Get();
        if (!gate) continue;
        gate->Initialize();
        subscriptions_.push_back(
            gate->OnConsumed.Subscribe([this](MathGate* g) { MathGate_OnConsumed(g); }));
    }
}

void MathGateManager::OnLevelRefresh(RunnerLevel*) {
    CollectGates();
    for (auto& ref : mathGates_)
        if (MathGate* gate = ref.Get()) gate->ValidateLayout();
}

void MathGateManager::UpdateMathGateLimits() {
    for (auto& ref : mathGates_)
        if (MathGate* gate = ref.Get()) gate->UpdateMathGateSubsLimits();
}

void MathGateManager::MathGate_OnConsumed(MathGate* gate) {
    // Counted before the event goes out, so a listener reading ConsumedGateCount finds this gate
    // included.
    ++consumedGateCount_;
    OnMathGateConsumed(gate);
}

void MathGateManager::OnDestroy() {
    subscriptions_.clear();
    OnMathGateConsumed.Clear();
}

}  // namespace game
