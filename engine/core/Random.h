#pragma once
// Seedable random numbers that come out the same on every platform and standard library, so a
// seed reproduces a run.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

/// PCG32 generator (XSH-RR, 64-bit state) with the mappings the game uses. Every mapping is
/// written here, in plain IEEE float steps without library distributions or trigonometry, because
/// those differ between standard libraries and maths libraries.
class Random {
public:
    /// Seed used when nobody seeds: runs without a seed are still repeatable.
    static constexpr std::uint64_t DefaultSeed = 0x853c49e6748fea9bULL;

    /// Starts the sequence of the given seed.
    explicit Random(std::uint64_t seed = DefaultSeed);

    /// Restarts the sequence of the given seed.
    void Seed(std::uint64_t seed);
    /// Next raw 32 random bits.
    std::uint32_t NextUInt();

    /// Uniform integer in [min, maxExclusive). Returns min when the two are equal; when
    /// maxExclusive < min the range is mirrored, giving (maxExclusive, min].
    int Range(int min, int maxExclusive);
    /// Uniform float between min and maxInclusive, both ends included (either order).
    float Range(float min, float maxInclusive);
    /// Uniform float in [0, 1], both ends included (2^24 evenly spaced values).
    float Value();

    /// Uniform point inside the unit ball (length <= 1).
    glm::vec3 InsideUnitSphere();
    /// Uniform direction: a point on the unit sphere (length 1).
    glm::vec3 OnUnitSphere();
    /// Uniform point inside the unit disc (length <= 1).
    glm::vec2 InsideUnitCircle();

    /// The process-wide generator; the command line's --seed seeds it.
    static Random& Global();

private:
    glm::vec3 CubePoint();

    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace engine
