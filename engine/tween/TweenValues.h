#pragma once
// Internal: the value side of a tween — capturing start values, computing the value at a point
// of a loop and writing it — and the waypoint paths of punches and shakes.

#include "engine/tween/TweenRecord.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

class Random;

namespace detail {

/// Value maths of tween records.
class TweenValues {
public:
    /// Reads start values and resolves relative and speed-based settings. Returns false when the
    /// target is gone. Bad values (non-finite) make the record inert, with a log line.
    static bool Capture(TweenRecord& r);
    /// Writes the value at progress t (0..1 of one loop, direction already applied) of loop
    /// number loop. Does nothing for inert records or dead targets; returns false when the
    /// guarded target is gone.
    static bool Apply(TweenRecord& r, int loop, float t);
    /// Sets the waypoints of a punch.
    static void BuildPunch(TweenRecord& r, const glm::vec3& punch, float duration, int vibrato,
                           float elasticity);
    /// Sets the waypoints of a shake, drawing directions from rng.
    static void BuildShake(TweenRecord& r, float duration, glm::vec3 strength, bool vectorBased,
                           int vibrato, float randomness, bool fadeOut, Random& rng);
    /// Reads the current value; false when the target is gone or there is no way to read.
    static bool Read(TweenRecord& r, glm::vec4& out);
    /// True when the guarded target (if any) is still alive.
    static bool TargetAlive(const TweenRecord& r);
    /// Number of vec4 components the record's value uses.
    static int Size(TweenValueKind kind);
    /// Rotation from Euler degrees in the scene's convention (yaw Y, then pitch X, then roll Z).
    static glm::quat FromEuler(const glm::vec3& degrees);
    /// "DOMove on 'Bomb'" for log lines.
    static std::string Describe(const TweenRecord& r);

private:
    static bool Write(TweenRecord& r, const glm::vec4& v);
    static float EaseAt(const TweenRecord& r, float t);
    static glm::vec4 WaypointOffset(const TweenRecord& r, float t);
};

}  // namespace detail
}  // namespace engine
