#pragma once
// Builds the placeholder ad panels of the dummy ad platform in code: one overlay canvas above
// every other screen, holding a full-screen interstitial and a full-screen rewarded ad. Both
// start hidden; the ads manager's dummy platform brings them up.

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace VornGames::Marketing::Ads {

class AdsManager;
class InterstitialDummyPanel;
class RewardedDummyPanel;

/// Builds the dummy ad panels.
class DummyAdPanelsBuilder {
public:
    /// Sort order of the ad canvas: above the screens, popups and flying coins.
    static constexpr int kSortingOrder = 100;
    /// Object name of the ad canvas.
    static constexpr const char* kCanvasName = "DummyAdsCanvas";

    /// The two panels built.
    struct Panels {
        InterstitialDummyPanel* interstitial = nullptr;
        RewardedDummyPanel* rewarded = nullptr;
    };

    /// Builds the canvas under `parent` (the scene root when null) and returns both panels.
    /// Registers the sprites it draws when the default sprite registry lacks them.
    static Panels Build(engine::Scene& scene, engine::Transform* parent);
    /// Builds the panels and hands them (and the canvas) to the ads manager.
    static Panels BuildFor(engine::Scene& scene, AdsManager& adsManager);
};

}  // namespace VornGames::Marketing::Ads
