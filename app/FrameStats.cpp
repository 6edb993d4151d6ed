#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace app {
namespace {

// Buckets grow by 1% from 0.1 microsecond to 100 s; anything shorter shares the first
// bucket, anything longer the last (Max() stays exact either way).
constexpr double kSmallestMs = 1e-4;
constexpr double kLargestMs = 1e5;
constexpr double kGrowth = 1.01;

std::size_t BucketCount() {
    static const std::size_t count =
        static_cast<std::size_t>(std::ceil(std::log(kLargestMs / kSmallestMs) / std::log(kGrowth))) + 1;
    return count;
}

std::size_t BucketOf(double ms) {
    if (!(ms > kSmallestMs)) return 0;
    static const double logGrowth = std::log(kGrowth);
    const double index = std::floor(std::log(ms / kSmallestMs) / logGrowth);
    const auto last = static_cast<double>(BucketCount() - 1);
    return static_cast<std::size_t>(std::min(index, last));
}

}  // namespace

void FrameStats::Add(double ms) {
    if (!(ms >= 0.0)) ms = 0.0;  // a clock never runs backwards; keep the count honest
    if (counts_.empty()) {
        counts_.assign(BucketCount(), 0);
        largest_.assign(BucketCount(), 0.0);
    }
    const std::size_t bucket = BucketOf(ms);
    ++counts_[bucket];
    largest_[bucket] = std::max(largest_[bucket], ms);
    max_ = count_ == 0 ? ms : std::max(max_, ms);
    ++count_;
}

double FrameStats::Percentile(double q) const {
    if (count_ == 0) return 0.0;
    const auto rank = std::clamp<std::uint64_t>(
        static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(count_))), 1, count_);
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        seen += counts_[i];
        if (seen >= rank) return largest_[i];
    }
    return max_;
}

}  // namespace app
