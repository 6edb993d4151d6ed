/*
 * Connects the start and settings buttons to the game manager and the settings popup, and brings
 * up the upgrade buttons from the second level on. The clicks are subscribed once in OnAwake and
 * held in wiring_ until OnDestroy. Each widget reference is tested before use, so a panel with
 * some parts unset still works with the rest.
 */
#include "game/ui/MenuPanel.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/economy/UpgradesPanel.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/ui/SettingsPopup.h"

namespace game {

void MenuPanel::OnAwake() {
    if (engine::Button* b = startButton.Get())
        wiring_.Add(b->onClick.Subscribe([this] { StartButton_OnClick(); }));
    if (engine::Button* b = settingsButton.Get())
        wiring_.Add(b->onClick.Subscribe([this] { SettingsButton_OnClick(); }));
}

void MenuPanel::StartButton_OnClick() {
    game::GameManager* manager = GameManagerOrInstance();
    if (!manager) {
        engine::Log::Error("MenuPanel: no game manager to start the level");
        return;
    }
    manager->StartGameplay();
}

void MenuPanel::SettingsButton_OnClick() {
    if (SettingsPopup* popup = settingsPopup.Get()) popup->ShowPanel();
}

void MenuPanel::OnInitialize() {
    game::GameManager* manager = GameManager();
    // The upgrades panel is initialised even without a manager or gameplay controller; it then
    // receives a null controller.
    GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    if (UpgradesPanel* upgrades = upgradesPanel.Get())
        upgrades->Initialize(gameplay ? gameplay->upgradesController.Get() : nullptr, true);
    if (SettingsPopup* popup = settingsPopup.Get()) {
        popup->Initialize(manager);
        popup->HidePanel();
    }
}

void MenuPanel::OnShowPanel() {
    UIPanelBase::OnShowPanel();
    // The first level is about the run alone; upgrades appear once there is money to spend.
    LevelManager* levels = LevelManager::Instance();
    // Without a level manager the level is unknown and treated like level 1. The base show has
    // already run by then.
    if (!levels || levels->ReadableLinearLevelIndex() == 1) return;
    if (UpgradesPanel* upgrades = upgradesPanel.Get()) {
        upgrades->Show();
        upgrades->RefreshWidgetsActivity();
    }
}

void MenuPanel::OnDestroy() {
    wiring_.Clear();
    UIPanelBase::OnDestroy();
}

}  // namespace game
