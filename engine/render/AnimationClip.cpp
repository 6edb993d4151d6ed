/*
 * Stores keyed curves and timed events, and computes a curve's value at a time. AddCurve and
 * AddEvent check and sort their input, and the evaluation code relies on that order for its binary
 * search. Evaluate clamps to the end keys, finds the segment around the time and interpolates
 * there. Slopes and the segment hint only save work: without them the same value is computed from
 * the keys.
 */
#include "engine/render/AnimationClip.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Finite(const Vector3Key& k) {
    return std::isfinite(k.time) && std::isfinite(k.value.x) && std::isfinite(k.value.y) &&
           std::isfinite(k.value.z);
}

// Catmull-Rom slope at key i (one-sided at the ends), per component.
glm::vec3 Slope(const std::vector<Vector3Key>& keys, std::size_t i) {
    // For keys at times 0, 1, 3 with values 0, 2, 9 the slopes are 2, 3 and 3.5. A lone key, or
    // neighbours at the same time, gives dt 0 and a flat slope.
    const std::size_t n = keys.size();
    const Vector3Key& a = keys[i == 0 ? 0 : i - 1];
    const Vector3Key& b = keys[i + 1 < n ? i + 1 : n - 1];
    const float dt = b.time - a.time;
    return dt > 0.0f ? (b.value - a.value) / dt : glm::vec3(0.0f);
}

}  // namespace

glm::vec3 TransformCurve::Evaluate(float time) const {
    std::size_t segment = 0;
    // The empty span never matches the key count, so slopes are computed on demand, and hint 0
    // forces a search.
    return Evaluate(time, {}, segment);
}

std::vector<glm::vec3> TransformCurve::Slopes() const {
    std::vector<glm::vec3> slopes(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) slopes[i] = Slope(keys, i);
    return slopes;
}

glm::vec3 TransformCurve::Evaluate(float time, std::span<const glm::vec3> slopes,
                                   std::size_t& segment) const {
    if (keys.empty()) return glm::vec3(0.0f);
    // The last test is true only for NaN, which would otherwise pass every comparison as false and
    // send the search past the last key.
    if (time <= keys.front().time || keys.size() == 1 || time != time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key later than the time: the hint when it still brackets the time.
    std::size_t i1 = segment;
    // The time now lies strictly between the first and last key, so the search yields an index
    // from 1 to the last, and i1 - 1 is valid.
    if (i1 == 0 || i1 >= keys.size() || !(keys[i1 - 1].time <= time && time < keys[i1].time)) {
        const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                         [](float t, const Vector3Key& k) { return t < k.time; });
        i1 = static_cast<std::size_t>(it - keys.begin());
    }
    segment = i1;
    const std::size_t i0 = i1 - 1;
    const Vector3Key& a = keys[i0];
    const Vector3Key& b = keys[i1];
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (time - a.time) / dt;
    switch (interpolation) {
        case CurveInterpolation::Constant:
            return a.value;
        case CurveInterpolation::Linear:
            return a.value + (b.value - a.value) * s;
        case CurveInterpolation::Smooth: {
            const bool cached = slopes.size() == keys.size();
            const glm::vec3 m0 = cached ? slopes[i0] : Slope(keys, i0);
            const glm::vec3 m1 = cached ? slopes[i1] : Slope(keys, i1);
            const float s2 = s * s, s3 = s2 * s;
            const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2,
                        h11 = s3 - s2;
            // Slopes are per second while s runs from 0 to 1, hence the factor dt. With the keys
            // 0, 2, 9 at times 0, 1, 3, time 0.5 gives 0.25 + 1 - 0.375 = 0.875.
            return a.value * h00 + m0 * (h10 * dt) + b.value * h01 + m1 * (h11 * dt);
        }
    }
    return a.value;
}

AnimationClip::AnimationClip(std::string name, bool loop) : name_(std::move(name)), loop_(loop) {}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, bool loop) {
    return std::make_shared<AnimationClip>(std::move(name), loop);
}

float AnimationClip::length() const {
    // A negative length_ means none was set; the length is then worked out on each call, and is 0
    // for an empty clip.
    if (length_ >= 0.0f) return length_;
    float end = 0.0f;
    for (const auto& c : curves_)
        if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
    for (const auto& e : events_) end = std::max(end, e.time);
    return end;
}

void AnimationClip::SetLength(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        Log::Error("AnimationClip '{}': length {} must be positive; ignored", name_, seconds);
        return;
    }
    length_ = seconds;
}

bool AnimationClip::AddCurve(std::string path, AnimatedProperty property,
                             std::vector<Vector3Key> keys, CurveInterpolation interpolation) {
    if (keys.empty()) {
        Log::Error("AnimationClip '{}': curve on '{}' has no keys; refused", name_, path);
        return false;
    }
    for (const auto& k : keys) {
        if (Finite(k) && k.time >= 0.0f) continue;
        Log::Error("AnimationClip '{}': curve on '{}' has a negative or non-finite key; refused",
                   name_, path);
        return false;
    }
    // A stable sort keeps keys of equal time in the order given, so two of them make a jump: from
    // that time on, the later one counts.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Vector3Key& a, const Vector3Key& b) { return a.time < b.time; });
    TransformCurve curve{std::move(path), property, std::move(keys), interpolation};
    // Tells bindings that their stored slopes and constants are out of date; Sample then evaluates
    // the keys directly.
    ++curvesRevision_;
    for (auto& c : curves_) {
        if (c.path != curve.path || c.property != curve.property) continue;
        // Replacing in place keeps the curve's index, which existing bindings use to find its
        // channel.
        c = std::move(curve);
        return true;
    }
    curves_.push_back(std::move(curve));
    return true;
}

void AnimationClip::AddEvent(AnimationEvent event) {
    if (!std::isfinite(event.time)) {
        Log::Error("AnimationClip '{}': event '{}' has a non-finite time; refused", name_,
                   event.functionName);
        return;
    }
    event.time = std::max(0.0f, event.time);
    // Inserting after equal times keeps events of the same moment in the order they were added.
    auto it = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, std::move(event));
}

}  // namespace engine
