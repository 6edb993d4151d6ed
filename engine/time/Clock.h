#pragma once
// Sources of frame time: the real clock in the app, a fixed step in tests and headless runs.

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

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

/// Plays back the frame times of a recorded run, then goes on at a fixed step; deterministic.
/// Its Now() is the sum of the deltas handed out, as RecordingClock's is.
class PlaybackClock final : public Clock {
public:
    /// deltas in seconds, one per frame; afterStep for the frames beyond them (bad values fall
    /// back to 1/60).
    PlaybackClock(std::vector<double> deltas, double afterStep);
    double NextDelta() override;
    double Now() const override { return now_; }

private:
    std::vector<double> deltas_;
    std::size_t next_ = 0;
    double afterStep_;
    double now_ = 0.0;
};

/// Passes another clock's deltas on and keeps each one, so that a run on the real clock can
/// be replayed frame for frame. Its Now() is the sum of the deltas handed out (not the inner
/// clock's), so everything timed by the clock is replayable from the deltas alone.
class RecordingClock final : public Clock {
public:
    /// Takes the clock to record (a RealClock when null).
    explicit RecordingClock(std::unique_ptr<Clock> inner);
    double NextDelta() override;
    double Now() const override { return now_; }
    /// Seconds of every frame so far, in order.
    const std::vector<double>& Deltas() const { return deltas_; }

private:
    std::unique_ptr<Clock> inner_;
    std::vector<double> deltas_;
    double now_ = 0.0;
};

}  // namespace engine
