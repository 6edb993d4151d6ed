/*
 * Evaluates a single number over time from keys that carry their own tangents. SetKeys and AddKey
 * admit only finite times and values and keep the keys sorted, which the searches depend on.
 * Evaluate first maps the time into the key range with WrapTime, then finds the two keys around it
 * and passes them to Hermite. Outside the range, the side the time falls on picks the wrap mode.
 */
#include "engine/render/AnimationCurve.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Finite(const Keyframe& k) {
    // Tangents are not tested, because Hermite reads a non-finite one as a step.
    return std::isfinite(k.time) && std::isfinite(k.value);
}

float Hermite(const Keyframe& a, const Keyframe& b, float t) {
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are in value per second, so dt scales them to the segment. With flat tangents from
    // 0 to 10 over one second, time 0.25 gives 0.15625 * 10 = 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    SetKeys(std::vector<Keyframe>(keys));
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return {{t0, v, 0, 0}, {t1, v, 0, 0}};
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Tangents equal to the slope between the keys reduce the Hermite form to a straight line.
    // Equal times would divide by zero, so they get slope 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return {{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return {{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::erase_if(keys, [](const Keyframe& k) {
        if (Finite(k)) return false;
        Log::Error("AnimationCurve: dropped a key with a non-finite time or value");
        return true;
    });
    // Keys of equal time are kept here in the order given, whereas AddKey refuses them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!Finite(key)) {
        Log::Error("AnimationCurve::AddKey: time {} / value {} is not finite", key.time, key.value);
        return -1;
    }
    // Finds the first key not earlier than the new one, so a key at the same time can only be
    // right here. Indexes of later keys grow by one after the insert.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        Log::Error("AnimationCurve::AddKey: a key already sits at time {}", key.time);
        return -1;
    }
    const auto index = it - keys_.begin();  // before inserting: insert may reallocate
    keys_.insert(it, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) {
    // The key goes in with flat tangents first, because SlopeAt needs it in place to see its
    // neighbours. Between (0, 0) and (2, 4) the slope becomes 2, whatever the new value; the
    // neighbours keep their tangents.
    const int i = AddKey(Keyframe{time, value, 0.0f, 0.0f});
    if (i < 0) return i;
    // Smooth through the neighbours, so inserting a key into a smooth curve keeps it smooth.
    const float slope = SlopeAt(static_cast<std::size_t>(i));
    keys_[static_cast<std::size_t>(i)].inTangent = keys_[static_cast<std::size_t>(i)].outTangent =
        slope;
    return i;
}

float AnimationCurve::SlopeAt(std::size_t i) const {
    const std::size_t n = keys_.size();
    if (n < 2) return 0.0f;
    // Catmull-Rom slope inside, the slope toward the only neighbour at either end.
    const Keyframe& a = keys_[i == 0 ? 0 : i - 1];
    const Keyframe& b = keys_[i + 1 < n ? i + 1 : n - 1];
    return b.time > a.time ? (b.value - a.value) / (b.time - a.time) : 0.0f;
}

void AnimationCurve::SmoothTangents() {
    std::vector<float> slopes(keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i) slopes[i] = SlopeAt(i);
    // Overwrites both tangents of each key, so steps made with non-finite tangents are lost.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        keys_[i].inTangent = keys_[i].outTangent = slopes[i];
}

float AnimationCurve::duration() const {
    return keys_.size() < 2 ? 0.0f : keys_.back().time - keys_.front().time;
}

float AnimationCurve::WrapTime(float t) const {
    // Needs at least one key; Evaluate returns earlier for an empty curve.
    const float start = keys_.front().time, end = keys_.back().time, span = end - start;
    if (span <= 0.0f) return start;
    const CurveWrapMode mode = t < start ? preWrapMode
                               : t > end ? postWrapMode
                                         : CurveWrapMode::Clamp;
    switch (mode) {
        case CurveWrapMode::Clamp:
            return std::clamp(t, start, end);
        case CurveWrapMode::Loop: {
            float r = std::fmod(t - start, span);
            // fmod keeps the sign of its first argument, so times before the start need one span
            // added. With keys from 1 to 3, time 0 gives -1, then 1, and maps to 2.
            if (r < 0.0f) r += span;
            return start + r;
        }
        case CurveWrapMode::PingPong: {
            float r = std::fmod(t - start, 2.0f * span);
            if (r < 0.0f) r += 2.0f * span;
            // The second half of the double span runs backwards: with keys from 1 to 3, time 3.5
            // gives r 2.5, then 1.5, and maps to 2.5.
            return start + (r <= span ? r : 2.0f * span - r);
        }
    }
    return std::clamp(t, start, end);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
    const float t = WrapTime(time);
    // These two returns leave t strictly inside the range, so the search below finds a key that
    // has another before it.
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    return Hermite(a, b, t);
}

}  // namespace engine
