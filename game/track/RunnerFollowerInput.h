#pragma once
// Turns pointer drags into the follower's sideways input: each frame's drag in inches, divided
// by a radius in inches, so a drag moves the runner the same on every screen density.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace engine {
class Input;
}

namespace game {

class RunnerFollowerBase;

/// Drag input of a runner follower.
class RunnerFollowerInput : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    RunnerFollowerInput() { SetUpdateEventMask(engine::kUseUpdate); }
    /// The follower it drives.
    engine::Ref<RunnerFollowerBase> runnerFollower;
    /// Drag length, inches, that gives a full input of 1.
    float inputRadiusInch = 2.0f;
    /// When true the input becomes active at its first frame.
    bool autoActivate = false;

    /// True while the input drives the follower.
    bool IsActive() const { return isActive_; }
    /// Sets the active flag.
    void SetActiveState(bool isActive) { isActive_ = isActive; }
    /// The sample of the last frame.
    const glm::vec2& LastSample() const { return lastSample_; }

    /// The sample of one frame's drag: the direction of deltaPixels times its length in inches
    /// (pixels / dpi) over radiusInch, shortened to length 1. Zero for a drag of at most
    /// 0.00001 pixels. A non-positive radius counts as an infinitely short one (full input).
    static glm::vec2 DragSample(const glm::vec2& deltaPixels, float dpi, float radiusInch);

    /// Activates when autoActivate is set and makes itself the follower's input source.
    void Start() override;
    /// SampleThisFrame, for frames in which the follower did not ask first.
    void Update() override;
    /// Samples the pointer and hands the follower its input; once per frame, later calls in
    /// the same frame do nothing.
    void SampleThisFrame();

private:
    glm::vec2 SamplePointer(const engine::Input& input);

    const engine::Input* input_ = nullptr;
    glm::vec2 _preMousePosition{0.0f};
    glm::vec2 lastSample_{0.0f};
    bool isActive_ = false;
    int sampledFrame_ = -1;
};

}  // namespace game
