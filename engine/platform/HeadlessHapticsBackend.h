#pragma once
// Haptics without a device: remembers what would have vibrated.

#include "engine/platform/HapticsBackend.h"

#include <vector>

namespace engine {

/// Records every preset played, oldest first, so tests and headless runs can see them.
class HeadlessHapticsBackend final : public HapticsBackend {
public:
    /// Appends the preset to the record.
    void Play(HapticPreset preset) override { played_.push_back(preset); }
    /// Presets played so far, oldest first.
    const std::vector<HapticPreset>& Played() const { return played_; }
    /// Forgets the record.
    void Clear() { played_.clear(); }

private:
    std::vector<HapticPreset> played_;
};

}  // namespace engine
