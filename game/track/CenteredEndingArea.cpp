/*
 * Shapes an ending segment as a funnel and times its ending animation. GetPoint builds on the base
 * class's marker positions and percentage, while the animation plays particles and then waits on a
 * timer. The timer leads to EndingAnimationFinished, which reports the end to whoever started it.
 */
#include "game/track/CenteredEndingArea.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace game {

RoadBase::RoadPoint CenteredEndingArea::GetPoint(float distance, float offset) const {
    const float o = std::clamp(offset, -1.0f, 1.0f);
    const float t = PercentAt(distance);
    // With roadWidth 6, halfway along gives width 3, so offset 1 lands 1.5 units to the right of
    // the centre line. The floor keeps the width above zero at the finish.
    const float width = std::max(roadWidth * std::clamp(1.0f - t, 0.0f, 1.0f), kMinimumWidth);
    const glm::vec3 start = StartPosition();
    const glm::vec3 direction = RoadDirection();
    const glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), direction);
    const glm::vec3 position = start + (FinishPosition() - start) * t + right * (o * width * 0.5f);
    return RoadPoint(this, distance, t, position, direction, width);
}

void CenteredEndingArea::OnEndingAnimationStarted() {
    for (const engine::Ref<engine::ParticleSystem>& particles : endingParticles)
        if (engine::ParticleSystem* p = particles.Get()) p->Play();
    auto* timers = engine::World::Service<engine::TimerService>();
    if (!timers) {
        // Without a timer the level could never end; finishing at once keeps the game going.
        engine::Log::Warning(
            "CenteredEndingArea '{}': no timer service; the ending finishes at once",
            gameObject()->name());
        EndingAnimationFinished();
        return;
    }
    // A restart drops the earlier timer, so one ending cannot finish twice.
    timers->Cancel(finishTimer_);
    finishTimer_ =
        timers->Start(kEndingAnimationSeconds, [ref = engine::Ref<CenteredEndingArea>(this)] {
            if (CenteredEndingArea* self = ref.Get()) {
                // Cleared before finishing, because the callback may start a new ending that
                // stores its own handle here.
                self->finishTimer_ = {};
                self->EndingAnimationFinished();
            }
        }, false, this);
}

void CenteredEndingArea::OnDestroy() {
    if (auto* timers = engine::World::Service<engine::TimerService>()) timers->Cancel(finishTimer_);
    EndingAreaBase::OnDestroy();
}

}  // namespace game
