#pragma once
// Small queries on tweens that feedback code shares.

namespace engine {
class TweenHandle;
}

namespace game {

/// Tween helpers.
class TweenUtilities {
public:
    /// True when the tween exists and is playing (not paused, not complete).
    static bool IsActiveAndPlaying(const engine::TweenHandle& tween);
};

}  // namespace game
