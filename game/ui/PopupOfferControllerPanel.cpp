/*
 * Connects offers to their popup panels and shows one popup at a time over an input blocker.
 * Initialize must come first: it subscribes to the controller and the panels and fills the table
 * from offer to panel. A show request then opens its panel or waits in queue_, and each close lets
 * the next one in. The blocker goes on when a panel reports itself shown and off once nothing is
 * shown or active.
 */
#include "game/ui/PopupOfferControllerPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/offers/PopupOfferBase.h"
#include "game/offers/PopupOfferController.h"
#include "game/ui/PopupOfferPanelBase.h"

#include <algorithm>

namespace game {

// Can be called again: old subscriptions, table entries and waiting offers are dropped first, so
// no handler is registered twice.
void PopupOfferControllerPanel::Initialize(PopupOfferController* controller) {
    subscriptions_.Clear();
    _popupOfferPanelTable.clear();
    queue_.clear();
    controller_ = controller;
    if (controller) {
        subscriptions_.Add(
            controller->OnPostPrepare.Subscribe([this] { Controller_OnPostPrepare(); }));
        subscriptions_.Add(controller->OnPopupShowRequested.Subscribe(
            [this](PopupOfferBase* offer) { Controller_OnPopupShowRequested(offer); }));
    }
    for (const auto& ref : popupOfferPanels) {
        PopupOfferPanelBase* panel = ref.Get();
        if (!panel) continue;
        PopupOfferBase* offer =
            controller ? controller->GetPopupOffer(panel->PopupOfferType()) : nullptr;
        // A panel without an offer is still initialised, with null, and subscribed. It gets no
        // table entry, so neither PanelFor nor ShownPanel can find it.
        panel->Initialize(offer);
        subscriptions_.Add(panel->OnPopupShown.Subscribe(
            [this](PopupOfferPanelBase* p) { Panel_OnPopupShown(p); }));
        subscriptions_.Add(panel->OnPopupClosed.Subscribe(
            [this](PopupOfferPanelBase* p, bool claimed) { Panel_OnPopupClosed(p, claimed); }));
        if (offer) _popupOfferPanelTable[offer] = panel;
    }
    SetBlockerActive(false);
    isInitialized_ = true;
}

// A null offer yields null as well, since only real offers are entered in the table.
PopupOfferPanelBase* PopupOfferControllerPanel::PanelFor(const PopupOfferBase* offer) const {
    auto it = _popupOfferPanelTable.find(offer);
    return it == _popupOfferPanelTable.end() ? nullptr : it->second.Get();
}

PopupOfferPanelBase* PopupOfferControllerPanel::ShownPanel() const {
    for (const auto& [offer, ref] : _popupOfferPanelTable)
        if (PopupOfferPanelBase* panel = ref.Get(); panel && panel->IsShown()) return panel;
    return nullptr;
}

void PopupOfferControllerPanel::Controller_OnPostPrepare() {
    if (!isInitialized_) return;
    for (const auto& ref : popupOfferPanels)
        if (PopupOfferPanelBase* panel = ref.Get()) panel->Prepare();
}

void PopupOfferControllerPanel::Controller_OnPopupShowRequested(PopupOfferBase* offer) {
    PopupOfferPanelBase* panel = PanelFor(offer);
    if (!panel) {
        engine::Log::Warning("PopupOfferControllerPanel: no panel for offer {}",
                             offer ? offer->Key() : std::string("(none)"));
        return;
    }
    // A repeated request for an offer that is already up or waiting is ignored, so an offer is
    // queued at most once.
    if (panel->IsShown() || std::find(queue_.begin(), queue_.end(), offer) != queue_.end()) return;
    // One popup at a time: an offer due while another is up waits for it, in request order.
    if (ShownPanel()) {
        queue_.push_back(offer);
        return;
    }
    panel->ShowPopup();
}

void PopupOfferControllerPanel::ShowNext() {
    // With A up and B and C waiting, closing A opens B; the loop then stops because B is shown,
    // and C waits for the next close. If a panel is missing or does not end up shown, the loop
    // goes on to the next offer.
    while (!queue_.empty() && !ShownPanel()) {
        const PopupOfferBase* offer = queue_.front();
        queue_.pop_front();
        if (PopupOfferPanelBase* panel = PanelFor(offer)) panel->ShowPopup();
    }
}

void PopupOfferControllerPanel::Panel_OnPopupShown(PopupOfferPanelBase* /*panel*/) {
    SetBlockerActive(true);
}

void PopupOfferControllerPanel::Panel_OnPopupClosed(PopupOfferPanelBase* /*panel*/,
                                                    bool /*claimed*/) {
    // The closing panel must already report itself as not shown here; otherwise ShownPanel still
    // finds it and the queue does not advance.
    ShowNext();
    if (ShownPanel()) return;
    // An offer can still be active with no popup on screen, and the blocker then stays on.
    if (PopupOfferController* controller = controller_.Get())
        for (PopupOfferBase* offer : controller->AllPopupOffers())
            if (offer->IsOfferActive()) return;
    SetBlockerActive(false);
}

void PopupOfferControllerPanel::SetBlockerActive(bool active) {
    if (engine::GameObject* blocker = inputBlocker.Get()) blocker->SetActive(active);
}

void PopupOfferControllerPanel::OnDestroy() {
    subscriptions_.Clear();
}

}  // namespace game
