#pragma once
// Frame timing values, read by game code through static accessors (Time::deltaTime() and the
// rest), so any component can ask without holding the world.

namespace engine {

/// Timing of the current frame. Scaled values stop while timeScale is 0.
struct Time {
    /// Seconds of scaled time since the last frame (fixedDeltaTime inside a fixed step).
    float deltaTime = 0.0f;
    /// Seconds of real time since the last frame, ignoring timeScale.
    float unscaledDeltaTime = 0.0f;
    /// Scaled seconds since start-up.
    double time = 0.0;
    /// Unscaled seconds since start-up.
    double unscaledTime = 0.0;
    /// Seconds of the injected clock since start-up (not stopped by timeScale).
    double realtimeSinceStartup = 0.0;
    /// Multiplier of scaled time; 0 freezes scaled time, tweens and delays.
    float timeScale = 1.0f;
    /// Frames completed so far.
    int frameCount = 0;
    /// Seconds of scaled time per fixed step.
    float fixedDeltaTime = 0.02f;
    /// Frames per second the app aims for (-1: as fast as possible / vsync).
    int targetFrameRate = -1;
    /// Longest frame delta accepted, seconds; longer gaps are clamped so simulation stays stable.
    float maximumDeltaTime = 1.0f / 3.0f;
    /// True while fixed steps run.
    bool inFixedTimeStep = false;

    /// The world's time; valid while a World exists.
    static Time& Current();
    /// Shortcut for Current().deltaTime.
    static float DeltaTime() { return Current().deltaTime; }
    /// Shortcut for Current().unscaledDeltaTime.
    static float UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
};

}  // namespace engine
