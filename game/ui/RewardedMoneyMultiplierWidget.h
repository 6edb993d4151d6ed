#pragma once
// The swinging multiplier bar of the bonus-money stage: a pointer swings to and fro over five
// zones (outer, middle, centre, middle, outer) and the multiplier under it is the offer's
// current multiplier.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UIBehaviour.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

/// Multiplier bar with a swinging pointer.
class RewardedMoneyMultiplierWidget final : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    RewardedMoneyMultiplierWidget() { SetUpdateEventMask(engine::kUseUpdate); }
    /// The pointer, turned about its forward (screen) axis.
    engine::Ref<engine::Transform> pointerRotateTransform;
    /// The five zone labels, left to right.
    std::vector<engine::Ref<engine::Text>> multiplierTexts;
    /// The swing reaches +/- this angle, degrees.
    float pointerMaxRotateAngle = 27.0f;
    /// Outer edges of the centre zone, the middle zones and the outer zones, degrees.
    std::array<float, 3> angleLimits{8.0f, 17.0f, 27.0f};
    /// Multipliers of the centre, middle and outer zones.
    std::array<float, 3> multiplierValues{3.0f, 2.0f, 1.5f};
    /// Seconds of one full swing, there and back.
    float pointerRotateDuration = 3.0f;

    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// The multiplier under the pointer.
    float CurrentMultiplierValue() const { return currentMultiplierValue_; }
    /// The pointer's distance from the centre, degrees (0..180).
    float PointerAngleFromCentre() const;

    /// Once: builds the paused swing (playing it when the widget is active), writes the labels
    /// and reads the current value.
    void Initialize();
    /// Pauses or resumes the swing (nothing before Initialize).
    void SetPauseState(bool isPaused);
    /// True while the swing runs.
    bool IsSwinging() const;

    /// The multiplier for a pointer `distance` degrees from the centre: the first zone whose
    /// limit the distance does not pass, else the outer zone's.
    static float MultiplierForAngle(float distance, const std::array<float, 3>& limits,
                                    const std::array<float, 3>& values);
    /// Short number form: the nearest integer (halves to even) when within 0.05 of v, else v
    /// with one decimal; invariant culture ("3", "1.5", "2").
    static std::string ShortNumber(float v);

    /// Raised with the new value when the multiplier under the pointer changes.
    engine::Event<float> OnCurrentMultiplierValueChanged;

    /// Checks the value every frame once initialised.
    void Update() override;
    /// Drops its subscriptions and subscribers.
    void OnDestroy() override;

private:
    void CheckCurrentValue();
    void WriteLabels();

    bool isInitialized_ = false;
    float currentMultiplierValue_ = 1.0f;
    engine::Sequence _pointerSequence;
};

}  // namespace game
