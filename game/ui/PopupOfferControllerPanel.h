#pragma once
// The popup-offer layer above the screens: one panel per offer and a full-screen input blocker
// that keeps touches from reaching the menu and the scene while a popup is up. Offers due at
// the same level come up one after the other, in the controller's order.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

#include <deque>
#include <map>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class PopupOfferBase;
class PopupOfferController;
class PopupOfferPanelBase;

/// Popup-offer layer, initialised by the screen manager after loading.
class PopupOfferControllerPanel final : public engine::UIBehaviour {
public:
    /// Full-screen rectangle that takes every touch while a popup is up.
    engine::Ref<engine::GameObject> inputBlocker;
    /// One panel per offer.
    std::vector<engine::Ref<PopupOfferPanelBase>> popupOfferPanels;

    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// The controller given at Initialize, or nullptr.
    PopupOfferController* PopupOffersController() const { return controller_.Get(); }
    /// The panel of an offer, or nullptr.
    PopupOfferPanelBase* PanelFor(const PopupOfferBase* offer) const;
    /// The panel up now, or nullptr.
    PopupOfferPanelBase* ShownPanel() const;
    /// Offers waiting for the popup shown now to close.
    std::size_t QueuedCount() const { return queue_.size(); }

    /// Follows the controller, initialises each panel with its offer and hides the blocker.
    void Initialize(PopupOfferController* controller);

    /// Drops its subscriptions and subscribers.
    void OnDestroy() override;

private:
    void Controller_OnPostPrepare();
    void Controller_OnPopupShowRequested(PopupOfferBase* offer);
    void Panel_OnPopupShown(PopupOfferPanelBase* panel);
    void Panel_OnPopupClosed(PopupOfferPanelBase* panel, bool claimed);
    void SetBlockerActive(bool active);
    void ShowNext();

    bool isInitialized_ = false;
    engine::Ref<PopupOfferController> controller_;
    std::map<const PopupOfferBase*, engine::Ref<PopupOfferPanelBase>> _popupOfferPanelTable;
    std::deque<const PopupOfferBase*> queue_;
    engine::SubscriptionBag subscriptions_;
};

}  // namespace game
