/*
 * Swings a pointer with an endless tween and reads its rotation back each frame to find the
 * multiplier of the zone it is in. Because the value comes from the pointer itself and not from
 * the tween's time, it matches what is on screen, also while paused. Initialize builds the swing
 * once, SetPauseState holds or resumes it, and subscribers hear only of changes in value.
 */
#include "game/ui/RewardedMoneyMultiplierWidget.h"

#include "engine/core/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace game {

void RewardedMoneyMultiplierWidget::Initialize() {
    // A second run would put another sequence on the same pointer.
    if (isInitialized_) return;
    if (engine::Transform* pointer = pointerRotateTransform.Get()) {
        // Starts where the second leg ends, so the loop repeats without a jump.
        pointer->SetLocalEulerAngles({0.0f, 0.0f, pointerMaxRotateAngle});
        // Two legs make one full swing: 3 seconds give 1.5 each way.
        const float half = pointerRotateDuration * 0.5f;
        _pointerSequence = engine::Tweens::Sequence();
        _pointerSequence
            .Append(engine::DOLocalRotate(pointer, {0.0f, 0.0f, -pointerMaxRotateAngle}, half)
                        .SetEase(engine::Ease::InOutQuad))
            .Append(engine::DOLocalRotate(pointer, {0.0f, 0.0f, pointerMaxRotateAngle}, half)
                        .SetEase(engine::Ease::InOutQuad));
        _pointerSequence.SetLoops(-1).SetLink(gameObject()).Pause();
        if (gameObject()->activeInHierarchy()) _pointerSequence.Play();
    }
    WriteLabels();
    // Subscribers already attached can be called from here: at the default 27 degrees the value
    // goes from its initial 1 to 1.5.
    CheckCurrentValue();
    isInitialized_ = true;
}

void RewardedMoneyMultiplierWidget::SetPauseState(bool isPaused) {
    if (!isInitialized_) return;
    if (isPaused)
        _pointerSequence.Pause();
    else
        _pointerSequence.Play();
}

bool RewardedMoneyMultiplierWidget::IsSwinging() const {
    return _pointerSequence.IsPlaying();
}

float RewardedMoneyMultiplierWidget::PointerAngleFromCentre() const {
    const engine::Transform* pointer = pointerRotateTransform.Get();
    if (!pointer) return 0.0f;
    // Folds the angle so both sides count alike: -27 wraps to 333, and 360 - 333 gives 27, the
    // same as for +27.
    float angle = std::fmod(pointer->localEulerAngles().z, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    return angle > 180.0f ? 360.0f - angle : angle;
}

float RewardedMoneyMultiplierWidget::MultiplierForAngle(float distance,
                                                        const std::array<float, 3>& limits,
                                                        const std::array<float, 3>& values) {
    // The limits must ascend, since the first match wins. A limit belongs to its inner zone: with
    // the defaults 8 degrees gives 3, 8.1 gives 2.
    for (std::size_t i = 0; i < limits.size(); ++i)
        if (distance <= limits[i]) return values[i];
    // Reached when the pointer is past the last limit, for instance by rounding at the end of the
    // swing.
    return values[2];
}

void RewardedMoneyMultiplierWidget::Update() {
    if (isInitialized_) CheckCurrentValue();
}

void RewardedMoneyMultiplierWidget::CheckCurrentValue() {
    const float value = MultiplierForAngle(PointerAngleFromCentre(), angleLimits, multiplierValues);
    // Moving within a zone, or between zones of equal multiplier, raises nothing.
    if (engine::Format::Approximately(value, currentMultiplierValue_)) return;
    currentMultiplierValue_ = value;
    OnCurrentMultiplierValueChanged(value);
}

std::string RewardedMoneyMultiplierWidget::ShortNumber(float v) {
    const int rounded = engine::Format::RoundHalfEven(v);
    // 2.96 is 0.04 from 3 and gives "3"; 1.5 rounds to 2, is 0.5 away and so keeps its decimal.
    if (std::abs(static_cast<float>(rounded) - v) <= 0.05f) return std::to_string(rounded);
    return engine::Format::Number(v, "F1");
}

void RewardedMoneyMultiplierWidget::WriteLabels() {
    auto set = [this](std::size_t index, const std::string& text) {
        if (index < multiplierTexts.size())
            if (engine::Text* label = multiplierTexts[index].Get()) label->SetText(text);
    };
    // Values are stored from the centre outwards but labels run left to right, so the outer and
    // middle texts are each written twice. The defaults read x1.5, x2, 3, x2, x1.5.
    const std::string outer = "x" + ShortNumber(multiplierValues[2]);
    const std::string middle = "x" + ShortNumber(multiplierValues[1]);
    set(0, outer);
    set(4, outer);
    set(1, middle);
    set(3, middle);
    set(2, ShortNumber(multiplierValues[0]));
}

void RewardedMoneyMultiplierWidget::OnDestroy() {
    _pointerSequence.Kill();
    OnCurrentMultiplierValueChanged.Clear();
}

}  // namespace game
