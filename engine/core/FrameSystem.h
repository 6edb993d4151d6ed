#pragma once
// A service that takes part in the frame: input sampling, physics, tweens, timers.

namespace engine {

/// Hooks of one frame a service can implement; all default to nothing. The frame runs
/// BeginFrame, component Starts, fixed steps (FixedUpdate then FixedStep), Update,
/// AfterUpdate, LateUpdate, then EndFrame.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    /// Step 1: sample input for this frame.
    virtual void BeginFrame() {}
    /// Step 3, after the components' FixedUpdate: seconds of one fixed step.
    virtual void FixedStep(float fixedDeltaSeconds) {}
    /// Step 5, after Update: scaled and unscaled seconds of this frame.
    virtual void AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds) {}
    /// Step 7, after pending destroys: the frame is over.
    virtual void EndFrame() {}
};

}  // namespace engine
