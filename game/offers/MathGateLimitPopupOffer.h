#pragma once
// The gate-limit offer: raises the math gates' value limit to its next step for a rewarded ad.

#include "game/offers/PopupOfferBase.h"

namespace game {

/// Gate-limit offer ("MathGateLimitOffer"), never missed.
class MathGateLimitPopupOffer final : public PopupOfferBase {
public:
    using PopupOfferBase::PopupOfferBase;

    std::string Key() const override { return "MathGateLimitOffer"; }
    PopupOfferKind Kind() const override { return PopupOfferKind::MathGateLimitPopupOffer; }
    bool CanBeMissed() const override { return false; }

    /// Asks for the show when due by the configured list; a disabled offer turns invalid.
    void OnLevelPrepared(int sessionReadableLevelIndex, int lifetimeReadableLevelIndex) override;
    void OnLevelFinished(int, int, bool) override {}
    void OnUpdate() override {}
    bool CheckIfOfferMissed() const override { return false; }

protected:
    void OnOfferIsShown() override {}
    /// A claim raises the gameplay controller's gate limit index.
    void OnOfferClosed(bool isClaimed) override;
    void OnUnload() override {}
};

}  // namespace game
