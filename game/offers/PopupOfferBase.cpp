/*
 * Decides from level numbers whether an offer is due or missed, and does the bookkeeping when its
 * popup opens and closes. SetLevelIndices has to run before the popup closes, because a claim is
 * recorded at the lifetime level it stored. That record lives in the persistent store under a key
 * built from Key(), and both the due test and the missed test read it back. Showing is only
 * requested here, through an event; OfferShown and OfferClosed are how the outcome comes back.
 */
#include "game/offers/PopupOfferBase.h"

#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PersistentStore.h"
#include "game/offers/OfferAnalytics.h"
#include "game/offers/PopupOfferController.h"

namespace game {
namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

PopupOfferBase::PopupOfferBase(game::GameplayController* gameplayController,
                               game::PopupOfferController* popupOffersController)
    : gameplayController_(gameplayController), popupOffersController_(popupOffersController) {}

std::string PopupOfferBase::LastClaimedLifetimeReadableLevelIndexPrefKey() const {
    return Key() + "_LastClaimedLifetimeReadableLevelIndex";
}

int PopupOfferBase::LastClaimedLifetimeReadableLevelIndex() const {
    // The -1 default lies below any positive due level, so an offer that was never claimed counts
    // as unclaimed in the missed test.
    return PersistentStore::GetInt(LastClaimedLifetimeReadableLevelIndexPrefKey(), -1);
}

void PopupOfferBase::SetLastClaimedLifetimeReadableLevelIndex(int value) {
    PersistentStore::SetInt(LastClaimedLifetimeReadableLevelIndexPrefKey(), value);
}

void PopupOfferBase::SetLevelIndices(int sessionReadableLevelIndex,
                                     int lifetimeReadableLevelIndex) {
    _sessionReadableLevelIndex = sessionReadableLevelIndex;
    _lifetimeReadableLevelIndex = lifetimeReadableLevelIndex;
}

bool PopupOfferBase::CheckShouldBeShownBasedOnLeveIndex(int session, int lifetime,
                                                        const std::vector<int>& levels,
                                                        bool canShownAtSessionStart) const {
    if (levels.empty()) return false;
    if (session == 1 && !canShownAtSessionStart) return false;
    // Keeps a level that is prepared again after a claim from offering the same reward twice.
    if (!GameConfigs::Live().OfferPopupsCanBeShownIfClaimedAtSameLevel &&
        lifetime == LastClaimedLifetimeReadableLevelIndex())
        return false;
    for (int level : levels)
        if (level == lifetime) return true;
    if (levels.size() < 2) return false;
    // Widened to long long so that the subtractions cannot overflow int.
    const long long last = levels.back();
    const long long step = last - levels[levels.size() - 2];
    // With {3, 7, 12} the step is 5, so 17 and 22 are due but 15 is not, as 3 is left over.
    // Testing step > 0 first also keeps a zero step out of the remainder.
    return lifetime > last && step > 0 && (lifetime - last) % step == 0;
}

bool PopupOfferBase::LevelBasedOfferMissCheck(const std::vector<int>& levels,
                                              int currentReadableLinearLevel) const {
    // CanBeMissed and the list are tested before the first entry is read.
    if (!CanBeMissed() || levels.empty()) return false;
    if (currentReadableLinearLevel < levels[0]) return false;
    int previous = GameConfigs::GetContinousData(levels, 0);
    // Walks to the last due level not above the current one. With {3, 7, 12} at level 8, previous
    // goes from 3 to 7 and stops because 12 is still ahead; the offer is then missed unless it was
    // claimed at 7 or later. A due level equal to the current one already counts as reached.
    for (int i = 1;; ++i) {
        const int value = GameConfigs::GetContinousData(levels, i);
        // A one-entry list, a last step of 0 or less, or a continuation that saturated never
        // passes the current level: the last due level is then the one already reached.
        if (value <= previous || currentReadableLinearLevel < value) break;
        previous = value;
    }
    return previous > 0 && LastClaimedLifetimeReadableLevelIndex() < previous;
}

void PopupOfferBase::RequestShow() {
    OnRequestPopupShow(this);
}

void PopupOfferBase::OfferShown() {
    isOfferActive_ = true;
    OfferAnalytics::PopupShown("PopupOffer_" + Key());
    OnOfferIsShown();
}

void PopupOfferBase::OfferClosed(bool isClaimed, bool isFromMissed) {
    isOfferActive_ = false;
    const std::string origin = "PopupOffer_" + Key();
    if (isClaimed) {
        // Stored before RefreshMissed below, which may read it; otherwise an offer just claimed
        // could still count as missed.
        SetLastClaimedLifetimeReadableLevelIndex(_lifetimeReadableLevelIndex);
        OfferAnalytics::PopupAccepted(origin, BoolText(isFromMissed));
    } else {
        OfferAnalytics::PopupRejected(origin, BoolText(isFromMissed));
    }
    OnOfferClosed(isClaimed);
    RefreshMissed();
    // Raised last, so that subscribers find the offer inactive, its claim paid and its missed
    // state fresh.
    OnRequestPopupClosed(this, isClaimed);
}

void PopupOfferBase::Unload() {
    // Cleared before OnUnload, so nothing a derived offer does there can reach the old
    // subscribers.
    OnRequestPopupShow.Clear();
    OnRequestPopupClosed.Clear();
    OnUnload();
}

}  // namespace game
