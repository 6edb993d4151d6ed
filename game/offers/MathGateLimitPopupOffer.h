#pragma once
// The gate-limit offer: raises the math gates' value limit to its next step for a rewarded ad.

#include "game/offers/PopupOfferBase.h"

namespace game {

/// Gate-limit offer ("MathGateLimitOffer"), never missed.
class MathGateLimitPopupOffer final : public PopupOfferBase {
public:
    /// An offer for this gameplay controller and offer controller.
    using PopupOfferBase::PopupOfferBase;

    /// The offer's name.
    std::string Key() const override { return "MathGateLimitOffer"; }
    /// Its kind.
    PopupOfferKind Kind() const override { return PopupOfferKind::MathGateLimitPopupOffer; }
    /// Never missed.
    bool CanBeMissed() const override { return false; }

    /// Asks for the show when due by the configured list; a disabled offer turns invalid.
    void OnLevelPrepared(int sessionReadableLevelIndex, int lifetimeReadableLevelIndex) override;
    /// Nothing.
    void OnLevelFinished(int, int, bool) override {}
    /// Nothing.
    void OnUpdate() override {}
    /// Never missed.
    bool CheckIfOfferMissed() const override { return false; }

protected:
    void OnOfferIsShown() override {}
    /// A claim raises the gameplay controller's gate limit index.
    void OnOfferClosed(bool isClaimed) override;
    void OnUnload() override {}
};

}  // namespace game
