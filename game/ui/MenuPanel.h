#pragma once
// The menu shown while a level waits for its first tap: the start button, the settings
// button with its popup, and (from level 2 on) the upgrade buttons.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class Button;
}

namespace game {

class SettingsPopup;
class UpgradesPanel;

/// Menu panel.
class MenuPanel final : public UIPanelBase {
public:
    /// Starts the level (a tap on the open scene does too).
    engine::Ref<engine::Button> startButton;
    /// Opens the settings popup.
    engine::Ref<engine::Button> settingsButton;
    /// The settings popup.
    engine::Ref<SettingsPopup> settingsPopup;
    /// The upgrade buttons shown at the start of a level.
    engine::Ref<UpgradesPanel> upgradesPanel;

    /// The start button: GameManager::StartGameplay.
    void StartButton_OnClick();
    /// The settings button: shows the popup.
    void SettingsButton_OnClick();

protected:
    /// Wires the two buttons.
    void OnAwake() override;
    /// The upgrades panel takes the gameplay controller's upgrades; the popup starts hidden.
    void OnInitialize() override;
    /// The base show, then from readable level 2 on the upgrade buttons.
    void OnShowPanel() override;
    void OnDestroy() override;

private:
    engine::SubscriptionBag wiring_;
};

}  // namespace game
