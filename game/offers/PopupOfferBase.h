#pragma once
// One popup offer: it decides from the level numbers whether it wants to show, asks the
// controller to show it, and on its close pays the offer (claimed) and reports it.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/offers/PopupOfferKind.h"

#include <string>
#include <vector>

namespace game {

class GameplayController;
class PopupOfferController;

/// Abstract offer, a plain object owned by PopupOfferController.
class PopupOfferBase {
public:
    /// An offer for this gameplay controller and its offer controller.
    PopupOfferBase(game::GameplayController* gameplayController,
                   game::PopupOfferController* popupOffersController);
    virtual ~PopupOfferBase() = default;
    /// Offers are owned by their controller and never copied.
    PopupOfferBase(const PopupOfferBase&) = delete;
    /// Not assignable either.
    PopupOfferBase& operator=(const PopupOfferBase&) = delete;

    /// The offer's name (analytics origin and store key prefix).
    virtual std::string Key() const = 0;
    /// The kind of this offer.
    virtual PopupOfferKind Kind() const = 0;
    /// Whether an offer that was due and not claimed counts as missed.
    virtual bool CanBeMissed() const = 0;

    /// The gameplay controller, or nullptr once it is gone.
    game::GameplayController* GameplayController() const { return gameplayController_.Get(); }
    /// The offer controller, or nullptr once it is gone.
    game::PopupOfferController* PopupOffersController() const {
        return popupOffersController_.Get();
    }
    /// False once the configuration disabled the offer.
    bool IsOfferValid() const { return isOfferValid_; }
    /// True while the offer's popup is up.
    bool IsOfferActive() const { return isOfferActive_; }
    /// True when the offer was missed (see CheckIfOfferMissed).
    bool IsMissed() const { return isMissed_; }
    /// Session readable level of the last prepared level.
    int SessionReadableLevelIndex() const { return _sessionReadableLevelIndex; }
    /// Lifetime readable level of the last prepared level.
    int LifetimeReadableLevelIndex() const { return _lifetimeReadableLevelIndex; }

    /// Store key of the last-claimed level: Key followed by
    /// "_LastClaimedLifetimeReadableLevelIndex".
    std::string LastClaimedLifetimeReadableLevelIndexPrefKey() const;
    /// Lifetime readable level of the last claim, -1 when never claimed.
    int LastClaimedLifetimeReadableLevelIndex() const;
    /// Stores the level of a claim.
    void SetLastClaimedLifetimeReadableLevelIndex(int value);

    /// Keeps the two readable levels of the level being prepared.
    void SetLevelIndices(int sessionReadableLevelIndex, int lifetimeReadableLevelIndex);
    /// Whether the offer is due: a non-empty list, not the first level of a session unless
    /// allowed, not the level it was last claimed at (unless the configuration allows it), and
    /// the lifetime level in the list or on its continuation (last + k x last step, step > 0).
    bool CheckShouldBeShownBasedOnLeveIndex(int session, int lifetime,
                                            const std::vector<int>& levels,
                                            bool canShownAtSessionStart) const;
    /// Whether the offer was missed at the current readable level: the offer can be missed, the
    /// level reached the first listed one, and the last claim lies before the due level just
    /// passed. The continued list is searched only while it keeps growing.
    bool LevelBasedOfferMissCheck(const std::vector<int>& showOfferReadableIndexes,
                                  int currentReadableLinearLevel) const;

    /// The popup went up: active, analytics, OnOfferIsShown.
    void OfferShown();
    /// The popup closed: inactive, stores a claim, analytics, OnOfferClosed, missed state,
    /// OnRequestPopupClosed.
    void OfferClosed(bool isClaimed, bool isFromMissed);
    /// Drops both events' subscribers, then OnUnload.
    void Unload();

    /// The level was prepared; the offer may request its show from here.
    virtual void OnLevelPrepared(int sessionReadableLevelIndex, int lifetimeReadableLevelIndex) = 0;
    /// The level ended.
    virtual void OnLevelFinished(int sessionReadableLevelIndex, int lifetimeReadableLevelIndex,
                                 bool levelCompletionStatus) = 0;
    /// Every frame while the controller is initialised.
    virtual void OnUpdate() = 0;
    /// Whether the offer counts as missed now.
    virtual bool CheckIfOfferMissed() const = 0;
    /// Refreshes IsMissed from CheckIfOfferMissed.
    void RefreshMissed() { isMissed_ = CheckIfOfferMissed(); }

    /// Asks for the popup.
    engine::Event<PopupOfferBase*> OnRequestPopupShow;
    /// Reports the popup's close: (offer, claimed).
    engine::Event<PopupOfferBase*, bool> OnRequestPopupClosed;

protected:
    /// Raises OnRequestPopupShow.
    void RequestShow();
    /// Marks the offer disabled for the rest of the run.
    void SetOfferInvalid() { isOfferValid_ = false; }
    /// After OfferShown's bookkeeping.
    virtual void OnOfferIsShown() = 0;
    /// After OfferClosed's bookkeeping: pays a claim.
    virtual void OnOfferClosed(bool isClaimed) = 0;
    /// After Unload dropped the events.
    virtual void OnUnload() = 0;

private:
    engine::Ref<game::GameplayController> gameplayController_;
    engine::Ref<game::PopupOfferController> popupOffersController_;
    bool isOfferValid_ = true;
    bool isOfferActive_ = false;
    bool isMissed_ = false;
    int _sessionReadableLevelIndex = 0;
    int _lifetimeReadableLevelIndex = 0;
};

}  // namespace game
