/*
 * Turns the progress of a tween into a value on its target. Capture has to run first: it settles
 * the start, end, change and duration in the record, and Apply relies on them at each later step
 * to ease the progress, combine it by value kind and hand the result to Write. Punches and shakes
 * also need BuildPunch or BuildShake beforehand, since WaypointOffset walks the path these store.
 * The working state lives in the TweenRecord, none of it here. A record made inert still reports
 * true, so bad input is not mistaken for a lost target.
 */
#include "engine/tween/TweenValues.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

// Checks only the first size components, because the rest carry no data for the kind; a size of 0
// passes.
bool Finite(const glm::vec4& v, int size) {
    for (int i = 0; i < size; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Brings an angle into the range above -180 up to and including 180. fmod keeps the sign and
// leaves less than one turn, so a single correction is enough: 270 becomes -90, and -180 becomes
// 180.
float WrapAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// The glm constructor takes w first, while the record's vec4 keeps it last. AsVec4 is the inverse,
// and both must keep the same order.
glm::quat AsQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 AsVec4(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// The vector shortened to at most maxLength.
glm::vec3 ClampLength(const glm::vec3& v, float maxLength) {
    const float len = glm::length(v);
    // The zero-length test keeps the division below from producing NaN.
    if (len <= maxLength || len <= 0.0f) return v;
    return v * (maxLength / len);
}

glm::vec3 FromAngle(float degrees, float magnitude) {
    const float r = degrees * kDegToRad;
    return {magnitude * std::cos(r), magnitude * std::sin(r), 0.0f};
}

glm::vec4 Snap(glm::vec4 v, int size) {
    for (int i = 0; i < size; ++i) v[i] = std::nearbyint(v[i]);
    return v;
}

// Leg durations that grow toward the end when fading (long slow swings last), summing to the
// whole duration.
void SegmentSeconds(std::vector<float>& out, int count, float duration, bool growing) {
    // The raw legs are then scaled so that they add up to the duration. With 4 growing legs over 1
    // second they start as 0.25, 0.5, 0.75 and 1, which sum to 2.5; the scale of 0.4 makes them
    // 0.1, 0.2, 0.3 and 0.4.
    out.resize(static_cast<std::size_t>(count));
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float d = growing ? duration * static_cast<float>(i + 1) / static_cast<float>(count)
                                : duration / static_cast<float>(count);
        out[static_cast<std::size_t>(i)] = d;
        sum += d;
    }
    const float scale = sum > 0.0f ? duration / sum : 0.0f;
    for (float& d : out) d *= scale;
}

float OutQuad(float t) {
    return -t * (t - 2.0f);
}

}  // namespace

int TweenValues::Size(TweenValueKind kind) {
    switch (kind) {
        case TweenValueKind::Float:
        case TweenValueKind::Int:
            return 1;
        case TweenValueKind::Vec2:
            return 2;
        case TweenValueKind::Vec4:
        case TweenValueKind::Quat:
        case TweenValueKind::AxisAddRotation:
            return 4;
        case TweenValueKind::None:
            return 0;
        // The remaining kinds, among them Euler, Jump, Spiral, Punch and Shake, work on three
        // components.
        default:
            return 3;
    }
}

glm::quat TweenValues::FromEuler(const glm::vec3& deg) {
    const glm::vec3 r = deg * kDegToRad;
    // Quaternion products act from right to left, so roll is applied first and yaw last. Another
    // order would give a different orientation for the same angles.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

std::string TweenValues::Describe(const TweenRecord& r) {
    if (r.targetOwner && !r.targetOwner->IsDestroyed())
        return fmt::format("{} on '{}'", r.what, r.targetOwner->name());
    return r.what;
}

bool TweenValues::TargetAlive(const TweenRecord& r) {
    // An unguarded record counts as alive, so whoever sets up such a tween must keep its target
    // valid.
    if (!r.guarded) return true;
    // A discarded target is out of play already, though it is freed only at the end of the frame.
    const Object* target = r.guard.Get();
    if (!target) return false;
    // The target's object lives as long as the target does; reading its flag saves a cast per
    // write on the hot path.
    if (r.targetOwner) return !r.targetOwner->isDiscarded();
    return !IsDiscarded(target);
}

bool TweenValues::Read(TweenRecord& r, glm::vec4& out) {
    if (!TargetAlive(r)) return false;
    // Cleared first so that components the reader does not set come out as zero. A plain read
    // function takes precedence over the accessor.
    out = glm::vec4(0.0f);
    if (r.read) {
        r.read(r.object, out);
        return true;
    }
    if (r.accessor) {
        r.accessor(false, out);
        return true;
    }
    return false;
}

// The caller (Apply) checked that the target is alive.
bool TweenValues::Write(TweenRecord& r, const glm::vec4& v) {
    // True here means the target is still there, not that something was written.
    if (r.inert) return true;
    if (!Finite(v, Size(r.value))) {
        // A curve or callback produced garbage: stop touching the target rather than pass it on.
        Log::Error("Tween {}: computed a non-finite value; it stops changing its target",
                   Describe(r));
        r.inert = true;
        return true;
    }
    if (r.write) {
        r.write(r.object, v);
    } else if (r.accessor) {
        // The accessor serves both directions through one mutable reference, so it gets a copy and
        // the caller's value stays untouched.
        glm::vec4 copy = v;
        r.accessor(true, copy);
    }
    return true;
}

float TweenValues::EaseAt(const TweenRecord& r, float t) {
    if (r.hasCustomEase) {
        // The input is clamped but the result is not, so a custom curve may overshoot 0..1. A
        // non-finite result falls back to linear progress, which keeps the tween moving.
        const float e = r.customEase(std::clamp(t, 0.0f, 1.0f));
        return std::isfinite(e) ? e : t;
    }
    if (r.ease == Ease::Linear) return Easing::Linear(t);
    return Easing::Evaluate(r.ease, t, r.overshoot, r.period);
}

bool TweenValues::Capture(TweenRecord& r) {
    if (r.value == TweenValueKind::None) return true;  // delayed calls and intervals
    const int size = Size(r.value);
    // A start set by hand is kept; otherwise the value the target has at this moment becomes the
    // start.
    if (!r.startFixed) {
        glm::vec4 current;
        if (!Read(r, current)) {
            // Read fails for two reasons, and only a lost target is reported as false. A missing
            // reader makes the record inert instead, so it still runs its time.
            if (!TargetAlive(r)) return false;
            Log::Error("Tween {}: has no way to read or write its value; it will do nothing",
                       Describe(r));
            r.inert = true;
            return true;
        }
        r.start = current;
    }
    if (!Finite(r.start, size)) {
        Log::Error("Tween {}: the start value is not finite; the tween will not move its target",
                   Describe(r));
        r.inert = true;
    }

    switch (r.value) {
        case TweenValueKind::Quat: {
            const glm::quat s = AsQuat(r.start);
            // Multiplying on the right applies the offset about the object's own axes. No change
            // is stored for this kind, because Apply interpolates between start and end directly.
            if (r.relative) r.end = AsVec4(s * AsQuat(r.end));
            break;
        }
        case TweenValueKind::AxisAddRotation:
            // The end holds Euler degrees to add, not a quaternion, so it is the change whether or
            // not the tween is relative.
            r.change = r.end;
            break;
        case TweenValueKind::Punch:
        case TweenValueKind::Shake:
            break;
        case TweenValueKind::Spiral:
            // With a zero offset stored against the start value, the first Apply has nothing to
            // take off.
            r.lastWritten = r.start;
            r.lastOffset = glm::vec4(0.0f);
            break;
        default:
            if (r.relative) {
                for (int i = 0; i < size; ++i)
                    if (r.axisMask & (1u << i)) r.end[i] += r.start[i];
            }
            r.change = r.end - r.start;
            // Axes that are masked off or unused must not add to the distance of a speed-based
            // tween below.
            for (int i = 0; i < 4; ++i)
                if (i >= size || !(r.axisMask & (1u << i))) r.change[i] = 0.0f;
            // Going from 350 to 10 gives a change of -340, which wraps to 20, the short way.
            // Relative turns are left alone, so an offset of 270 still turns by 270.
            if (r.value == TweenValueKind::Euler && r.rotateMode == RotateMode::Fast && !r.relative)
                for (int i = 0; i < 3; ++i) r.change[i] = WrapAngle(r.change[i]);
            break;
    }
    // From here on the end is absolute; leaving the flag set would add the start again on another
    // capture.
    r.relative = false;  // resolved

    if (r.speedBased) {
        // Until this point the duration field holds units per second. It is replaced by distance
        // over speed, so 10 units at speed 5 become 2 seconds.
        const float speed = r.duration;
        float distance = 0.0f;
        switch (r.value) {
            case TweenValueKind::Quat: {
                // A quaternion and its negative are the same rotation, hence the absolute value.
                // Rounding can push the dot product just above 1, where acos would return NaN. The
                // distance comes out in degrees.
                const float dot = std::abs(glm::dot(AsQuat(r.start), AsQuat(r.end)));
                distance = 2.0f * std::acos(std::min(1.0f, dot)) / kDegToRad;
                break;
            }
            case TweenValueKind::Punch:
            case TweenValueKind::Shake:
            case TweenValueKind::Spiral:
                Log::Warning("Tween {}: cannot be speed-based; its duration is read as seconds",
                             Describe(r));
                distance = speed;
                break;
            default:
                // Converting to vec3 drops w, so it is added separately: a change of (3, 4, 0, 2)
                // counts as 5 + 2 = 7.
                distance = glm::length(glm::vec3(r.change)) + std::abs(r.change.w);
                break;
        }
        // Written as a negated comparison so that NaN is caught too.
        if (!(speed > 0.0f) || !std::isfinite(speed)) {
            Log::Error("Tween {}: speed {} is not a positive number; it completes at once",
                       Describe(r), speed);
            r.duration = 0.0f;
        } else {
            r.duration = distance / speed;
        }
        r.speedBased = false;
    }
    return true;
}

// Finds the leg that t falls in and eases within that leg, not over the whole path. With legs of
// 0.1, 0.2, 0.3 and 0.4 and t = 0.2, the first leg uses up 0.1 and the remaining 0.1 is halfway
// through the second. Waypoints and segmentSeconds must have matching lengths, as both builders
// ensure.
glm::vec4 TweenValues::WaypointOffset(const TweenRecord& r, float t) {
    if (r.waypoints.empty() || t >= 1.0f) return glm::vec4(0.0f);  // every path ends at rest
    float total = 0.0f;
    for (float s : r.segmentSeconds) total += s;
    if (!(total > 0.0f)) return glm::vec4(0.0f);
    float elapsed = std::clamp(t, 0.0f, 1.0f) * total;
    glm::vec3 from(0.0f);
    const std::size_t n = r.waypoints.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float leg = r.segmentSeconds[i];
        // The last leg takes whatever is left, since rounding in the subtractions may leave
        // slightly more than its length.
        if (elapsed <= leg || i + 1 == n) {
            const float u = leg > 0.0f ? std::clamp(elapsed / leg, 0.0f, 1.0f) : 1.0f;
            const glm::vec3 v = from + (r.waypoints[i] - from) * EaseAt(r, u);
            return glm::vec4(v, 0.0f);
        }
        elapsed -= leg;
        from = r.waypoints[i];
    }
    return glm::vec4(0.0f);
}

bool TweenValues::Apply(TweenRecord& r, int loop, float t) {
    if (r.inert || r.value == TweenValueKind::None) return true;
    if (!TargetAlive(r)) return false;
    const int size = Size(r.value);
    // Number of whole changes already travelled. It stays 0 for the other loop types, and Quat,
    // Punch, Shake and Spiral do not use it.
    const float inc = r.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    glm::vec4 v(0.0f);

    switch (r.value) {
        case TweenValueKind::Quat: {
            const float e = EaseAt(r, t);
            v = AsVec4(glm::slerp(AsQuat(r.start), AsQuat(r.end), e));
            break;
        }
        case TweenValueKind::AxisAddRotation: {
            // The angles are scaled before they become a quaternion, so turns beyond 360 degrees
            // play out instead of collapsing to the shortest arc.
            const glm::quat turn = FromEuler(glm::vec3(r.change) * (EaseAt(r, t) + inc));
            const glm::quat s = AsQuat(r.start);
            // With the turn on the left it acts after the start rotation, about world axes; on the
            // right it acts about the object's own axes.
            v = AsVec4(r.rotateMode == RotateMode::WorldAxisAdd ? turn * s : s * turn);
            break;
        }
        case TweenValueKind::Punch:
        case TweenValueKind::Shake:
            v = r.start + WaypointOffset(r, t);
            break;
        case TweenValueKind::Jump: {
            const float e = EaseAt(r, t);
            const glm::vec4 base = r.start + r.change * inc;
            v = base + r.change * e;
            const float clamped = std::clamp(e, 0.0f, 1.0f);
            // Each hop is a rising and a falling half. With 2 hops there are 4 halves, so an eased
            // progress of 0.625 gives s = 2.5, k = 2 and u = 0.5: the second hop is rising and
            // OutQuad puts it at 0.75 of the power.
            const int halves = std::max(1, r.n0) * 2;
            const float s = clamped * static_cast<float>(halves);
            // At full progress s equals halves; the cap keeps k on the last falling half, where u
            // = 1 gives a height of zero and the jump lands exactly.
            const int k = std::min(static_cast<int>(s), halves - 1);
            const float u = s - static_cast<float>(k);
            const float hop = (k % 2 == 0) ? OutQuad(u) : OutQuad(1.0f - u);
            // Replaces the y computed above: the climb to the end height has its own curve, and
            // the hop goes on top.
            v.y = base.y + r.change.y * OutQuad(clamped) + r.p0 * hop;
            break;
        }
        case TweenValueKind::Spiral: {
            const float e = EaseAt(r, t);
            const float seconds = e * r.duration;
            // Contracting spirals measure from the nearer end. Over 4 seconds, an eased progress
            // of 0.75 gives 3 seconds elapsed but a unit of 1, and the radius peaks at 2 seconds.
            // An overshooting ease can make this negative, so the radius is floored at zero.
            const float unit = r.spiralMode == SpiralMode::Expand
                                   ? seconds
                                   : std::min(seconds, r.duration - seconds);
            const float radius = r.p0 * std::max(0.0f, unit);
            const float angle = 2.0f * kPi * r.p1 * seconds;
            const glm::vec3 a = r.axis;
            // The reference must not be nearly parallel to the axis, or the cross product would
            // vanish and normalizing it would give NaN.
            const glm::vec3 ref = std::abs(a.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
            const glm::vec3 b1 = glm::normalize(glm::cross(a, ref));
            const glm::vec3 b2 = glm::cross(a, b1);
            const glm::vec4 offset(
                b1 * (std::cos(angle) * radius) + b2 * (std::sin(angle) * radius) + a * (r.p2 * e),
                0.0f);
            // Layered on whatever else moves the object this frame: when the value is still what
            // the spiral wrote, its last offset comes off first; otherwise another tween (or the
            // game) set it since, and the spiral adds to that.
            glm::vec4 current;
            if (!Read(r, current)) return false;
            const glm::vec4 base = current == r.lastWritten ? current - r.lastOffset : current;
            v = base + offset;
            if (r.snapping) v = Snap(v, size);
            if (!Write(r, v)) return false;
            // Stored after snapping, because the next step compares the target's value with
            // exactly what was written.
            r.lastWritten = v;
            r.lastOffset = offset;
            return true;
        }
        case TweenValueKind::Euler: {
            // Whole turns added by incremental loops are dropped, so an endless spin keeps its
            // angles small and precise.
            glm::vec4 turns = r.change * inc;
            // With a change of 100 degrees, loop 5 has accumulated 500, which is reduced to 140.
            for (int i = 0; i < 3; ++i) turns[i] = std::fmod(turns[i], 360.0f);
            v = r.start + turns + r.change * EaseAt(r, t);
            break;
        }
        default: {
            const float e = EaseAt(r, t);
            // In loop 2 of an incremental tween, a linear t of 0.5 with start 0 and change 10
            // gives 10 * 2.5 = 25.
            v = r.start + r.change * (e + inc);
            break;
        }
    }

    // One bit per component in use, so a size of 3 gives binary 111. Masked axes take the target's
    // present value rather than the captured start, which lets something else drive them
    // meanwhile. Rotations are left out because single quaternion components cannot be held
    // independently.
    const auto all = static_cast<std::uint8_t>((1u << size) - 1u);
    if ((r.axisMask & all) != all && r.value != TweenValueKind::Quat &&
        r.value != TweenValueKind::AxisAddRotation) {
        glm::vec4 current;
        if (!Read(r, current)) return false;
        for (int i = 0; i < 4; ++i)
            if (!(r.axisMask & (1u << i))) v[i] = current[i];
    }
    if (r.value == TweenValueKind::Int) v.x = std::nearbyint(v.x);
    if (r.snapping) v = Snap(v, size);
    return Write(r, v);
}

void TweenValues::BuildPunch(TweenRecord& r, const glm::vec3& punch, float duration, int vibrato,
                             float elasticity) {
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = glm::length(punch);
    // At least two waypoints are needed: one swing out and the return to rest.
    const int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    const float decay = strength / static_cast<float>(count);
    SegmentSeconds(r.segmentSeconds, count, duration, true);
    r.waypoints.resize(static_cast<std::size_t>(count));
    // Swings alternate sides while their limit shrinks. A punch of length 1 with 4 waypoints and
    // elasticity 0.5 goes to 1, then -0.375 (0.75 * 0.5), then 0.5, then 0. Elasticity 0 brings
    // each backward swing to rest without crossing it.
    for (int i = 0; i < count; ++i) {
        glm::vec3 to(0.0f);
        if (i < count - 1) {
            if (i == 0)
                to = punch;
            else if (i % 2 != 0)
                to = -ClampLength(punch, strength * elasticity);
            else
                to = ClampLength(punch, strength);
            strength -= decay;
        }
        r.waypoints[static_cast<std::size_t>(i)] = to;
    }
}

void TweenValues::BuildShake(TweenRecord& r, float duration, glm::vec3 strength, bool vectorBased,
                             int vibrato, float randomness, bool fadeOut, Random& rng) {
    // Without per-axis strengths only x is read, as the overall magnitude.
    float magnitude = vectorBased ? glm::length(strength) : strength.x;
    const int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    const float decay = magnitude / static_cast<float>(count);
    SegmentSeconds(r.segmentSeconds, count, duration, fadeOut);
    r.waypoints.resize(static_cast<std::size_t>(count));
    float angle = rng.Range(0.0f, 360.0f);
    for (int i = 0; i < count; ++i) {
        glm::vec3 to(0.0f);
        if (i < count - 1) {
            // Each swing roughly reverses the previous one, turned by up to `randomness` degrees.
            if (i > 0) angle = angle - 180.0f + rng.Range(-randomness, randomness);
            // The swing starts in the XY plane; this tilt about Y gives it depth. The order of
            // draws from rng shapes the path, so reordering them changes the shake that a given
            // generator state produces.
            const glm::quat turn =
                glm::angleAxis(rng.Range(-randomness, randomness) * kDegToRad, glm::vec3(0, 1, 0));
            to = turn * FromAngle(angle, magnitude);
            if (vectorBased) {
                // Keep each axis within its own strength, then restore the swing's magnitude.
                to = glm::vec3(ClampLength(to, strength.x).x, ClampLength(to, strength.y).y,
                               ClampLength(to, strength.z).z);
                const float len = glm::length(to);
                to = len > 0.0f ? to * (magnitude / len) : glm::vec3(0.0f);
                // Decay comes after this swing is scaled, so it affects the next one. The per-axis
                // limits shrink along with it, and without fading both stay as they are.
                if (fadeOut) magnitude -= decay;
                strength = ClampLength(strength, std::max(0.0f, magnitude));
            } else if (fadeOut) {
                magnitude -= decay;
            }
        }
        r.waypoints[static_cast<std::size_t>(i)] = to;
    }
}

}  // namespace engine::detail
