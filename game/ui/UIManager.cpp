/*
 * Turns game state changes into visible panels and wallet changes into money counter updates.
 * Awake collects the panels and subscribes, and Start catches up on a state entered before that.
 * When loading finishes, the game's second phase runs, the panels, year bar and offer layer are
 * initialised, gameplay is prepared, and only then is the wallet listened to. The handlers capture
 * `this`, so their subscriptions are held in members and released in OnDestroy.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/platform/HapticPreset.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/presentation/HapticManager.h"
#include "game/ui/CurrencyHudWidget.h"
#include "game/ui/FinishFailPanel.h"
#include "game/ui/FinishSuccessPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/PlinkoPanel.h"
#include "game/ui/PopupOfferControllerPanel.h"
#include "game/ui/UIPanelBase.h"
#include "game/ui/YearDisplayPanel.h"

#include <fmt/format.h>

namespace game {

game::GameManager* UIManager::Manager() const {
    // Looked up on every call, so a reference that is unset or no longer resolves falls back to
    // the existing instance. The result can still be null, and callers check for that.
    if (game::GameManager* manager = gameManager.Get()) return manager;
    return game::GameManager::InstanceIfExists();
}

void UIManager::Awake() {
    // The list may hold empty references; AllPanels filters them at each read, so a panel
    // destroyed later drops out without any bookkeeping.
    allPanels_.clear();
    allPanels_.emplace_back(loadingPanel.Get());
    allPanels_.emplace_back(menuPanel.Get());
    allPanels_.emplace_back(gameplayPanel.Get());
    allPanels_.emplace_back(finishSuccessPanel.Get());
    allPanels_.emplace_back(finishFailPanel.Get());
    allPanels_.emplace_back(plinkoPanel.Get());
    // Every panel starts hidden, whatever its canvas group was built with.
    for (UIPanelBase* panel : AllPanels()) panel->HidePanel();

    if (game::GameManager* manager = Manager()) {
        stateChanged_ =
            manager->OnGameStateChanged.Subscribe([this](GameState previous, GameState current) {
                GameManager_OnGameStateChanged(previous, current);
            });
    } else {
        engine::Log::Error("UIManager: no game manager; the screens will not follow the game");
    }
    if (LoadingPanel* loading = loadingPanel.Get())
        loadingFinished_ =
            loading->OnLoadingFinished.Subscribe([this] { LoadingPanel_OnLoadingFinished(); });
    if (CurrencyHudWidget* widget = currencyHudWidget.Get())
        particleArrived_ =
            widget->OnParticleArrived.Subscribe([this] { CurrencyHudWidget_OnParticleArrived(); });
}

void UIManager::Start() {
    // Screens made after the game manager's first frame have missed the Loading state; without
    // this the loading panel would never come up and the game would wait there forever.
    game::GameManager* manager = Manager();
    // The flag keeps a state already delivered by the event from being handled twice. None means
    // there is no state to show yet; the first change will come through the subscription.
    if (!sawStateChange_ && manager && manager->CurrentGameState() != GameState::None)
        GameManager_OnGameStateChanged(GameState::None, manager->CurrentGameState());
}

std::vector<UIPanelBase*> UIManager::AllPanels() const {
    std::vector<UIPanelBase*> out;
    for (const auto& ref : allPanels_)
        if (UIPanelBase* panel = ref.Get()) out.push_back(panel);
    return out;
}

std::vector<UIPanelBase*> UIManager::ShownPanels() const {
    std::vector<UIPanelBase*> out;
    for (UIPanelBase* panel : AllPanels())
        if (panel->IsShown()) out.push_back(panel);
    return out;
}

void UIManager::HideShownPanels() {
    // Panels already hidden are skipped, so their hidden event is not raised again. Awake, by
    // contrast, hides every panel whatever its flag says.
    for (UIPanelBase* panel : AllPanels())
        if (panel->IsShown()) panel->HidePanel();
}

void UIManager::ShowPanel(UIPanelBase* panel) {
    // Hiding comes first even when `panel` is already up: it is then hidden and shown again, and
    // both of its events fire. A null panel leaves the screen without one.
    HideShownPanels();
    if (panel) panel->ShowPanel();
}

void UIManager::SetYearBarActive(bool active) {
    if (engine::GameObject* bar = yearDisplayPanel.Get()) bar->SetActive(active);
}

void UIManager::GameManager_OnGameStateChanged(GameState previous, GameState current) {
    // Tells Start that the event has already delivered a state.
    sawStateChange_ = true;
    switch (current) {
        case GameState::Loading:
            SetYearBarActive(true);
            ShowPanel(loadingPanel.Get());
            break;
        case GameState::Menu:
            SetYearBarActive(true);
            // Refreshed before the menu comes up, so the level number and the money are current
            // when it appears.
            RefreshHUD();
            ShowPanel(menuPanel.Get());
            break;
        case GameState::Gameplay:
            SetYearBarActive(true);
            ShowPanel(gameplayPanel.Get());
            break;
        case GameState::Plinko:
            SetYearBarActive(false);  // the gameplay panel stays up over the board
            break;
        case GameState::PlinkoUpgrade:
            SetYearBarActive(false);
            ShowPanel(plinkoPanel.Get());
            break;
        // Neither finish state touches the year bar: it stays visible when coming from Gameplay
        // and hidden when coming from a Plinko state.
        case GameState::FinishSuccess:
            ShowPanel(finishSuccessPanel.Get());
            break;
        case GameState::FinishFail:
            ShowPanel(finishFailPanel.Get());
            break;
        default:
            // None and any state not listed above end with no panel up.
            HideShownPanels();
            break;
    }
    if (engine::GameObject* hud = levelHUD.Get()) hud->SetActive(current != GameState::Loading);
}

void UIManager::RefreshHUD() {
    if (engine::Text* text = levelText.Get()) {
        LevelManager* levels = LevelManager::Instance();
        // Without a level manager the text falls back to "Level 1".
        const int readable = levels ? levels->ReadableLinearLevelIndex() : 1;
        text->SetText(fmt::format(kLevelTextTemplate, readable));
    }
    game::GameManager* manager = Manager();
    PlayerWallet* wallet = manager ? manager->MainWallet() : nullptr;
    // Writes the total directly, with no animation. Without a wallet the counter keeps what it
    // shows.
    if (CurrencyHudWidget* widget = currencyHudWidget.Get(); widget && wallet)
        widget->SetCurrencyAmount(wallet->CurrencyAmount());
}

void UIManager::LoadingPanel_OnLoadingFinished() {
    game::GameManager* manager = Manager();
    if (!manager) {
        engine::Log::Error("UIManager: loading finished without a game manager");
        return;
    }
    // Comes before the panels' Initialize, so the manager they receive has been through its second
    // phase.
    manager->InitializeAfterLoading();
    for (UIPanelBase* panel : AllPanels()) panel->Initialize(manager);
    SetYearBarActive(true);
    if (engine::GameObject* bar = yearDisplayPanel.Get())
        if (auto* display = bar->GetComponent<YearDisplayPanel>()) {
            GameplayController* gameplay = manager->gameplayController.Get();
            // A missing gameplay controller is passed on as a null year manager instead of
            // skipping the call, so the bar still gets its camera.
            display->Initialize(gameplay ? gameplay->yearManager.Get() : nullptr,
                                canvasCamera.Get());
        }
    if (PopupOfferControllerPanel* layer = popupOfferControllerPanel.Get()) {
        GameplayController* gameplay = manager->gameplayController.Get();
        // Initialised before it is activated, so the layer has been given its offers controller by
        // the time it is switched on.
        layer->Initialize(gameplay ? gameplay->popupOffersController.Get() : nullptr);
        layer->gameObject()->SetActive(true);
    }
    manager->PrepareGameplay();
    // Money changes made while gameplay is being prepared are not animated, because listening
    // starts only after it. The reset stands outside the check so that an earlier subscription
    // goes even when there is no wallet now.
    walletChanged_.Reset();
    if (PlayerWallet* wallet = manager->MainWallet())
        walletChanged_ =
            wallet->OnCurrencyChanged.Subscribe([this](PlayerWallet* w, const TransactionData& t) {
                MainWallet_OnCurrencyChanged(w, t);
            });
}

std::optional<glm::vec2> UIManager::AnimationStartOnScreen(const TransactionData& transaction) {
    // A screen point wins over a world point and needs no camera.
    if (transaction.ScreenPosition) return transaction.ScreenPosition;
    if (!transaction.WorldPosition) return std::nullopt;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Warning(
            "UIManager: no main camera to place a money animation; it starts without a position");
        return std::nullopt;
    }
    // Only x and y are kept; the depth is dropped, so (640, 360, 12) becomes (640, 360).
    const glm::vec3 screen = camera->WorldToScreenPoint(*transaction.WorldPosition);
    return glm::vec2(screen.x, screen.y);
}

void UIManager::MainWallet_OnCurrencyChanged(PlayerWallet* wallet,
                                             const TransactionData& transaction) {
    CurrencyHudWidget* widget = currencyHudWidget.Get();
    if (!widget) return;
    // Blast and Text add the change to what the counter holds, while None writes the final amount.
    // For a change of 50 that ends at 150, the first two add 50 and the last sets 150. Adding is
    // right only if the counter was right before, which is why RefreshHUD sets it from the wallet.
    switch (transaction.CurrencyAnimation) {
        case CurrencyAnimation::Blast:
            if (const std::optional<glm::vec2> start = AnimationStartOnScreen(transaction)) {
                widget->AddCurrencyWithAnimation(transaction.ChangeAmount, *start, 1.0f, 0);
            } else {
                // A blast needs a start point; counting the money without coins keeps the HUD
                // right.
                engine::Log::Warning(
                    "UIManager: a Blast change of {} from '{}' has no screen position",
                    transaction.ChangeAmount, transaction.SourceID);
                widget->AddCurrencyLightMode(transaction.ChangeAmount);
            }
            break;
        case CurrencyAnimation::Text:
            widget->AddCurrencyLightMode(transaction.ChangeAmount);
            break;
        case CurrencyAnimation::None:
        default:
            widget->SetCurrencyAmount(transaction.FinalAmount);
            break;
    }
}

void UIManager::CurrencyHudWidget_OnParticleArrived() {
    HapticManager::DoHaptic(engine::HapticPreset::SoftImpact, false);
}

void UIManager::OnDestroy() {
    // Released here because each handler would otherwise call into a destroyed object if its
    // publisher lives longer.
    stateChanged_.Reset();
    loadingFinished_.Reset();
    particleArrived_.Reset();
    walletChanged_.Reset();
}

}  // namespace game
