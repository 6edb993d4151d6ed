#pragma once
// Simulation step times of a run, summarised for the report.

#include <vector>

namespace app {

/// Collects per-frame simulation times in milliseconds.
class FrameStats {
public:
    /// Records one frame's simulation time, milliseconds.
    void Add(double ms) { samples_.push_back(ms); }
    /// Median of the recorded times (0 with none).
    double Median() const { return Percentile(0.5); }
    /// 99th percentile (nearest rank).
    double P99() const { return Percentile(0.99); }
    /// Longest frame.
    double Max() const;
    /// Number of frames recorded.
    int Count() const { return static_cast<int>(samples_.size()); }

private:
    double Percentile(double q) const;
    std::vector<double> samples_;
};

}  // namespace app
