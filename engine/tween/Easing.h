#pragma once
// Easing curves: Robert Penner's standard set plus caller-supplied curves (animation curves).

#include <functional>
#include <limits>
#include <string_view>

namespace engine {

/// Shape of a tween's progress over time. Values follow Robert Penner's equations.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// A custom curve: maps progress 0..1 to eased progress (1 at the end for a curve that arrives).
using EaseFunction = std::function<float(float)>;

/// Evaluates easing curves and converts them to and from their names.
class Easing {
public:
    /// Overshoot of the Back curves when none is given.
    static constexpr float kDefaultOvershoot = 1.70158f;
    /// Marks "use the curve's own default" for the optional parameters.
    static constexpr float kDefault = std::numeric_limits<float>::quiet_NaN();

    /// Eased progress for progress t (0..1; clamped). overshootOrAmplitude is the Back overshoot
    /// or the Elastic amplitude; period is the Elastic period (in progress units). Pass kDefault
    /// for the standard values (1.70158; amplitude 1; period 0.3, or 0.45 for InOutElastic).
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefault,
                          float period = kDefault);

    /// Evaluate(Ease::Linear, t) without the call: t clamped to 0..1, NaN read as 0.
    static float Linear(float t) {
        if (!(t > 0.0f)) return 0.0f;
        return t > 1.0f ? 1.0f : t;
    }

    /// Name of a curve as written in tuning assets ("OutBack").
    static const char* Name(Ease ease);
    /// Reads a curve name (case-sensitive, as Name writes it); false when unknown.
    static bool TryParse(std::string_view name, Ease& out);
};

}  // namespace engine
