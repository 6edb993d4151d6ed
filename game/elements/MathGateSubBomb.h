#pragma once
// A bomb panel: instead of arithmetic it offers skill bombs. Hits fill its progress bar; each
// full bar adds one bomb to the count, up to the layer's maximum. The player passing through
// takes that many bombs into its stack.

#include "engine/core/Event.h"
#include "game/elements/MathGateSub.h"

namespace game {

class BombLayer;

/// A gate panel of the BombGateType.
class MathGateSubBomb : public MathGateSub {
public:
    /// The bar fill: its local x scale is the filled share (it grows from its left end).
    engine::Ref<engine::Transform> fillImage;
    /// The whole progress bar.
    engine::Ref<engine::GameObject> progressBarCanvas;
    /// Hit value per count step; 0 or less hides the bar and gives a step for every hit.
    float TargetProgress = 10.0f;
    /// The panel's bomb display.
    engine::Ref<BombLayer> bombLayer;

    /// Progress since the last step.
    float CurrentProgress() const { return currentProgress_; }
    /// The share the bar shows, 0..1.
    float FillAmount() const { return fillAmount_; }

    /// The panel data plus the bomb values (target progress, maximum count, skill types).
    void SetData(const MathGateData& data) override;
    /// The panel set-up, then the layer at its level listening for its maximum, bar empty.
    void Initialize() override;
    /// A bomb panel has no arithmetic: 0.
    float ApplyOperation(float x) override;
    /// A hit of value x: progress, at most one count step per hit, the surplus carried over.
    void IncreaseGateValue(float x) override;
    /// The panel feedback, then the bar and the layer's display hidden.
    void DoFeedback() override;
    /// Fresh bombs with the layer's skill for the player.
    std::vector<Bomb*> GetBombs() override;
    /// The light feedback of a hit.
    void DoFeedbackLight() { DoLightFeedback(); }

    void OnDestroy() override;

private:
    void SetProgressBar(float fraction);
    void BombLayer_OnReachedMaxLevel(BombLayer* layer);

    float currentProgress_ = 0.0f;
    float fillAmount_ = 0.0f;
    bool barDone_ = false;
    engine::Subscription maxLevelSubscription_;
};

}  // namespace game
