#pragma once
// A colour ramp over 0..1: colour keys and alpha keys, evaluated independently (particle colour
// over lifetime).

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine {

/// A colour at a point of the ramp (0..1).
struct GradientColorKey {
    glm::vec3 color{1.0f};
    float time = 0.0f;
};

/// An alpha at a point of the ramp (0..1).
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

/// Between keys: blend linearly, or hold the next key's value (a stepped ramp).
enum class GradientMode { Blend, Fixed };

/// Colour ramp. Without keys it is opaque white.
class Gradient {
public:
    Gradient() = default;
    /// A ramp through the keys (sorted here).
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);

    /// A ramp of one colour.
    static Gradient Constant(const glm::vec4& color);
    /// A ramp from one colour to another.
    static Gradient Between(const glm::vec4& from, const glm::vec4& to);

    /// Replaces the keys (times clamped to 0..1, sorted).
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    /// Colour at t (clamped to 0..1).
    glm::vec4 Evaluate(float t) const;

    /// Colour keys, sorted by time (edit and call SetKeys to keep them sorted).
    const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
    /// Alpha keys, sorted by time.
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }

    /// How values between keys are found.
    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
};

}  // namespace engine
