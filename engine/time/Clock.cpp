/*
 * Produces frame deltas from a monotonic clock, a constant step or a stored list, and can record
 * them. Except in the real clock, time moves only inside NextDelta(), so reading Now() twice
 * within a frame gives the same value. Deltas kept by the recorder and fed to playback add up to
 * the same times.
 */
#include "engine/time/Clock.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()), last_(start_) {}

double RealClock::NextDelta() {
    const auto now = std::chrono::steady_clock::now();
    const double d = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return d;
}

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

FixedStepClock::FixedStepClock(double step) : step_(step) {
    if (!std::isfinite(step_) || step_ <= 0.0) {
        Log::Warning("FixedStepClock: step {} is not a positive number; using 1/60 s", step);
        step_ = 1.0 / 60.0;
    }
}

double FixedStepClock::NextDelta() {
    now_ += step_;
    return step_;
}

PlaybackClock::PlaybackClock(std::vector<double> deltas, double afterStep)
    : deltas_(std::move(deltas)), afterStep_(afterStep) {
    if (!std::isfinite(afterStep_) || afterStep_ <= 0.0) afterStep_ = 1.0 / 60.0;
}

double PlaybackClock::NextDelta() {
    // The index stops at the list's size: with two deltas, the third and later calls return
    // afterStep_.
    const double d = next_ < deltas_.size() ? deltas_[next_++] : afterStep_;
    now_ += d;
    return d;
}

RecordingClock::RecordingClock(std::unique_ptr<Clock> inner) : inner_(std::move(inner)) {
    if (!inner_) inner_ = std::make_unique<RealClock>();
}

double RecordingClock::NextDelta() {
    const double d = inner_->NextDelta();
    deltas_.push_back(d);
    now_ += d;
    return d;
}

}  // namespace engine
