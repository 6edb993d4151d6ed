/*
 * Turns linear progress into eased progress and translates curves to and from their names.
 * Evaluate clamps its input first, so the formulas below it can rely on 0..1, then picks one
 * formula per curve; the bounce and elastic families go through helpers. The name lookups share
 * one table. Nothing here keeps state between calls.
 */
#include "engine/tween/Easing.h"

#include <cmath>
#include <iterator>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Phase shift of the elastic wave; an amplitude below 1 cannot reach the end value, so it is
// raised to 1 as Penner does.
float ElasticShift(float& amplitude, float period) {
    // Amplitude is a reference, so the raised value also scales the caller's wave. With amplitude
    // 1 the general formula gives the same quarter period, as asin(1) is half of pi.
    if (std::isnan(amplitude) || amplitude < 1.0f) {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    // Chosen so that the sine at the shifted origin is -1/amplitude, which the amplitude then
    // scales to exactly -1. An amplitude below 1 would put asin out of its domain and give NaN.
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

float Elastic(Ease ease, float t, float amplitude, float period) {
    // The ends are returned exactly because the decaying factor never reaches zero: at the far end
    // it is still 2^-10, about 0.001.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const bool inOut = ease == Ease::InOutElastic;
    // Must come before ElasticShift, since the shift and the wave have to use the same period.
    if (std::isnan(period) || period <= 0.0f) period = inOut ? 0.45f : 0.3f;
    const float s = ElasticShift(amplitude, period);
    switch (ease) {
        case Ease::InElastic: {
            const float u = t - 1.0f;
            return -(amplitude * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / period));
        }
        case Ease::OutElastic:
            return amplitude * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
        default: {
            // Here u runs from -1 to 1 and the two halves meet at u = 0, where amplitude * wave is
            // -1: the first half gives 0.5 and the second -0.5 + 1 = 0.5.
            const float u = t * 2.0f - 1.0f;
            const float wave = std::sin((u - s) * kTwoPi / period);
            if (u < 0.0f) return -0.5f * amplitude * std::exp2(10.0f * u) * wave;
            return 0.5f * amplitude * std::exp2(-10.0f * u) * wave + 1.0f;
        }
    }
}

struct NamedEase {
    Ease ease;
    const char* name;
};

// Searched by value, so the order is free. A curve left out would be named "Linear" and could not
// be parsed.
constexpr NamedEase kNames[] = {
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
};

}  // namespace

float Easing::Evaluate(Ease ease, float t, float overshoot, float period) {
    if (!(t > 0.0f)) t = 0.0f;  // also maps NaN to the start
    if (t > 1.0f) t = 1.0f;
    // Used by the Back curves only; the elastic ones get the raw argument, because their default
    // amplitude is 1, not this overshoot.
    const float s = std::isnan(overshoot) ? kDefaultOvershoot : overshoot;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            // Both halves give 0.5 at the midpoint: -1 + (4 - 1) * 0.5 = 0.5.
            return -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            // Maps the second half to -1..0, so the cubic starts at 0.5 * -1 + 1 = 0.5 and ends at
            // 1.
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        case Ease::InExpo:
            // The power alone would start at 2^-10 instead of 0, so the start is returned exactly;
            // the other two exponential curves treat their ends likewise.
            return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t == 0.0f || t == 1.0f) return t;
            if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
        case Ease::InCirc:
            // The clamp above keeps the root's argument from going negative, which would give NaN.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return Elastic(ease, t, overshoot, period);
        case Ease::InBack:
            // Negative while t < s / (s + 1), about 0.63 for the default overshoot, so results can
            // leave 0..1 and callers must accept that.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would also halve the dip; the larger overshoot
            // makes up for it, keeping the default dip near 0.1.
            const float k = s * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((k + 1.0f) * u - k);
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
        case Ease::InBounce:
            // The bounce-out curve run backwards and flipped, so the small bounces come first.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only for a value that is none of the enumerators; progress then stays linear.
    return t;
}

const char* Easing::Name(Ease ease) {
    for (const NamedEase& n : kNames)
        if (n.ease == ease) return n.name;
    return "Linear";
}

// Leaves out untouched when the name is unknown, so a caller may preset a fallback.
bool Easing::TryParse(std::string_view name, Ease& out) {
    for (const NamedEase& n : kNames) {
        if (name == n.name) {
            out = n.ease;
            return true;
        }
    }
    return false;
}

}  // namespace engine
