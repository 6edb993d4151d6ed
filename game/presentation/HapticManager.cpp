/*
 * Filters haptic requests by preset, the saved vibration setting and a minimum interval before
 * passing them to the platform service. The setting lives in the key-value store and is read on
 * each request, while the service receives its own enabled flag at startup and on changes. Without
 * a manager instance or a service, requests do nothing.
 */
#include "game/presentation/HapticManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/HapticsService.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"

namespace game {

void HapticManager::SingletonAwake() {
    if (auto* haptics = engine::World::Service<engine::HapticsService>())
        haptics->SetHapticsEnabled(IsVibrationEnabled());
}

void HapticManager::DoHaptic(engine::HapticPreset preset, bool dominate) {
    if (HapticManager* m = Instance()) m->DoHapticInternal(preset, dominate);
}

void HapticManager::DoHapticInternal(engine::HapticPreset preset, bool dominate) {
    if (preset == engine::HapticPreset::None) return;
    if (!IsVibrationEnabled()) return;
    const double now = engine::Time::Current().time;
    // A dominating haptic skips the interval, but not the setting.
    if (!dominate &&
        now - static_cast<double>(_lastHapticTime) < static_cast<double>(minHapticInterval))
        return;
    auto* haptics = engine::World::Service<engine::HapticsService>();
    if (!haptics) return;  // a world without haptics (tools, some tests): nothing to vibrate
    haptics->Play(preset);
    // Dominating haptics are stamped too, so they hold back ordinary ones that follow; rejected
    // requests leave the stamp alone.
    _lastHapticTime = static_cast<float>(now);
}

// Vibration counts as on when there is no store or no saved value.
bool HapticManager::IsVibrationEnabled() const {
    const auto* store = engine::World::Service<engine::KeyValueStore>();
    return (store ? store->GetInt(kIsVibrationEnabledKey, 1) : 1) == 1;
}

void HapticManager::SetIsVibrationEnabled(bool enabled) {
    if (enabled == IsVibrationEnabled()) return;
    auto* store = engine::World::Service<engine::KeyValueStore>();
    if (!store) {
        engine::Log::Error("HapticManager: no key-value store; the vibration setting is not saved");
    } else if (!store->SetInt(kIsVibrationEnabledKey, enabled ? 1 : 0)) {
        engine::Log::Error("HapticManager: the vibration setting could not be saved");
    }
    if (auto* haptics = engine::World::Service<engine::HapticsService>())
        haptics->SetHapticsEnabled(enabled);
}

}  // namespace game
