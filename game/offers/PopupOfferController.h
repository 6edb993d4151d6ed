#pragma once
// The logic side of the popup offers: one object per offer, told about every prepared level by
// the gameplay controller. An offer that is due asks for its popup through this controller's
// events; the popup layer (PopupOfferControllerPanel) shows it and reports its close back.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/offers/PopupOfferKind.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace game {

class GameplayController;
class PopupOfferBase;

/// Component owned by the gameplay controller.
class PopupOfferController final : public engine::Component {
public:
    /// No offers until Initialize.
    PopupOfferController();
    ~PopupOfferController() override;

    /// Makes the offers (gun offer, then gate-limit offer) and follows them. Once.
    void Initialize(game::GameplayController* gameplayController);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// The offers in show order.
    std::vector<PopupOfferBase*> AllPopupOffers() const;
    /// True when some offer's popup is up (refreshed every frame).
    bool IsPopupOfferActive() const { return isPopupOfferActive_; }
    /// True when some offer was missed at the last prepared level.
    bool HasAnyMissedOffer() const { return hasAnyMissedOffer_; }

    /// Tells every offer about the prepared level (session and lifetime readable indices); due
    /// offers request their popups from here, in list order. Then OnPostPrepare.
    void LevelPrepared(int sessionReadableLevelIndex, int lifetimeReadableLevelIndex);
    /// The offer of a kind, or nullptr.
    PopupOfferBase* GetPopupOffer(PopupOfferKind kind) const;
    /// The offer of a type, or nullptr.
    template <typename T>
    T* GetPopupOffer() const {
        for (const auto& offer : offers_)
            if (auto* typed = dynamic_cast<T*>(offer.get())) return typed;
        return nullptr;
    }
    /// Shows the offer of type T at once, whatever its rule says, and runs onOfferCompleted
    /// (with whether it was claimed) when it closes.
    template <typename T>
    void ForceShowPopupOfferUserHandled(std::function<void(bool)> onOfferCompleted) {
        ForceShow(GetPopupOffer<T>(), std::move(onOfferCompleted));
    }
    /// Recomputes HasAnyMissedOffer from the offers (when initialised) and returns it.
    bool CheckForMissedOffers();
    /// Unloads every offer (drops their events).
    void Unload();
    /// Nothing.
    void PopupOfferUserHandled(PopupOfferBase* offer, bool isClaimed) {
        (void)offer;
        (void)isClaimed;
    }

    /// Raised after LevelPrepared went through every offer.
    engine::Event<> OnPostPrepare;
    /// An offer wants its popup.
    engine::Event<PopupOfferBase*> OnPopupShowRequested;
    /// An offer's popup closed: (offer, claimed).
    engine::Event<PopupOfferBase*, bool> OnPopupClosed;

    /// The offers' frame and the active flag.
    void Update() override;
    /// Unloads the offers and drops every subscriber.
    void OnDestroy() override;

private:
    void ForceShow(PopupOfferBase* offer, std::function<void(bool)> onOfferCompleted);
    void Add(std::unique_ptr<PopupOfferBase> offer);
    void Offer_OnRequestPopupShow(PopupOfferBase* offer);
    void Offer_OnRequestPopupClosed(PopupOfferBase* offer, bool isClaimed);

    bool isInitialized_ = false;
    bool isPopupOfferActive_ = false;
    bool hasAnyMissedOffer_ = false;
    engine::Ref<game::GameplayController> _gameplayController;
    std::vector<std::unique_ptr<PopupOfferBase>> offers_;
    std::map<PopupOfferKind, PopupOfferBase*> _typePopupOfferTable;
    std::map<PopupOfferBase*, std::function<void(bool)>> _popupOfferClosedCompleteActions;
    engine::SubscriptionBag offerSubscriptions_;
};

}  // namespace game
