/*
 * Owns the offers and stands between them and whoever displays their popups. A due offer raises
 * its own show event during LevelPrepared, and this class passes it on as OnPopupShowRequested;
 * the close travels back the same way, first to a waiting one-shot callback and then to
 * OnPopupClosed. Initialize has to come first, since without it there are no offers to tell about
 * a level. The missed and active flags are summaries of the offers' own state.
 */
#include "game/offers/PopupOfferController.h"

#include "engine/core/Log.h"
#include "game/flow/GameplayController.h"
#include "game/offers/ExamplePopupOffer.h"
#include "game/offers/MathGateLimitPopupOffer.h"
#include "game/offers/PopupOfferBase.h"

namespace game {

PopupOfferController::PopupOfferController() {
    SetUpdateEventMask(engine::kUseUpdate);
}
// Defined here, where PopupOfferBase is a complete type, because destroying the unique_ptr list
// needs its destructor.
PopupOfferController::~PopupOfferController() = default;

void PopupOfferController::Initialize(game::GameplayController* gameplayController) {
    // A repeated call changes nothing, even with another gameplay controller.
    if (isInitialized_) return;
    _gameplayController = gameplayController;
    offerSubscriptions_.Clear();
    offers_.clear();
    _typePopupOfferTable.clear();
    _popupOfferClosedCompleteActions.clear();
    Add(std::make_unique<ExamplePopupOffer>(gameplayController, this));
    Add(std::make_unique<MathGateLimitPopupOffer>(gameplayController, this));
    isInitialized_ = true;
}

void PopupOfferController::Add(std::unique_ptr<PopupOfferBase> offer) {
    // The raw pointer stays valid after the move below, as only ownership changes hands. The table
    // does not own its entries.
    PopupOfferBase* raw = offer.get();
    offerSubscriptions_.Add(raw->OnRequestPopupShow.Subscribe(
        [this](PopupOfferBase* o) { Offer_OnRequestPopupShow(o); }));
    offerSubscriptions_.Add(raw->OnRequestPopupClosed.Subscribe(
        [this](PopupOfferBase* o, bool claimed) { Offer_OnRequestPopupClosed(o, claimed); }));
    _typePopupOfferTable[raw->Kind()] = raw;
    offers_.push_back(std::move(offer));
}

std::vector<PopupOfferBase*> PopupOfferController::AllPopupOffers() const {
    std::vector<PopupOfferBase*> out;
    for (const auto& offer : offers_) out.push_back(offer.get());
    return out;
}

PopupOfferBase* PopupOfferController::GetPopupOffer(PopupOfferKind kind) const {
    auto it = _typePopupOfferTable.find(kind);
    return it == _typePopupOfferTable.end() ? nullptr : it->second;
}

void PopupOfferController::LevelPrepared(int session, int lifetime) {
    hasAnyMissedOffer_ = false;
    for (const auto& offer : offers_) {
        // The levels go in first, because a popup shown and closed during OnLevelPrepared records
        // its claim at them. The missed state is refreshed last, so it sees such a claim.
        offer->SetLevelIndices(session, lifetime);
        offer->OnLevelPrepared(session, lifetime);
        offer->RefreshMissed();
        if (offer->IsMissed()) hasAnyMissedOffer_ = true;
    }
    OnPostPrepare();
}

void PopupOfferController::ForceShow(PopupOfferBase* offer,
                                     std::function<void(bool)> onOfferCompleted) {
    if (!offer) {
        engine::Log::Warning("PopupOfferController: no offer of that kind to show");
        // Answers at once with "not claimed", so the caller is not left waiting for a close that
        // cannot come.
        if (onOfferCompleted) onOfferCompleted(false);
        return;
    }
    // Stored before the show is raised, so a popup closed at once still finds its callback.
    if (onOfferCompleted) _popupOfferClosedCompleteActions[offer] = std::move(onOfferCompleted);
    // Raised directly, bypassing the offer's due test. The callback is keyed by offer, so a second
    // forced show with a callback before the close replaces the first one.
    OnPopupShowRequested(offer);
}

bool PopupOfferController::CheckForMissedOffers() {
    if (!isInitialized_) return hasAnyMissedOffer_;
    hasAnyMissedOffer_ = false;
    // Reads the state each offer cached at its last refresh, on level preparation or popup close;
    // the rule itself is not run again.
    for (const auto& offer : offers_)
        if (offer->IsMissed()) hasAnyMissedOffer_ = true;
    return hasAnyMissedOffer_;
}

void PopupOfferController::Unload() {
    for (const auto& offer : offers_) offer->Unload();
}

void PopupOfferController::Offer_OnRequestPopupShow(PopupOfferBase* offer) {
    OnPopupShowRequested(offer);
}

void PopupOfferController::Offer_OnRequestPopupClosed(PopupOfferBase* offer, bool isClaimed) {
    auto it = _popupOfferClosedCompleteActions.find(offer);
    if (it != _popupOfferClosedCompleteActions.end()) {
        // Moved out and erased before the call, so the callback can force the same offer again
        // without its new entry being erased here.
        std::function<void(bool)> callback = std::move(it->second);
        _popupOfferClosedCompleteActions.erase(it);
        callback(isClaimed);
    }
    OnPopupClosed(offer, isClaimed);
}

void PopupOfferController::Update() {
    if (!isInitialized_) return;
    // Gathered in a local, so the member never drops to false halfway through the loop while an
    // offer's OnUpdate might read it.
    bool active = false;
    for (const auto& offer : offers_) {
        offer->OnUpdate();
        if (offer->IsOfferActive()) active = true;
    }
    isPopupOfferActive_ = active;
}

void PopupOfferController::OnDestroy() {
    // The controller's own handlers go first, so nothing the offers do while unloading calls back
    // into it.
    offerSubscriptions_.Clear();
    Unload();
    OnPostPrepare.Clear();
    OnPopupShowRequested.Clear();
    OnPopupClosed.Clear();
}

}  // namespace game
