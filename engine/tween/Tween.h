#pragma once
// Handles of running tweens. A handle is generational: once its tween is killed (or finished
// and auto-killed), the handle is inert — every call on it does nothing and IsActive() is false —
// even after the tween's pooled slot carries a newer tween.

#include "engine/tween/Easing.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenTypes.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

class GameObject;
class Object;
class TweenManager;

namespace detail {

/// Names one tween: the manager it lives in, its slot and the slot's generation.
struct TweenKey {
    std::uint32_t manager = 0;     ///< serial of the owning TweenManager; 0 = none
    std::uint32_t index = 0;       ///< slot
    std::uint32_t generation = 0;  ///< generation of the slot when the tween was made
    bool operator==(const TweenKey&) const = default;
};

struct TweenRecord;

/// Callback slots of a tween (Delayed: a delayed call's own callback).
enum class TweenCallback : std::uint8_t {
    Start,
    Play,
    Pause,
    Update,
    StepComplete,
    Complete,
    Kill,
    Rewind,
    Delayed,
};

/// Packs a value into the vec4 that tweens carry.
inline glm::vec4 ToTweenValue(float v) {
    return {v, 0.0f, 0.0f, 0.0f};
}
/// Packs a value into the vec4 that tweens carry.
inline glm::vec4 ToTweenValue(double v) {
    return {static_cast<float>(v), 0.0f, 0.0f, 0.0f};
}
/// Packs a value into the vec4 that tweens carry.
inline glm::vec4 ToTweenValue(int v) {
    return {static_cast<float>(v), 0.0f, 0.0f, 0.0f};
}
/// Packs a value into the vec4 that tweens carry.
inline glm::vec4 ToTweenValue(const glm::vec2& v) {
    return {v.x, v.y, 0.0f, 0.0f};
}
/// Packs a value into the vec4 that tweens carry.
inline glm::vec4 ToTweenValue(const glm::vec3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
/// Packs a value into the vec4 that tweens carry.
inline glm::vec4 ToTweenValue(const glm::vec4& v) {
    return v;
}
/// Packs a value into the vec4 that tweens carry.
inline glm::vec4 ToTweenValue(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

/// Number of vec4 components a value type fills (quaternions and colours 4).
template <typename T>
constexpr int TweenValueSize() {
    if constexpr (std::is_same_v<T, glm::vec2>)
        return 2;
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return 3;
    else if constexpr (std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>)
        return 4;
    else
        return 1;
}

}  // namespace detail

/// What every tween and sequence handle can answer. Queries on an inert handle return false / 0.
class TweenHandle {
public:
    /// True when this handle was ever given a tween (it may have died since; see IsActive).
    bool IsValid() const { return key_.generation != 0; }
    /// True while the tween exists (not killed; a finished tween without auto-kill is active).
    bool IsActive() const;
    /// True while the tween is active, not paused and not complete.
    bool IsPlaying() const;
    /// True once the tween reached its end (and was not rewound or restarted since).
    bool IsComplete() const;
    /// True when this tween is nested in a sequence (its sequence controls its time).
    bool IsNested() const;
    /// Seconds played, without the delay; includeLoops false: within the current loop only.
    float Elapsed(bool includeLoops = true) const;
    /// Seconds of one loop, or of all loops with includeLoops (infinite for endless loops).
    /// For a speed-based tween the duration is known once it has started.
    float Duration(bool includeLoops = true) const;
    /// Elapsed divided by Duration, 0..1.
    float ElapsedPercentage(bool includeLoops = true) const;
    /// Loops completed so far.
    int CompletedLoops() const;
    /// Loops set (-1 = endless).
    int Loops() const;
    /// Seconds of start delay.
    float Delay() const;
    /// The tween's id (none when unset or inert).
    TweenId Id() const;

    /// Same tween (same slot and generation).
    bool operator==(const TweenHandle& other) const { return key_ == other.key_; }
    /// Different tweens.
    bool operator!=(const TweenHandle& other) const { return !(key_ == other.key_); }

protected:
    TweenHandle() = default;
    explicit TweenHandle(detail::TweenKey key) : key_(key) {}

    void DoSetEase(Ease ease, float overshootOrAmplitude, float period);
    void DoSetEase(EaseFunction curve);
    void DoSetDelay(float seconds);
    void DoSetLoops(int loops, const LoopType* type);
    void DoSetSpeedBased(bool speedBased);
    void DoSetUpdate(bool ignoreTimeScale);
    void DoSetId(const TweenId& id);
    void DoSetTarget(const void* target);
    void DoSetTarget(const Object* target);
    void DoSetLink(GameObject* object, LinkBehaviour behaviour);
    void DoSetAutoKill(bool autoKill);
    void DoSetRelative(bool relative);
    void DoFrom(bool isRelative);
    void DoFrom(const glm::vec4& value, int size, bool setImmediately, bool isRelative);
    void DoSetCallback(detail::TweenCallback slot, std::function<void()> callback);
    void DoPlay();
    void DoPause();
    void DoTogglePause();
    void DoRestart(bool includeDelay);
    void DoRewind(bool includeDelay);
    void DoComplete(bool withCallbacks);
    void DoGoto(float seconds, bool andPlay);
    void DoKill(bool complete);

    // The live record this handle names, and its manager; nullptr when inert.
    detail::TweenRecord* Find(TweenManager** manager = nullptr) const;

    detail::TweenKey key_;

private:
    friend class TweenManager;
};

/// Chainable settings and controls shared by Tween and Sequence; each returns the handle, so
/// calls chain: DOMove(t, p, 1).SetEase(Ease::OutBack).SetLink(go).OnComplete(done).
/// Timing settings (delay, loops, speed) apply to a tween before it is put in a sequence;
/// on a nested tween they are refused with a log line.
template <typename Derived>
class TweenOps : public TweenHandle {
public:
    /// Easing curve (the default is the manager's default ease, OutQuad; Linear for sequences).
    Derived& SetEase(Ease ease) {
        DoSetEase(ease, Easing::kDefault, Easing::kDefault);
        return Self();
    }
    /// Easing curve with Back overshoot or Elastic amplitude and period.
    Derived& SetEase(Ease ease, float overshootOrAmplitude, float period = Easing::kDefault) {
        DoSetEase(ease, overshootOrAmplitude, period);
        return Self();
    }
    /// Custom easing curve (an animation curve over 0..1).
    Derived& SetEase(EaseFunction curve) {
        DoSetEase(std::move(curve));
        return Self();
    }
    /// Seconds to wait before starting (in a sequence: an offset of its place in the sequence).
    Derived& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return Self();
    }
    /// Number of cycles (-1 = endless) keeping the loop type.
    Derived& SetLoops(int loops) {
        DoSetLoops(loops, nullptr);
        return Self();
    }
    /// Number of cycles (-1 = endless) and how each next cycle starts.
    Derived& SetLoops(int loops, LoopType type) {
        DoSetLoops(loops, &type);
        return Self();
    }
    /// Reads the duration as a speed (units per second; degrees per second for rotations).
    Derived& SetSpeedBased(bool speedBased = true) {
        DoSetSpeedBased(speedBased);
        return Self();
    }
    /// Runs on unscaled time (true) or scaled game time (false); a nested tween follows its
    /// sequence.
    Derived& SetUpdate(bool ignoreTimeScale) {
        DoSetUpdate(ignoreTimeScale);
        return Self();
    }
    /// Id for Kill / Complete / IsTweening by id.
    Derived& SetId(const TweenId& id) {
        DoSetId(id);
        return Self();
    }
    /// Target for Kill / Complete / IsTweening by target (replaces the shortcut's target).
    Derived& SetTarget(const Object* target) {
        DoSetTarget(target);
        return Self();
    }
    /// Target that is not a scene object.
    Derived& SetTarget(const void* target) {
        DoSetTarget(target);
        return Self();
    }
    /// Ties the tween's life to a GameObject: killed when it is destroyed, and more per behaviour.
    /// Links work on top-level tweens and sequences (a nested tween lives as its sequence does).
    Derived& SetLink(GameObject* object, LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy) {
        DoSetLink(object, behaviour);
        return Self();
    }
    /// Whether the tween is killed when it completes (default true).
    Derived& SetAutoKill(bool autoKill = true) {
        DoSetAutoKill(autoKill);
        return Self();
    }
    /// Treats the end value as an offset from the start value.
    Derived& SetRelative(bool relative = true) {
        DoSetRelative(relative);
        return Self();
    }
    /// Plays from the end value to the current value (set at once); before the tween starts.
    Derived& From(bool isRelative = false) {
        DoFrom(isRelative);
        return Self();
    }
    /// Plays from the given value to the end value; before the tween starts.
    template <typename T>
    Derived& From(const T& fromValue, bool setImmediately = true, bool isRelative = false) {
        DoFrom(detail::ToTweenValue(fromValue), detail::TweenValueSize<T>(), setImmediately,
               isRelative);
        return Self();
    }

    /// Called once, when the tween first starts playing (after its delay).
    Derived& OnStart(std::function<void()> f) {
        return Set(detail::TweenCallback::Start, std::move(f));
    }
    /// Called when the tween starts playing and whenever it resumes from a pause.
    Derived& OnPlay(std::function<void()> f) {
        return Set(detail::TweenCallback::Play, std::move(f));
    }
    /// Called when the tween is paused.
    Derived& OnPause(std::function<void()> f) {
        return Set(detail::TweenCallback::Pause, std::move(f));
    }
    /// Called every time the tween's value is updated.
    Derived& OnUpdate(std::function<void()> f) {
        return Set(detail::TweenCallback::Update, std::move(f));
    }
    /// Called at the end of every loop.
    Derived& OnStepComplete(std::function<void()> f) {
        return Set(detail::TweenCallback::StepComplete, std::move(f));
    }
    /// Called when the tween reaches its end (all loops).
    Derived& OnComplete(std::function<void()> f) {
        return Set(detail::TweenCallback::Complete, std::move(f));
    }
    /// Called when the tween is killed, however that happens.
    Derived& OnKill(std::function<void()> f) {
        return Set(detail::TweenCallback::Kill, std::move(f));
    }
    /// Called when the tween is rewound.
    Derived& OnRewind(std::function<void()> f) {
        return Set(detail::TweenCallback::Rewind, std::move(f));
    }

    /// Resumes a paused tween.
    Derived& Play() {
        DoPlay();
        return Self();
    }
    /// Pauses the tween where it is.
    Derived& Pause() {
        DoPause();
        return Self();
    }
    /// Pauses a playing tween, plays a paused one.
    Derived& TogglePause() {
        DoTogglePause();
        return Self();
    }
    /// Plays again from the start (values back at their start), with its delay unless told not to.
    Derived& Restart(bool includeDelay = true) {
        DoRestart(includeDelay);
        return Self();
    }
    /// Goes back to the start and pauses.
    Derived& Rewind(bool includeDelay = true) {
        DoRewind(includeDelay);
        return Self();
    }
    /// Jumps to the end. OnComplete runs; withCallbacks also runs the callbacks passed on the
    /// way (loop ends, a sequence's inner callbacks and nested tweens' callbacks). No effect on
    /// endless loops.
    Derived& Complete(bool withCallbacks = false) {
        DoComplete(withCallbacks);
        return Self();
    }
    /// Jumps to the given second (loops included) and plays or pauses there.
    Derived& Goto(float seconds, bool andPlay = false) {
        DoGoto(seconds, andPlay);
        return Self();
    }
    /// Kills the tween (after completing it if asked). OnKill runs; the handle becomes inert.
    Derived& Kill(bool complete = false) {
        DoKill(complete);
        return Self();
    }

protected:
    TweenOps() = default;
    explicit TweenOps(detail::TweenKey key) : TweenHandle(key) {}
    explicit TweenOps(const TweenHandle& other) : TweenHandle(other) {}

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    Derived& Set(detail::TweenCallback slot, std::function<void()> f) {
        DoSetCallback(slot, std::move(f));
        return Self();
    }
};

/// Handle of one tween, sequence or delayed call.
class Tween final : public TweenOps<Tween> {
public:
    /// An inert handle.
    Tween() = default;
    /// The same tween as another handle (a Sequence becomes a plain handle).
    Tween(const TweenHandle& other) : TweenOps<Tween>(other) {}

private:
    friend class TweenManager;
    explicit Tween(detail::TweenKey key) : TweenOps<Tween>(key) {}
};

}  // namespace engine
