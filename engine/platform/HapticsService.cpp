/*
 * Passes haptic presets to a backend after checking the on/off switch and the preset; the
 * constructors go through SetBackend too, so a backend is in place from the start.
 */
#include "engine/platform/HapticsService.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessHapticsBackend.h"

namespace engine {

HapticsService::HapticsService() : HapticsService(nullptr) {}

HapticsService::HapticsService(std::unique_ptr<HapticsBackend> backend) {
    SetBackend(std::move(backend));
}

HapticsService::~HapticsService() = default;

void HapticsService::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    // Substituting here is what lets Play use backend_ without a null check.
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessHapticsBackend>();
}

bool HapticsService::Play(HapticPreset preset) {
    if (!enabled_ || preset == HapticPreset::None) return false;
    // Catches numbers outside -1 to 8 that were cast to the enum.
    if (!HapticPresetFromInt(static_cast<int>(preset))) {
        Log::Warning("HapticsService: unknown preset {} not played", static_cast<int>(preset));
        return false;
    }
    backend_->Play(preset);
    return true;
}

}  // namespace engine
