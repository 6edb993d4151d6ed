#pragma once
// What a new tween animates and how: the definition the shortcuts fill in. Defaults are the
// common case, so a shortcut sets only what it needs.

#include "engine/core/Object.h"
#include "engine/tween/TweenTypes.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>

namespace engine {

class GameObject;

/// The kind of value a tween drives. Values travel as glm::vec4 (x for float and int, xy for
/// vec2, xyz for vec3 and Euler angles, xyzw for colours and quaternions as x, y, z, w).
enum class TweenValueKind : std::uint8_t {
    None,
    Float,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    /// Written rounded to the nearest integer (halves to even).
    Int,
    /// Euler angles in degrees, reached as rotateMode says (Fast or FastBeyond360).
    Euler,
    /// A rotation read and written as a quaternion, turned by endValue Euler degrees about world
    /// (WorldAxisAdd) or local (LocalAxisAdd) axes.
    AxisAddRotation,
    /// A vec3 that swings around its start by `punch` and settles back.
    Punch,
    /// A vec3 that shakes randomly around its start by `strength`.
    Shake,
    /// A position that hops `numJumps` times with `jumpPower` height on its way to endValue.
    Jump,
    /// A position moving in a spiral about `axis`, added on top of other motion.
    Spiral,
};

/// Reads the animated value of `object` into `value`.
using TweenReadFn = void (*)(void* object, glm::vec4& value);
/// Writes `value` to `object`.
using TweenWriteFn = void (*)(void* object, const glm::vec4& value);

/// Everything a new tween needs. Either object + read + write (fast, no allocation; `guard`
/// names the scene object that must still be alive) or `accessor` is set.
struct TweenDef {
    /// What kind of value is animated.
    TweenValueKind kind = TweenValueKind::None;
    /// The object read and write receive.
    void* object = nullptr;
    /// Reads the current value from object.
    TweenReadFn read = nullptr;
    /// Writes a value to object.
    TweenWriteFn write = nullptr;
    /// When set, the value is never read or written once this object is destroyed, and a
    /// running tween on it is killed.
    Ref<Object> guard;
    /// Generic access, used when read/write are not set: accessor(false, v) reads into v,
    /// accessor(true, v) writes v.
    std::function<void(bool write, glm::vec4& value)> accessor;

    /// What Kill(target) / Complete(target) match (the Transform, Image, ... animated).
    const void* target = nullptr;
    /// The GameObject that owns the target, so that killing by the object reaches it too.
    const GameObject* targetOwner = nullptr;

    /// The value to reach (Jump: world or local end position; AxisAddRotation: degrees added).
    glm::vec4 endValue{0.0f};
    /// Seconds (or units per second once SetSpeedBased is called).
    float duration = 0.0f;
    /// Components the tween drives (bit 0 = x ... bit 3 = w); the others are read back and kept,
    /// so that per-axis tweens of one property can run together.
    std::uint8_t axisMask = 0xF;
    /// Rounds written values to whole numbers.
    bool snapping = false;
    /// How Euler angles are reached (Euler and AxisAddRotation).
    RotateMode rotateMode = RotateMode::Fast;

    /// Punch: the largest offset, reached first.
    glm::vec3 punch{0.0f};
    /// Punch and Shake: oscillations per second.
    int vibrato = 10;
    /// Punch: 0..1, how far the swing goes back past the start (1 = as far as forward).
    float elasticity = 1.0f;
    /// Shake: largest offset per axis.
    glm::vec3 strength{0.0f};
    /// Shake: strength is a direction-weighted vector (true) or one magnitude in x (false).
    bool vectorStrength = false;
    /// Shake: 0..180 degrees of randomness in the direction of each swing.
    float randomness = 90.0f;
    /// Shake: the swings shrink to nothing by the end.
    bool fadeOut = true;

    /// Jump: height of each hop, world units.
    float jumpPower = 0.0f;
    /// Jump: number of hops.
    int numJumps = 1;

    /// Spiral: the axis the spiral turns about (normalised; zero means +Z).
    glm::vec3 axis{0.0f, 0.0f, 1.0f};
    /// Spiral: how the radius changes.
    SpiralMode spiralMode = SpiralMode::Expand;
    /// Spiral: radius growth, world units per second.
    float speed = 1.0f;
    /// Spiral: turns per second.
    float frequency = 10.0f;
    /// Spiral: distance moved along the axis over the whole tween, world units.
    float depth = 0.0f;

    /// Name used in log lines ("DOMove").
    const char* what = "tween";
};

}  // namespace engine
