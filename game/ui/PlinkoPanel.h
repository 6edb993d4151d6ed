#pragma once
// The Plinko upgrade screen: a button that buys a new coin multiplier ("NEW BAG $price") and a
// continue button that ends the Plinko sequence and the level.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/UIPanelBase.h"

#include <functional>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GameplayController;
class IPlinkoUpgradeStage;

/// Plinko upgrade panel.
class PlinkoPanel final : public UIPanelBase {
public:
    /// Buys a multiplier.
    engine::Ref<engine::Button> buyButton;
    /// Ends the Plinko sequence.
    engine::Ref<engine::Button> continueButton;
    /// The buy button's label.
    engine::Ref<engine::Text> text_BuyButton;
    /// Backdrop behind the panel, active while it is shown.
    engine::Ref<engine::GameObject> backgroundPanel;
    /// Finds the upgrade stage of the current level. Unset: the stage of the board connected to
    /// the level's first mini-game, else the first component implementing the stage anywhere in
    /// the live level.
    std::function<IPlinkoUpgradeStage*()> upgradeStageLocator;

    /// The stage the panel works with, or nullptr (none found, or its level was unloaded).
    IPlinkoUpgradeStage* UpgradeStage() const { return _plinkoUpgradeStage.Get(); }
    /// The buy label for a price: "NEW BAG $" followed by the price.
    static std::string BuyButtonText(int price);

    /// Buys a multiplier through the stage.
    void BuyButton_OnClick();
    /// Ends the stage and the Plinko sequence, then drops the button wiring.
    void ContinueButton_OnClick();
    /// Brings the buttons in line with the stage (nothing without one).
    void UpdateButtons();

protected:
    /// The base show, then wires the buttons, finds the stage and updates the buttons.
    void OnShowPanel() override;
    /// The base hide, then the backdrop off.
    void OnHidePanel() override;
    void OnDestroy() override;

private:
    IPlinkoUpgradeStage* FindUpgradeStage() const;

    engine::Ref<GameplayController> _gameplayController;
    engine::Ref<IPlinkoUpgradeStage> _plinkoUpgradeStage;
    engine::SubscriptionBag buttonWiring_;
    engine::Subscription multiplierMoved_;
    engine::Subscription walletChanged_;
};

}  // namespace game
