#pragma once
// An ending area that narrows to a point at the finish marker, so every lane converges on the
// centre; its ending animation plays particle bursts for a second.

#include "engine/time/TimerService.h"
#include "game/track/EndingAreaBase.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace game {

/// Narrowing ending area.
class CenteredEndingArea : public EndingAreaBase {
public:
    /// Narrowest width the area reports (at the finish marker), world units.
    static constexpr float kMinimumWidth = 0.01f;
    /// Seconds of scaled time the ending animation lasts.
    static constexpr float kEndingAnimationSeconds = 1.0f;

    /// Played when the ending animation starts.
    std::vector<engine::Ref<engine::ParticleSystem>> endingParticles;

    /// Point a distance along the area: the width shrinks linearly from roadWidth at the start
    /// to kMinimumWidth at the finish, and the offset (clamped to -1..1) spans that width.
    RoadPoint GetPoint(float distance, float offset) const override;

    /// Cancels a pending finish.
    void OnDestroy() override;

protected:
    /// Plays the particles; finishes kEndingAnimationSeconds of scaled time later.
    void OnEndingAnimationStarted() override;

private:
    engine::TimerHandle finishTimer_;
};

}  // namespace game
