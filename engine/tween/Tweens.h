#pragma once
// The game's front door to tweening: static calls on the current world's TweenManager.
// Without a manager in the current world every call logs and returns an inert handle / 0.

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenDef.h"
#include "engine/tween/TweenId.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Object;
class TweenManager;

/// Static facade over TweenManager::Current().
class Tweens {
public:
    /// The current world's manager, or nullptr (with an error line naming the caller).
    static TweenManager* Manager(const char* caller = "Tweens");

    /// Tweens any value through a getter and a setter. T is float, double (tweened as float),
    /// int, glm::vec2, glm::vec3, glm::vec4 (colours) or glm::quat; duration in seconds. The
    /// library cannot see what the two reach: link the tween (SetLink) to the object they touch,
    /// so that it dies with it.
    template <typename T, typename Getter, typename Setter>
    static Tween To(Getter&& getter, Setter&& setter, const T& endValue, float duration) {
        using V = std::conditional_t<std::is_same_v<T, double>, float, T>;
        static_assert(std::is_same_v<V, float> || std::is_same_v<V, int> ||
                          std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
                          std::is_same_v<V, glm::vec4> || std::is_same_v<V, glm::quat>,
                      "Tweens::To animates float, int, vec2, vec3, vec4 or quat");
        TweenDef def;
        def.kind = KindOf<V>();
        def.endValue = detail::ToTweenValue(static_cast<V>(endValue));
        def.duration = duration;
        def.what = "To";
        def.accessor = [get = std::forward<Getter>(getter), set = std::forward<Setter>(setter)](
                           bool write, glm::vec4& v) mutable {
            if (write) {
                set(FromTweenValue<V>(v));
            } else {
                v = detail::ToTweenValue(static_cast<V>(get()));
            }
        };
        return Create(std::move(def));
    }

    /// Makes a tween from a definition (see TweenDef).
    static Tween Create(TweenDef def);
    /// Makes an empty sequence.
    static engine::Sequence Sequence();
    /// Calls callback once after seconds; real seconds unless ignoreTimeScale is false.
    static Tween DelayedCall(float seconds, std::function<void()> callback,
                             bool ignoreTimeScale = true);

    /// Kills the tweens with this id; returns how many.
    static int Kill(const TweenId& id, bool complete = false);
    /// Kill by an int or string id.
    static int Kill(int id, bool complete = false) { return Kill(TweenId(id), complete); }
    /// Kill by an int or string id.
    static int Kill(const char* id, bool complete = false) { return Kill(TweenId(id), complete); }
    /// Kill by an int or string id.
    static int Kill(const std::string& id, bool complete = false) {
        return Kill(TweenId(id), complete);
    }
    /// Kills the tweens on this object (a GameObject also reaches its components' tweens) and
    /// the sequences holding one; returns how many.
    static int Kill(const Object* target, bool complete = false);
    /// Kills the tweens whose target is this pointer.
    static int KillTarget(const void* target, bool complete = false);
    /// Kills every tween.
    static int KillAll(bool complete = false);

    /// Completes the tweens with this id (OnComplete runs; withCallbacks also runs the callbacks
    /// passed on the way); returns how many.
    static int Complete(const TweenId& id, bool withCallbacks = false);
    /// Complete by an int or string id.
    static int Complete(int id, bool withCallbacks = false) {
        return Complete(TweenId(id), withCallbacks);
    }
    /// Complete by an int or string id.
    static int Complete(const char* id, bool withCallbacks = false) {
        return Complete(TweenId(id), withCallbacks);
    }
    /// Complete by an int or string id.
    static int Complete(const std::string& id, bool withCallbacks = false) {
        return Complete(TweenId(id), withCallbacks);
    }
    /// Completes the tweens on this object (matched as Kill does).
    static int Complete(const Object* target, bool withCallbacks = false);

    /// True when a live tween has this id (alsoPlaying: and is playing).
    static bool IsTweening(const TweenId& id, bool alsoPlaying = false);
    /// IsTweening by an int or string id.
    static bool IsTweening(int id, bool alsoPlaying = false) {
        return IsTweening(TweenId(id), alsoPlaying);
    }
    /// IsTweening by an int or string id.
    static bool IsTweening(const char* id, bool alsoPlaying = false) {
        return IsTweening(TweenId(id), alsoPlaying);
    }
    /// IsTweening by an int or string id.
    static bool IsTweening(const std::string& id, bool alsoPlaying = false) {
        return IsTweening(TweenId(id), alsoPlaying);
    }
    /// True when a live tween works on this object.
    static bool IsTweening(const Object* target, bool alsoPlaying = false);

    /// Pool size for live tweens and sequences (the game asks for 500 / 500).
    static void SetTweensCapacity(int tweens, int sequences);

private:
    template <typename V>
    static constexpr TweenValueKind KindOf() {
        if constexpr (std::is_same_v<V, float>)
            return TweenValueKind::Float;
        else if constexpr (std::is_same_v<V, int>)
            return TweenValueKind::Int;
        else if constexpr (std::is_same_v<V, glm::vec2>)
            return TweenValueKind::Vec2;
        else if constexpr (std::is_same_v<V, glm::vec3>)
            return TweenValueKind::Vec3;
        else if constexpr (std::is_same_v<V, glm::vec4>)
            return TweenValueKind::Vec4;
        else
            return TweenValueKind::Quat;
    }
    template <typename V>
    static V FromTweenValue(const glm::vec4& v) {
        if constexpr (std::is_same_v<V, float>)
            return v.x;
        else if constexpr (std::is_same_v<V, int>)
            return static_cast<int>(v.x);
        else if constexpr (std::is_same_v<V, glm::vec2>)
            return glm::vec2(v.x, v.y);
        else if constexpr (std::is_same_v<V, glm::vec3>)
            return glm::vec3(v.x, v.y, v.z);
        else if constexpr (std::is_same_v<V, glm::vec4>)
            return v;
        else
            return glm::quat(v.w, v.x, v.y, v.z);
    }
};

}  // namespace engine
