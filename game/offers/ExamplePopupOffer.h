#pragma once
// The gun offer: raises the main gun's upgrade level by one for a rewarded ad.

#include "game/offers/StatPopupOfferBase.h"
#include "game/player/GunData.h"

namespace game {

class GunDataCollection;

/// Gun upgrade offer ("ExamplePopupOffer"), never missed.
class ExamplePopupOffer final : public StatPopupOfferBase {
public:
    /// An offer for this gameplay controller and offer controller.
    using StatPopupOfferBase::StatPopupOfferBase;

    /// The offer's name.
    std::string Key() const override { return "ExamplePopupOffer"; }
    /// Its kind.
    PopupOfferKind Kind() const override { return PopupOfferKind::ExamplePopupOffer; }
    /// Never missed.
    bool CanBeMissed() const override { return false; }

    /// The gun's data at its stored level (set when the offer became due).
    const GunData& CurrentGunData() const { return currentGunData_; }
    /// The gun's data one level up (set when the offer became due).
    const GunData& OfferredGunData() const { return offerredGunData_; }
    /// The main gun collection, or nullptr.
    game::GunDataCollection* GunDataCollection() const;

    /// Due by the configured list and the gun can still be upgraded: keeps both data and asks
    /// for the show. A disabled offer turns invalid.
    void OnLevelPrepared(int sessionReadableLevelIndex, int lifetimeReadableLevelIndex) override;
    /// Nothing.
    void OnLevelFinished(int, int, bool) override {}
    /// Nothing.
    void OnUpdate() override {}
    /// Never missed.
    bool CheckIfOfferMissed() const override { return false; }

protected:
    void OnOfferIsShown() override {}
    /// A claim upgrades the main gun collection.
    void OnOfferClosed(bool isClaimed) override;
    void OnUnload() override {}

private:
    GunData currentGunData_;
    GunData offerredGunData_;
};

}  // namespace game
