#pragma once
// A float curve over time made of keyframes with tangents (cubic Hermite between keys), as
// used for particle size over lifetime, bulge profiles and motion curves.

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

/// One key of a curve. Tangents are slopes (value per unit of time); an infinite tangent makes
/// the segment a step that holds the left key's value.
struct Keyframe {
    /// Position on the curve's time axis.
    float time = 0.0f;
    /// Value at that time.
    float value = 0.0f;
    /// Slope arriving at the key.
    float inTangent = 0.0f;
    /// Slope leaving the key.
    float outTangent = 0.0f;
};

/// What a curve returns outside its first and last key.
enum class CurveWrapMode {
    Clamp,     ///< the end key's value
    Loop,      ///< repeats the key range
    PingPong,  ///< repeats it forwards and backwards
};

/// Keyframed float curve, keys kept sorted by time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// A curve through the keys, tangents as given.
    AnimationCurve(std::initializer_list<Keyframe> keys);

    /// A flat curve.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    /// A straight line between two points.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// An S-curve between two points with flat ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);

    /// Value at a time. An empty curve gives 0, a one-key curve its value.
    float Evaluate(float time) const;

    /// Inserts a key, keeping the order; returns its index, or -1 when a key already sits at
    /// that time (logged) or the key is not finite.
    int AddKey(const Keyframe& key);
    /// Inserts a key with smooth tangents computed from its neighbours.
    int AddKey(float time, float value);
    /// Replaces every key (sorted here).
    void SetKeys(std::vector<Keyframe> keys);
    /// The keys, sorted by time.
    const std::vector<Keyframe>& keys() const { return keys_; }
    /// Number of keys.
    int length() const { return static_cast<int>(keys_.size()); }
    /// Sets every tangent from the neighbouring keys (Catmull-Rom slopes; at the ends the slope
    /// toward the one neighbour).
    void SmoothTangents();
    /// Time of the last key minus the first (0 with fewer than two keys).
    float duration() const;

    /// Behaviour before the first key.
    CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
    /// Behaviour after the last key.
    CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

private:
    float WrapTime(float time) const;
    float SlopeAt(std::size_t index) const;

    std::vector<Keyframe> keys_;
};

}  // namespace engine
