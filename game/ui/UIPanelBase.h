#pragma once
// Base of the full-screen panels and popups: a canvas group that shows or hides the panel as
// a whole, the game manager handed over at initialisation, and shown / hidden events.
// Subclasses extend OnInitialize, OnShowPanel and OnHidePanel, calling the base first.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class GameManager;

/// A panel on the screen canvas.
class UIPanelBase : public engine::UIBehaviour {
public:
    /// The panel's canvas group, found on first use (added when the object has none).
    engine::CanvasGroup* CanvasGroup();
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True between ShowPanel and HidePanel.
    bool IsShown() const { return isShown_; }
    /// The game manager given at Initialize, or nullptr before.
    game::GameManager* GameManager() const { return gameManager_.Get(); }

    /// Stores the game manager, sets IsInitialized and runs OnInitialize.
    void Initialize(game::GameManager* gameManager);
    /// Sets IsShown, runs OnShowPanel and raises OnPanelShown.
    void ShowPanel();
    /// Clears IsShown, runs OnHidePanel and raises OnPanelHidden.
    void HidePanel();

    /// Raised after the panel was shown.
    engine::Event<> OnPanelShown;
    /// Raised after the panel was hidden.
    engine::Event<> OnPanelHidden;

protected:
    /// Start-up of the subclass, after the game manager is known. Nothing by default.
    virtual void OnInitialize() {}
    /// Hides: alpha 0, not interactable, not blocking the pointer.
    virtual void OnHidePanel();
    /// Shows: alpha 1, interactable, blocking the pointer.
    virtual void OnShowPanel();
    /// The game manager given at Initialize, else the scene's one (for handlers that may run
    /// before initialisation, such as a button pressed early).
    game::GameManager* GameManagerOrInstance() const;

    void OnDestroy() override;

private:
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<game::GameManager> gameManager_;
    bool isInitialized_ = false;
    bool isShown_ = false;
};

}  // namespace game
