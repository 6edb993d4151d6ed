/*
 * Keeps fog and ambient light in one process-wide object, created with its defaults on first use,
 * and computes from it how much fog covers a given distance. The setters for distances and density
 * log and drop non-finite input, while colours and the mode are stored unchecked.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// These initialisers are the defaults that Reset restores.
struct Values {
    bool fog = false;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode mode = FogMode::Linear;
    float start = 0.0f;
    float end = 300.0f;
    float density = 0.01f;
    glm::vec4 ambient{0.21f, 0.23f, 0.26f, 1.0f};
};

Values& State() {
    static Values values;
    return values;
}

bool CheckFinite(float v, const char* what) {
    if (std::isfinite(v)) return true;
    Log::Error("RenderSettings::{}: {} is not finite; ignored", what, v);
    return false;
}

}  // namespace

bool RenderSettings::fog() {
    return State().fog;
}
void RenderSettings::SetFog(bool enabled) {
    State().fog = enabled;
}
glm::vec4 RenderSettings::fogColor() {
    return State().fogColor;
}
void RenderSettings::SetFogColor(const glm::vec4& color) {
    State().fogColor = color;
}
FogMode RenderSettings::fogMode() {
    return State().mode;
}
void RenderSettings::SetFogMode(FogMode mode) {
    State().mode = mode;
}
float RenderSettings::fogStartDistance() {
    return State().start;
}
void RenderSettings::SetFogStartDistance(float d) {
    if (CheckFinite(d, "SetFogStartDistance")) State().start = d;
}
float RenderSettings::fogEndDistance() {
    return State().end;
}
void RenderSettings::SetFogEndDistance(float d) {
    if (CheckFinite(d, "SetFogEndDistance")) State().end = d;
}
float RenderSettings::fogDensity() {
    return State().density;
}
void RenderSettings::SetFogDensity(float density) {
    // A negative density becomes 0, which keeps the exponential factors within 0..1.
    if (CheckFinite(density, "SetFogDensity")) State().density = std::max(0.0f, density);
}
glm::vec4 RenderSettings::ambientLight() {
    return State().ambient;
}
void RenderSettings::SetAmbientLight(const glm::vec4& color) {
    State().ambient = color;
}

float RenderSettings::FogFactor(float distance) {
    const Values& v = State();
    if (!v.fog) return 0.0f;
    switch (v.mode) {
        case FogMode::Linear: {
            // An end before the start gives a negative span, handled like an empty one: start 50
            // and end 20 mean full fog from 50 on.
            const float span = v.end - v.start;
            // A zero-length span is a hard wall: no fog before it, full fog from it on.
            if (span <= 0.0f) return distance >= v.start ? 1.0f : 0.0f;
            // With start 10 and end 110, distance 60 gives (60 - 10) / 100 = 0.5.
            return std::clamp((distance - v.start) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential:
            // Density 0.01 at distance 100 gives 1 - exp(-1), about 0.63. Negative distances count
            // as 0, so they get no fog.
            return 1.0f - std::exp(-v.density * std::max(0.0f, distance));
        case FogMode::ExponentialSquared: {
            const float x = v.density * std::max(0.0f, distance);
            return 1.0f - std::exp(-x * x);
        }
    }
    // Reached only when the stored mode is none of the enumerators.
    return 0.0f;
}

void RenderSettings::Reset() {
    State() = Values{};
}

}  // namespace engine
