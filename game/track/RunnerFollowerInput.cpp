#include "game/track/RunnerFollowerInput.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/track/RunnerFollowerBase.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

glm::vec2 RunnerFollowerInput::DragSample(const glm::vec2& deltaPixels, float dpi,
                                          float radiusInch) {
    const float pixels = glm::length(deltaPixels);
    if (!(pixels > 0.00001f)) return glm::vec2(0.0f);
    const glm::vec2 direction = deltaPixels / pixels;
    // engine::Input never reports a dpi of 0, but a caller passing one gets the default density
    // rather than an infinite drag.
    const float density = dpi > 0.0f && std::isfinite(dpi) ? dpi : engine::Input::kDefaultDpi;
    if (!(radiusInch > 0.0f)) return direction;
    const glm::vec2 sample = direction * ((pixels / density) / radiusInch);
    const float length = glm::length(sample);
    return length > 1.0f ? sample / length : sample;
}

void RunnerFollowerInput::Start() {
    if (autoActivate) SetActiveState(true);
    if (RunnerFollowerBase* follower = runnerFollower.Get()) follower->SetMoveInputSource(this);
}

glm::vec2 RunnerFollowerInput::SamplePointer(const engine::Input& input) {
    const glm::vec2 position = input.MousePosition();
    if (input.GetMouseButtonDown(0)) {
        // A press only anchors the drag: a pointer that jumped since the last release moves
        // nothing.
        _preMousePosition = position;
        return glm::vec2(0.0f);
    }
    if (input.GetMouseButton(0)) {
        const glm::vec2 sample =
            DragSample(position - _preMousePosition, input.Dpi(), inputRadiusInch);
        _preMousePosition = position;
        return sample;
    }
    return glm::vec2(0.0f);
}

void RunnerFollowerInput::Update() {
    SampleThisFrame();
}

void RunnerFollowerInput::SampleThisFrame() {
    const int frame = engine::Time::Current().frameCount;
    if (frame == sampledFrame_) return;
    sampledFrame_ = frame;
    // The world's services outlive its scene, so the pointer stays good for this component's life.
    if (!input_) input_ = engine::World::Service<engine::Input>();
    const engine::Input* input = input_;
    lastSample_ = input ? SamplePointer(*input) : glm::vec2(0.0f);
    RunnerFollowerBase* follower = runnerFollower.Get();
    if (!follower) return;
    if (isActive_) {
        follower->SetCurrentMoveInput(glm::vec2(lastSample_.x, follower->IsActive() ? 1.0f : 0.0f));
    } else {
        follower->SetCurrentMoveInput(glm::vec2(0.0f));
    }
}

}  // namespace game
