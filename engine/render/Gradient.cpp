/*
 * Turns a time in 0..1 into a colour by looking up two separate key lists, one for rgb and one for
 * alpha, with the same search. SetKeys puts the times in range and in order, and Evaluate depends
 * on that order because the search stops at the first key that is not before t.
 */
#include "engine/render/Gradient.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Times outside the keys hold the nearest end value. With keys at 0.2 and 0.6, t = 0.3 gives s =
// 0.25 in Blend mode, while Fixed returns the key at 0.6.
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (mode == GradientMode::Fixed) return get(b);
        const float span = b.time - a.time;
        const float s = span > 0.0f ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * s;
    }
    return get(keys.back());
}

// Infinities become 0 as well as NaN, so positive infinity reads the start of the ramp.
float Clamp01(float t) {
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
}

Gradient Gradient::Constant(const glm::vec4& c) {
    return Gradient({{glm::vec3(c), 0.0f}}, {{c.w, 0.0f}});
}

Gradient Gradient::Between(const glm::vec4& from, const glm::vec4& to) {
    return Gradient({{glm::vec3(from), 0.0f}, {glm::vec3(to), 1.0f}},
                    {{from.w, 0.0f}, {to.w, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    for (auto& k : colors) k.time = Clamp01(k.time);
    for (auto& k : alphas) k.time = Clamp01(k.time);
    // Stable sorting keeps keys of equal time in the order given, which matters for a hard step: t
    // at that time reads the first of them, and t just past it blends from the last.
    std::stable_sort(colors.begin(), colors.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
}

glm::vec4 Gradient::Evaluate(float t) const {
    t = Clamp01(t);
    const glm::vec3 rgb = Sample(colors_, t, mode, glm::vec3(1.0f),
                                 [](const GradientColorKey& k) { return k.color; });
    const float a =
        Sample(alphas_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

}  // namespace engine
