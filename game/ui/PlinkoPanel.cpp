/*
 * Keeps the buy and continue buttons in step with an upgrade stage that is looked up afresh on
 * every show. Clicks on the buy button, multiplier moves and wallet changes all end in
 * UpdateButtons, which asks the stage for its current state and price. Continue ends the stage
 * first and the gameplay sequence second. Hiding the panel keeps the stage and wallet
 * subscriptions; the next show or OnDestroy drops them.
 */
#include "game/ui/PlinkoPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/minigames/SampleMiniGame.h"
#include "game/plinko/PlinkoController.h"
#include "game/plinko/PlinkoUpgradeStage.h"
#include "game/track/RunnerLevel.h"
#include "game/ui/IPlinkoUpgradeStage.h"

#include <string>

namespace game {

std::string PlinkoPanel::BuyButtonText(int price) {
    // A price of 250 gives "NEW BAG $250".
    return "NEW BAG $" + std::to_string(price);
}

// A set locator decides alone: its null result is returned without a further search. Otherwise an
// empty mini-game list, another kind of mini-game, a missing board or a board without a stage each
// fall through to the search of the whole level, since dynamic_cast turns null into null.
IPlinkoUpgradeStage* PlinkoPanel::FindUpgradeStage() const {
    if (upgradeStageLocator) return upgradeStageLocator();
    LevelManager* levels = LevelManager::InstanceIfExists();
    engine::GameObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    if (!level) return nullptr;
    // The board fed by the level's first mini-game; a level whose board has no mini-game in
    // front of it still gets its stage.
    if (const RunnerLevel* runner = level->GetComponent<RunnerLevel>(); runner && !runner->AllMiniGames().empty())
        if (const auto* miniGame = dynamic_cast<const SampleMiniGame*>(runner->AllMiniGames().front().Get()))
            if (auto* board = dynamic_cast<PlinkoController*>(miniGame->ConnectedPlinko()))
                if (PlinkoUpgradeStage* stage = board->upgradeStage.Get()) return stage;
    return level->GetComponentInChildren<IPlinkoUpgradeStage>(true);
}

void PlinkoPanel::OnShowPanel() {
    UIPanelBase::OnShowPanel();
    game::GameManager* manager = GameManagerOrInstance();
    _gameplayController = manager ? manager->gameplayController.Get() : nullptr;

    // Wired afresh on every show: a second show without a continue in between must not make
    // one click buy twice.
    buttonWiring_.Clear();
    if (engine::Button* b = buyButton.Get()) {
        buttonWiring_.Add(b->onClick.Subscribe([this] { BuyButton_OnClick(); }));
        // A handler of its own, so a click refreshes the buttons even when the purchase raises
        // neither of the events subscribed below.
        buttonWiring_.Add(b->onClick.Subscribe([this] { UpdateButtons(); }));
    }
    if (engine::Button* b = continueButton.Get())
        buttonWiring_.Add(b->onClick.Subscribe([this] { ContinueButton_OnClick(); }));

    _plinkoUpgradeStage = FindUpgradeStage();
    // Reset before the new lookups are used, so a show that finds no stage or no wallet does not
    // keep listening to the previous one.
    multiplierMoved_.Reset();
    walletChanged_.Reset();
    if (IPlinkoUpgradeStage* stage = _plinkoUpgradeStage.Get())
        multiplierMoved_ = stage->OnMultiplierMoved.Subscribe([this] { UpdateButtons(); });
    else
        engine::Log::Warning("PlinkoPanel: the level has no Plinko upgrade stage");
    if (PlayerWallet* wallet = manager ? manager->MainWallet() : nullptr)
        walletChanged_ = wallet->OnCurrencyChanged.Subscribe(
            [this](PlayerWallet*, const TransactionData&) { UpdateButtons(); });

    if (engine::GameObject* background = backgroundPanel.Get()) background->SetActive(true);
    // Has to follow the stage lookup, because it reads the stage found there.
    UpdateButtons();
}

void PlinkoPanel::UpdateButtons() {
    IPlinkoUpgradeStage* stage = _plinkoUpgradeStage.Get();
    if (!stage) return;
    if (engine::Button* b = buyButton.Get()) b->SetInteractable(stage->CanAddNewMultiplier());
    if (engine::Text* t = text_BuyButton.Get())
        t->SetText(BuyButtonText(stage->GetNextMultiplierPrice()));
    if (engine::Button* b = continueButton.Get()) b->SetInteractable(true);
}

void PlinkoPanel::BuyButton_OnClick() {
    if (IPlinkoUpgradeStage* stage = _plinkoUpgradeStage.Get()) stage->TryAddNewCoinMultiplier();
}

// Without a stage the gameplay sequence still ends; without a gameplay controller only an error is
// logged. The wiring goes in either case, so both buttons stay without effect until the next show.
void PlinkoPanel::ContinueButton_OnClick() {
    if (IPlinkoUpgradeStage* stage = _plinkoUpgradeStage.Get()) stage->TryEndStage();
    if (GameplayController* gameplay = _gameplayController.Get())
        gameplay->EndPlinkoSequence();
    else
        engine::Log::Error("PlinkoPanel: no gameplay controller to end the Plinko sequence");
    // Dropped after the calls above, which may already have hidden the panel.
    buttonWiring_.Clear();
}

void PlinkoPanel::OnHidePanel() {
    UIPanelBase::OnHidePanel();
    if (engine::GameObject* background = backgroundPanel.Get()) background->SetActive(false);
}

void PlinkoPanel::OnDestroy() {
    buttonWiring_.Clear();
    multiplierMoved_.Reset();
    walletChanged_.Reset();
    UIPanelBase::OnDestroy();
}

}  // namespace game
