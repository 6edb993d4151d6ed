#pragma once
// Decides which full-screen panel is up: one panel per game state, from the game manager's
// state changes. It also keeps the level HUD (level text and money counter), hands the game
// over to its second start-up phase when loading has finished, and brings up the year bar and
// the popup-offer layer.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/flow/GameState.h"

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CurrencyHudWidget;
class FinishFailPanel;
class FinishSuccessPanel;
class GameManager;
class GameplayPanel;
class LoadingPanel;
class MenuPanel;
class PlayerWallet;
class PlinkoPanel;
class PopupOfferControllerPanel;
class UIPanelBase;
struct TransactionData;

/// The screen manager, on the root of the screens. Set the references before its object
/// becomes active: its start-up runs then.
class UIManager final : public engine::Component {
public:
    /// Template of the level text; {0} is the readable level number.
    static constexpr const char* kLevelTextTemplate = "Level {0}";

    /// The game manager (the scene's one when unset).
    engine::Ref<game::GameManager> gameManager;
    /// The camera of the UI canvas (handed to the year bar).
    engine::Ref<engine::Camera> canvasCamera;
    /// The six panels.
    engine::Ref<LoadingPanel> loadingPanel;
    engine::Ref<MenuPanel> menuPanel;
    engine::Ref<GameplayPanel> gameplayPanel;
    engine::Ref<FinishSuccessPanel> finishSuccessPanel;
    engine::Ref<FinishFailPanel> finishFailPanel;
    engine::Ref<PlinkoPanel> plinkoPanel;
    /// The popup-offer layer, initialised with the gameplay controller's offers and activated
    /// after loading.
    engine::Ref<PopupOfferControllerPanel> popupOfferControllerPanel;
    /// The HUD container, active in every state but Loading.
    engine::Ref<engine::GameObject> levelHUD;
    /// The HUD's level text.
    engine::Ref<engine::Text> levelText;
    /// The HUD's money counter.
    engine::Ref<CurrencyHudWidget> currencyHudWidget;
    /// The year bar's object, shown in Loading, Menu and Gameplay and hidden in the Plinko states.
    engine::Ref<engine::GameObject> yearDisplayPanel;

    /// The panels in the fixed order loading, menu, gameplay, finish success, finish fail,
    /// Plinko (missing ones left out).
    std::vector<UIPanelBase*> AllPanels() const;
    /// The shown panels (one at most, by design).
    std::vector<UIPanelBase*> ShownPanels() const;

    /// Handler of GameManager::OnGameStateChanged.
    void GameManager_OnGameStateChanged(GameState previous, GameState current);
    /// Handler of LoadingPanel::OnLoadingFinished: the second start-up phase.
    void LoadingPanel_OnLoadingFinished();
    /// Handler of the main wallet's OnCurrencyChanged: the money counter's animation.
    void MainWallet_OnCurrencyChanged(PlayerWallet* wallet, const TransactionData& transaction);
    /// Where a change's money animation starts, screen pixels: its screen point, or its world
    /// point seen by the main camera; nothing when it has neither (or no camera sees it).
    static std::optional<glm::vec2> AnimationStartOnScreen(const TransactionData& transaction);
    /// Handler of the money counter's coin arrivals: a soft haptic.
    void CurrencyHudWidget_OnParticleArrived();
    /// Shows the level text and the wallet's amount at once.
    void RefreshHUD();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    game::GameManager* Manager() const;
    void ShowPanel(UIPanelBase* panel);
    void HideShownPanels();
    void SetYearBarActive(bool active);

    std::vector<engine::Ref<UIPanelBase>> allPanels_;
    bool sawStateChange_ = false;
    engine::Subscription stateChanged_;
    engine::Subscription loadingFinished_;
    engine::Subscription particleArrived_;
    engine::Subscription walletChanged_;
};

}  // namespace game
