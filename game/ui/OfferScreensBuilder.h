#pragma once
// Builds the offer screens in code: the finish-success panel's two stages (the bonus money with
// its swinging multiplier bar, then the end-of-level upgrades) and the popup-offer layer above
// the screens (an input blocker and one popup per offer). Controls carry stable object names so
// tests and the autoplayer can press them through the event system.

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class FinishSuccessPanel;
class PopupOfferControllerPanel;

/// Builds the finish stages and the popup layer.
class OfferScreensBuilder {
public:
    /// Object name of the bonus stage's rewarded-ad button.
    static constexpr const char* kRewardedButton = "RewardedButton";
    /// Object name of the bonus stage's decline button.
    static constexpr const char* kNoThanksButton = "NoThanksButton";
    /// Object name of the upgrade stage's continue button.
    static constexpr const char* kContinueButton = "ContinueButton";
    /// Sort order of the popup layer's canvas: above the screens, below the flying coins.
    static constexpr int kPopupSortingOrder = 5;

    /// Builds the bonus-money and upgrade stages under `stagesParent` and appends them, in that
    /// order, to the panel's stage list.
    static void BuildFinishStages(engine::Scene& scene, engine::Transform* stagesParent,
                                  FinishSuccessPanel& panel);
    /// Builds the popup layer on a canvas of its own under `root`; the layer's object starts
    /// inactive (the screen manager brings it up after loading).
    static PopupOfferControllerPanel* BuildPopupLayer(engine::Scene& scene,
                                                      engine::Transform* root);
};

}  // namespace game
