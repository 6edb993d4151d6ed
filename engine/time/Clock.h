#pragma once
// Sources of frame time: the real clock in the app, a fixed step in tests and headless runs.

#include <chrono>

namespace engine {

/// Tells how many seconds passed since the previous frame.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the previous call (the first call returns the first frame's delta).
    virtual double NextDelta() = 0;
    /// Seconds since the clock was made.
    virtual double Now() const = 0;
};

/// Wall-clock time from std::chrono::steady_clock.
class RealClock final : public Clock {
public:
    RealClock();
    double NextDelta() override;
    double Now() const override;

private:
    std::chrono::steady_clock::time_point start_, last_;
};

/// Advances by the same step every frame; deterministic.
class FixedStepClock final : public Clock {
public:
    /// step in seconds (non-finite or non-positive values fall back to 1/60).
    explicit FixedStepClock(double step = 1.0 / 60.0);
    double NextDelta() override;
    double Now() const override { return now_; }
    /// The step in seconds.
    double step() const { return step_; }

private:
    double step_;
    double now_ = 0.0;
};

}  // namespace engine
