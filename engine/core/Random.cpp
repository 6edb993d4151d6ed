#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Fixed stream selector (the one of the published PCG32 test vector): only the seed varies.
constexpr std::uint64_t kStream = 54;
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

// Below this squared length a direction is too short to normalise precisely.
constexpr float kMinDirectionLengthSquared = 1e-6f;

}  // namespace

Random::Random(std::uint64_t seed) {
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    // The reference PCG seeding, so sequences match other PCG32 implementations.
    state_ = 0;
    increment_ = (kStream << 1u) | 1u;
    NextUInt();
    state_ += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

int Random::Range(int min, int maxExclusive) {
    if (min == maxExclusive) return min;
    const bool mirrored = maxExclusive < min;
    const std::int64_t low = mirrored ? maxExclusive : min;
    const std::int64_t high = mirrored ? min : maxExclusive;
    const auto bound = static_cast<std::uint32_t>(high - low);  // 1 .. 2^32 - 1
    // Rejection keeps every value equally likely: drop the first 2^32 mod bound raw values.
    const std::uint32_t threshold = (0u - bound) % bound;
    std::uint32_t r = NextUInt();
    while (r < threshold) r = NextUInt();
    const auto offset = static_cast<std::int64_t>(r % bound);
    return static_cast<int>(mirrored ? high - offset : low + offset);
}

float Random::Value() {
    // Division is exactly rounded in IEEE arithmetic, so this is the same everywhere and hits
    // 0 and 1 exactly at the ends.
    return static_cast<float>(NextUInt() >> 8u) / 16777215.0f;
}

float Random::Range(float min, float maxInclusive) {
    const float t = Value();
    // Separate statements keep compilers from fusing into a multiply-add, which some targets
    // round differently.
    const float span = maxInclusive - min;
    const float scaled = span * t;
    const float result = min + scaled;
    return std::clamp(result, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

glm::vec3 Random::CubePoint() {
    // One draw per statement: the order of evaluating function arguments is unspecified, and
    // compilers differ on it.
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const float z = Range(-1.0f, 1.0f);
    return glm::vec3(x, y, z);
}

// Rejection sampling from the enclosing cube/square: uniform, and free of sin/cos/acos, whose
// last bits differ between maths libraries.
glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        const glm::vec3 p = CubePoint();
        float lengthSquared = p.x * p.x;
        lengthSquared += p.y * p.y;
        lengthSquared += p.z * p.z;
        if (lengthSquared <= 1.0f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        const glm::vec3 p = CubePoint();
        float lengthSquared = p.x * p.x;
        lengthSquared += p.y * p.y;
        lengthSquared += p.z * p.z;
        if (lengthSquared > 1.0f || lengthSquared < kMinDirectionLengthSquared) continue;
        const float length = std::sqrt(lengthSquared);  // exactly rounded in IEEE arithmetic
        return glm::vec3(p.x / length, p.y / length, p.z / length);
    }
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        const float x =
            Range(-1.0f, 1.0f);  // one draw per statement: argument order is unspecified
        const glm::vec2 p(x, Range(-1.0f, 1.0f));
        float lengthSquared = p.x * p.x;
        lengthSquared += p.y * p.y;
        if (lengthSquared <= 1.0f) return p;
    }
}

Random& Random::Global() {
    static Random instance;
    return instance;
}

}  // namespace engine
