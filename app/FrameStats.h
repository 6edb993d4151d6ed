#pragma once
// Simulation step times of a run, summarised for the report.

#include <cstdint>
#include <vector>

namespace app {

/// Collects per-frame simulation times in milliseconds. Memory stays fixed however long the
/// run: times go into buckets 1% wide, so Median() and P99() come out at most 1% above the
/// exact nearest-rank value (exact while each bucket holds one distinct time).
class FrameStats {
public:
    /// Records one frame's simulation time, milliseconds (negative or NaN counts as 0).
    void Add(double ms);
    /// Median of the recorded times, milliseconds (0 with none).
    double Median() const { return Percentile(0.5); }
    /// 99th percentile (nearest rank), milliseconds.
    double P99() const { return Percentile(0.99); }
    /// Longest frame, milliseconds (exact).
    double Max() const { return count_ > 0 ? max_ : 0.0; }
    /// Number of frames recorded.
    int Count() const { return static_cast<int>(count_); }

private:
    double Percentile(double q) const;
    // Per bucket: how many times fell in it and the largest of them (what a percentile
    // landing there reports). Allocated once, on the first Add.
    std::vector<std::uint64_t> counts_;
    std::vector<double> largest_;
    std::uint64_t count_ = 0;
    double max_ = 0.0;
};

}  // namespace app
