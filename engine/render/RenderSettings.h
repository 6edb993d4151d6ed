#pragma once
// Scene-wide look: fog and ambient light. Process-wide (the game has one scene, and the
// renderer reads them without a scene at hand); Reset returns to the defaults.

#include <glm/vec4.hpp>

namespace engine {

/// How fog thickens with distance.
enum class FogMode {
    Linear,              ///< from fogStartDistance (none) to fogEndDistance (full)
    Exponential,         ///< 1 - exp(-density × distance)
    ExponentialSquared,  ///< 1 - exp(-(density × distance)²)
};

/// Fog and ambient settings read by the renderer.
class RenderSettings {
public:
    /// Whether fog is drawn (default off).
    static bool fog();
    static void SetFog(bool enabled);
    /// Fog colour (linear RGBA).
    static glm::vec4 fogColor();
    static void SetFogColor(const glm::vec4& color);
    /// Fog falloff.
    static FogMode fogMode();
    static void SetFogMode(FogMode mode);
    /// Distance from the camera where linear fog begins, world units (default 0).
    static float fogStartDistance();
    /// Sets where linear fog begins; non-finite values are logged and ignored.
    static void SetFogStartDistance(float distance);
    /// Distance where linear fog is complete, world units (default 300).
    static float fogEndDistance();
    /// Sets where linear fog is complete; non-finite values are logged and ignored.
    static void SetFogEndDistance(float distance);
    /// Density of exponential fog (default 0.01).
    static float fogDensity();
    static void SetFogDensity(float density);
    /// Ambient light colour added to every lit surface (linear RGBA).
    static glm::vec4 ambientLight();
    static void SetAmbientLight(const glm::vec4& color);
    /// Linear fog amount 0..1 at a distance from the camera with the current settings
    /// (0 when fog is off), as the shaders compute it.
    static float FogFactor(float distance);
    /// Restores every default.
    static void Reset();
};

}  // namespace engine
