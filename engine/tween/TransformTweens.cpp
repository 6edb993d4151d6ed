/*
 * Builds transform tweens by filling a TweenDef and handing it to Tweens::Create, which returns
 * the handle. Each public shortcut picks a property, as a pair of read and write functions, and
 * passes it with its arguments to a builder for its kind of motion; the spiral fills its
 * definition itself. Each path goes through Prepare first, so a null or destroyed transform gives
 * an empty Tween and nothing is created. Values travel as glm::vec4 whatever the property, so the
 * small converters at the top must agree on component order in both directions.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenDef.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// The cast is unchecked, so the pointer has to be a Transform. Prepare guarantees that by putting
// the same transform it checked into def.object next to these accessors.
Transform* T(void* o) {
    return static_cast<Transform*>(o);
}
// Vectors use x, y and z of the shared vec4; w is padding, and the write functions drop it again.
glm::vec4 V(const glm::vec3& v) {
    return {v, 0.0f};
}
// Stores the quaternion as x, y, z, w. AsQuat has to undo exactly this order.
glm::vec4 Q(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// The glm constructor takes w first, unlike the storage order. The identity is stored as (0, 0, 0,
// 1) and rebuilt here from the arguments 1, 0, 0, 0; passing x first would give a different
// rotation.
glm::quat AsQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

void ReadPosition(void* o, glm::vec4& v) {
    v = V(T(o)->position());
}
void WritePosition(void* o, const glm::vec4& v) {
    T(o)->SetPosition(glm::vec3(v));
}
void ReadLocalPosition(void* o, glm::vec4& v) {
    v = V(T(o)->localPosition());
}
void WriteLocalPosition(void* o, const glm::vec4& v) {
    T(o)->SetLocalPosition(glm::vec3(v));
}
void ReadLocalScale(void* o, glm::vec4& v) {
    v = V(T(o)->localScale());
}
void WriteLocalScale(void* o, const glm::vec4& v) {
    T(o)->SetLocalScale(glm::vec3(v));
}
// Rotation has two forms of access: the Euler pairs carry three angles, the Rotation pairs below
// carry a quaternion. A tween must stay with one form, since the same four floats mean different
// things in each.
void ReadEuler(void* o, glm::vec4& v) {
    v = V(T(o)->eulerAngles());
}
void WriteEuler(void* o, const glm::vec4& v) {
    T(o)->SetEulerAngles(glm::vec3(v));
}
void ReadLocalEuler(void* o, glm::vec4& v) {
    v = V(T(o)->localEulerAngles());
}
void WriteLocalEuler(void* o, const glm::vec4& v) {
    T(o)->SetLocalEulerAngles(glm::vec3(v));
}
void ReadRotation(void* o, glm::vec4& v) {
    v = Q(T(o)->rotation());
}
void WriteRotation(void* o, const glm::vec4& v) {
    T(o)->SetRotation(AsQuat(v));
}
void ReadLocalRotation(void* o, glm::vec4& v) {
    v = Q(T(o)->localRotation());
}
void WriteLocalRotation(void* o, const glm::vec4& v) {
    T(o)->SetLocalRotation(AsQuat(v));
}

// A reader and a writer that must address the same property in the same space. Pairing a local
// read with a world write would start a parented transform from the wrong place.
struct Access {
    TweenReadFn read;
    TweenWriteFn write;
};
constexpr Access kPosition{ReadPosition, WritePosition};
constexpr Access kLocalPosition{ReadLocalPosition, WriteLocalPosition};
constexpr Access kLocalScale{ReadLocalScale, WriteLocalScale};
constexpr Access kEuler{ReadEuler, WriteEuler};
constexpr Access kLocalEuler{ReadLocalEuler, WriteLocalEuler};
constexpr Access kRotation{ReadRotation, WriteRotation};
constexpr Access kLocalRotation{ReadLocalRotation, WriteLocalRotation};

// The common part of every transform shortcut; false (logged) when there is no live transform.
bool Prepare(Transform* t, const char* what, TweenValueKind kind, Access access, TweenDef& def) {
    // The null test comes first so that IsDestroyed is not called through a null pointer. On
    // failure def is left untouched, and the callers return an empty handle without using it.
    if (!t || t->IsDestroyed()) {
        Log::Error("{}: no transform (null or destroyed); nothing is tweened", what);
        return false;
    }
    def.kind = kind;
    def.object = t;
    def.read = access.read;
    def.write = access.write;
    // Held beside the raw pointer in def.object, which cannot tell by itself that the transform
    // has been destroyed.
    def.guard = Ref<Object>(t);
    def.target = t;
    // Records the owning object too, so that a kill by game object can find a tween whose target
    // is the transform.
    def.targetOwner = t->gameObject();
    // The shortcuts pass string literals, which live as long as the program. A caller with a
    // temporary string would have to check how long the name is kept.
    def.what = what;
    return true;
}

// Common builder for tweens that run to an end value. The default mask 0xF selects all four
// components, which quaternions need; Vec3 callers pass 0x7 or a single axis bit so that the w
// padding is not animated.
Tween Make(Transform* t, const char* what, TweenValueKind kind, Access access,
           const glm::vec4& endValue, float duration, std::uint8_t mask = 0xF,
           bool snapping = false) {
    TweenDef def;
    if (!Prepare(t, what, kind, access, def)) return Tween();
    def.endValue = endValue;
    def.duration = duration;
    def.axisMask = mask;
    def.snapping = snapping;
    // def is moved from here, so it must not be read after this call. The other builders end the
    // same way.
    return Tweens::Create(std::move(def));
}

// Leaves the other components at zero. That zero is not a destination: callers pair this with Bit
// for the same axis, so the mask excludes them. Axis(1, 5) is (0, 5, 0, 0) and goes with Bit(1),
// which is 2.
glm::vec4 Axis(int axis, float value) {
    glm::vec4 v(0.0f);
    v[axis] = value;
    return v;
}

// Bit i of the mask stands for component i: x is 1, y is 2, z is 4, and together they make the 0x7
// used for whole vectors.
std::uint8_t Bit(int axis) {
    return static_cast<std::uint8_t>(1u << axis);
}

// World or local access comes from `local`, not from the mode. DOLocalRotate with WorldAxisAdd
// therefore still reads and writes the local rotation, while the mode itself travels on in
// def.rotateMode.
Tween Rotate(Transform* t, const char* what, const glm::vec3& endValue, float duration,
             RotateMode mode, bool local) {
    const bool axisAdd = mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd;
    TweenDef def;
    // The AxisAdd modes turn from the current orientation, so they work on the quaternion. The
    // other modes keep Euler angles, because a quaternion cannot tell an end value of 720 degrees
    // from 0, and FastBeyond360 depends on that difference.
    const Access access =
        axisAdd ? (local ? kLocalRotation : kRotation) : (local ? kLocalEuler : kEuler);
    if (!Prepare(t, what, axisAdd ? TweenValueKind::AxisAddRotation : TweenValueKind::Euler, access,
                 def))
        return Tween();
    def.endValue = V(endValue);
    def.duration = duration;
    def.rotateMode = mode;
    return Tweens::Create(std::move(def));
}

Tween Jump(Transform* t, const char* what, Access access, const glm::vec3& endValue,
           float jumpPower, int numJumps, float duration, bool snapping) {
    TweenDef def;
    if (!Prepare(t, what, TweenValueKind::Jump, access, def)) return Tween();
    // At least one hop is needed, so 0 or a negative count becomes 1 with a warning. This comes
    // after Prepare, so a dead transform logs only its error.
    if (numJumps < 1) {
        Log::Warning("{}: {} jumps asked; making one", what, numJumps);
        numJumps = 1;
    }
    def.endValue = V(endValue);
    def.jumpPower = jumpPower;
    def.numJumps = numJumps;
    def.duration = duration;
    def.snapping = snapping;
    return Tweens::Create(std::move(def));
}

// Sets no end value: the motion is described by the punch vector alone and returns to where it
// started.
Tween Punch(Transform* t, const char* what, Access access, const glm::vec3& punch, float duration,
            int vibrato, float elasticity, bool snapping) {
    TweenDef def;
    if (!Prepare(t, what, TweenValueKind::Punch, access, def)) return Tween();
    def.punch = punch;
    def.duration = duration;
    def.vibrato = vibrato;
    def.elasticity = elasticity;
    def.snapping = snapping;
    return Tweens::Create(std::move(def));
}

// Both strength forms arrive as a vec3, so vectorBased is needed to tell a single strength copied
// to three axes from one chosen per axis.
Tween Shake(Transform* t, const char* what, Access access, float duration,
            const glm::vec3& strength, bool vectorBased, int vibrato, float randomness,
            bool snapping, bool fadeOut) {
    TweenDef def;
    if (!Prepare(t, what, TweenValueKind::Shake, access, def)) return Tween();
    def.duration = duration;
    def.strength = strength;
    def.vectorStrength = vectorBased;
    def.vibrato = vibrato;
    def.randomness = randomness;
    def.snapping = snapping;
    def.fadeOut = fadeOut;
    return Tweens::Create(std::move(def));
}

}  // namespace

Tween DOMove(Transform* t, const glm::vec3& endValue, float duration, bool snapping) {
    return Make(t, "DOMove", TweenValueKind::Vec3, kPosition, V(endValue), duration, 0x7, snapping);
}
// The mask limits the tween to x, so DOMoveX and DOMoveY can run on one transform together. The Y
// and Z versions, and the local and scale ones, differ only in index and access pair; the index in
// Axis and in Bit must match.
Tween DOMoveX(Transform* t, float endValue, float duration, bool snapping) {
    return Make(t, "DOMoveX", TweenValueKind::Vec3, kPosition, Axis(0, endValue), duration, Bit(0),
                snapping);
}
Tween DOMoveY(Transform* t, float endValue, float duration, bool snapping) {
    return Make(t, "DOMoveY", TweenValueKind::Vec3, kPosition, Axis(1, endValue), duration, Bit(1),
                snapping);
}
Tween DOMoveZ(Transform* t, float endValue, float duration, bool snapping) {
    return Make(t, "DOMoveZ", TweenValueKind::Vec3, kPosition, Axis(2, endValue), duration, Bit(2),
                snapping);
}
Tween DOLocalMove(Transform* t, const glm::vec3& endValue, float duration, bool snapping) {
    return Make(t, "DOLocalMove", TweenValueKind::Vec3, kLocalPosition, V(endValue), duration, 0x7,
                snapping);
}
Tween DOLocalMoveX(Transform* t, float endValue, float duration, bool snapping) {
    return Make(t, "DOLocalMoveX", TweenValueKind::Vec3, kLocalPosition, Axis(0, endValue),
                duration, Bit(0), snapping);
}
Tween DOLocalMoveY(Transform* t, float endValue, float duration, bool snapping) {
    return Make(t, "DOLocalMoveY", TweenValueKind::Vec3, kLocalPosition, Axis(1, endValue),
                duration, Bit(1), snapping);
}
Tween DOLocalMoveZ(Transform* t, float endValue, float duration, bool snapping) {
    return Make(t, "DOLocalMoveZ", TweenValueKind::Vec3, kLocalPosition, Axis(2, endValue),
                duration, Bit(2), snapping);
}

Tween DORotate(Transform* t, const glm::vec3& endValue, float duration, RotateMode mode) {
    return Rotate(t, "DORotate", endValue, duration, mode, false);
}
Tween DOLocalRotate(Transform* t, const glm::vec3& endValue, float duration, RotateMode mode) {
    return Rotate(t, "DOLocalRotate", endValue, duration, mode, true);
}
// Leaves out the mask to get the default 0xF. The 0x7 of the vector tweens would leave out w and
// break the quaternion.
Tween DORotateQuaternion(Transform* t, const glm::quat& endValue, float duration) {
    return Make(t, "DORotateQuaternion", TweenValueKind::Quat, kRotation, Q(endValue), duration);
}
Tween DOLocalRotateQuaternion(Transform* t, const glm::quat& endValue, float duration) {
    return Make(t, "DOLocalRotateQuaternion", TweenValueKind::Quat, kLocalRotation, Q(endValue),
                duration);
}

Tween DOScale(Transform* t, const glm::vec3& endValue, float duration) {
    return Make(t, "DOScale", TweenValueKind::Vec3, kLocalScale, V(endValue), duration, 0x7);
}
// Copies the number to all three axes, so 2 scales to (2, 2, 2).
Tween DOScale(Transform* t, float endValue, float duration) {
    return Make(t, "DOScale", TweenValueKind::Vec3, kLocalScale, V(glm::vec3(endValue)), duration,
                0x7);
}
Tween DOScaleX(Transform* t, float endValue, float duration) {
    return Make(t, "DOScaleX", TweenValueKind::Vec3, kLocalScale, Axis(0, endValue), duration,
                Bit(0));
}
Tween DOScaleY(Transform* t, float endValue, float duration) {
    return Make(t, "DOScaleY", TweenValueKind::Vec3, kLocalScale, Axis(1, endValue), duration,
                Bit(1));
}
Tween DOScaleZ(Transform* t, float endValue, float duration) {
    return Make(t, "DOScaleZ", TweenValueKind::Vec3, kLocalScale, Axis(2, endValue), duration,
                Bit(2));
}

Tween DOJump(Transform* t, const glm::vec3& endValue, float jumpPower, int numJumps, float duration,
             bool snapping) {
    return Jump(t, "DOJump", kPosition, endValue, jumpPower, numJumps, duration, snapping);
}
Tween DOLocalJump(Transform* t, const glm::vec3& endValue, float jumpPower, int numJumps,
                  float duration, bool snapping) {
    return Jump(t, "DOLocalJump", kLocalPosition, endValue, jumpPower, numJumps, duration,
                snapping);
}

// Punches go through the local accessors, so the offset is in the parent's space and a moving
// parent still carries the object along.
Tween DOPunchPosition(Transform* t, const glm::vec3& punch, float duration, int vibrato,
                      float elasticity, bool snapping) {
    return Punch(t, "DOPunchPosition", kLocalPosition, punch, duration, vibrato, elasticity,
                 snapping);
}
Tween DOPunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato,
                   float elasticity) {
    // Snapping is offered for positions only; scale and rotation pass a fixed false.
    return Punch(t, "DOPunchScale", kLocalScale, punch, duration, vibrato, elasticity, false);
}
Tween DOPunchRotation(Transform* t, const glm::vec3& punch, float duration, int vibrato,
                      float elasticity) {
    return Punch(t, "DOPunchRotation", kLocalEuler, punch, duration, vibrato, elasticity, false);
}

// A strength of 1 becomes (1, 1, 1) with vectorBased false. The vec3 overload given (1, 1, 1)
// passes true, so the two definitions are not identical.
Tween DOShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    return Shake(t, "DOShakePosition", kLocalPosition, duration, glm::vec3(strength), false,
                 vibrato, randomness, snapping, fadeOut);
}
Tween DOShakePosition(Transform* t, float duration, const glm::vec3& strength, int vibrato,
                      float randomness, bool snapping, bool fadeOut) {
    return Shake(t, "DOShakePosition", kLocalPosition, duration, strength, true, vibrato,
                 randomness, snapping, fadeOut);
}
Tween DOShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                   bool fadeOut) {
    return Shake(t, "DOShakeScale", kLocalScale, duration, glm::vec3(strength), false, vibrato,
                 randomness, false, fadeOut);
}
Tween DOShakeScale(Transform* t, float duration, const glm::vec3& strength, int vibrato,
                   float randomness, bool fadeOut) {
    return Shake(t, "DOShakeScale", kLocalScale, duration, strength, true, vibrato, randomness,
                 false, fadeOut);
}
Tween DOShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
    return Shake(t, "DOShakeRotation", kLocalEuler, duration, glm::vec3(strength), false, vibrato,
                 randomness, false, fadeOut);
}
Tween DOShakeRotation(Transform* t, float duration, const glm::vec3& strength, int vibrato,
                      float randomness, bool fadeOut) {
    return Shake(t, "DOShakeRotation", kLocalEuler, duration, strength, true, vibrato, randomness,
                 false, fadeOut);
}

// Has no end value either; axis, speed, frequency and depth describe the whole path. It repeats
// the Prepare, fill and Create order of the builders above, and Prepare must stay first so that
// nothing is created for a dead transform.
Tween DOSpiral(Transform* t, float duration, const glm::vec3& axis, SpiralMode mode, float speed,
               float frequency, float depth, bool snapping) {
    TweenDef def;
    if (!Prepare(t, "DOSpiral", TweenValueKind::Spiral, kLocalPosition, def)) return Tween();
    def.duration = duration;
    def.axis = axis;
    def.spiralMode = mode;
    def.speed = speed;
    def.frequency = frequency;
    def.depth = depth;
    def.snapping = snapping;
    return Tweens::Create(std::move(def));
}

}  // namespace engine
