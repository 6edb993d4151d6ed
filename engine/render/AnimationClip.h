#pragma once
// Keyframed motion of an object hierarchy: position, rotation (Euler degrees, so swings may
// pass 360) and scale curves on child paths, plus events at clip times. Clips are shared
// assets, built in code by templates (a throw swing, a hit flinch, a death fall, an idle bob).

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// Which local property of a transform a curve drives.
enum class AnimatedProperty {
    LocalPosition,     ///< local units
    LocalEulerAngles,  ///< degrees (x pitch, y yaw, z roll), applied in the Transform's order
    LocalScale,
};

/// Interpolation between the keys of a curve.
enum class CurveInterpolation {
    Linear,
    Smooth,    ///< Catmull-Rom through the keys (flat-free, passes every key)
    Constant,  ///< holds each key until the next
};

/// One key of a vector curve.
struct Vector3Key {
    /// Seconds into the clip.
    float time = 0.0f;
    /// Value at that time (units of the property).
    glm::vec3 value{0.0f};
};

/// A curve driving one property of the transform at a path below the animated object.
struct TransformCurve {
    /// Child path from the animated object, names joined by '/' ("" = the object itself).
    std::string path;
    /// Property driven.
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    /// Keys sorted by time.
    std::vector<Vector3Key> keys;
    /// How values between keys are found.
    CurveInterpolation interpolation = CurveInterpolation::Smooth;

    /// Value at a time (clamped to the first and last key; a time that is not a number gives
    /// the first key).
    glm::vec3 Evaluate(float time) const;
    /// The same value, from slopes made by Slopes() for these keys (computed here when the
    /// count differs) and a segment hint: the index of the key after the time last asked for,
    /// tried first and updated (a clip played forward stays in one segment for many frames).
    glm::vec3 Evaluate(float time, std::span<const glm::vec3> slopes, std::size_t& segment) const;
    /// The slope of the smooth interpolation at every key (for the cached Evaluate).
    std::vector<glm::vec3> Slopes() const;
};

/// A call at a time of a clip (the year item's "PlayBreak"). The callback receives the animated
/// object; the animator also raises its OnAnimationEvent with the event.
struct AnimationEvent {
    /// Seconds into the clip.
    float time = 0.0f;
    /// Name of the event, for handlers that subscribe by name.
    std::string functionName;
    /// Free parameters for the handler.
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
    /// Called with the animated object when the event fires; may be empty.
    std::function<void(GameObject&)> callback;
};

/// A clip: curves and events over a length.
class AnimationClip {
public:
    /// An empty clip; its length follows its keys and events unless set.
    explicit AnimationClip(std::string name, bool loop = false);

    /// Makes a shared clip.
    static std::shared_ptr<AnimationClip> Create(std::string name, bool loop = false);

    /// Clip name.
    const std::string& name() const { return name_; }
    /// Seconds: the explicit length if set, else the time of the last key or event.
    float length() const;
    /// Fixes the length (positive, finite; logged otherwise).
    void SetLength(float seconds);
    /// Repeats when played past its end.
    bool isLooping() const { return loop_; }
    void SetLooping(bool loop) { loop_ = loop; }

    /// Adds a curve. Keys are sorted; a curve without keys or with non-finite keys is logged
    /// and refused. A second curve for the same path and property replaces the first.
    bool AddCurve(std::string path, AnimatedProperty property, std::vector<Vector3Key> keys,
                  CurveInterpolation interpolation = CurveInterpolation::Smooth);
    /// Adds an event (kept sorted by time). Times outside 0..length fire at the nearest end.
    void AddEvent(AnimationEvent event);

    /// The curves.
    const std::vector<TransformCurve>& curves() const { return curves_; }
    /// Changes each time a curve is added or replaced (bindings keep values derived from curves).
    std::uint32_t curvesRevision() const { return curvesRevision_; }
    /// The events, sorted by time.
    const std::vector<AnimationEvent>& events() const { return events_; }

private:
    std::string name_;
    std::vector<TransformCurve> curves_;
    std::vector<AnimationEvent> events_;
    float length_ = -1.0f;
    std::uint32_t curvesRevision_ = 0;
    bool loop_ = false;
};

/// Clips are shared between controllers and animated objects.
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace engine
