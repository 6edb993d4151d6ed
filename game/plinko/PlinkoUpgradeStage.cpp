/*
 * Runs the buying phase of the board: Initialize wires up the wallet, holders and input,
 * ActivateStage opens the phase and TryEndStage closes it. A purchase passes through the wallet
 * check, the first empty spawner and the charge, and then raises a persistent counter. That
 * counter also selects the next price, so progress through the price list outlives this component.
 */
#include "game/plinko/PlinkoUpgradeStage.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/PersistentStore.h"
#include "game/plinko/PlinkoCoinMultiplier.h"
#include "game/plinko/PlinkoCoinMultiplierSpawner.h"
#include "game/plinko/PlinkoInputHandler.h"
#include "game/plinko/PlinkoMultiplierHolder.h"

namespace game {

int PlinkoUpgradeStage::TotalMultipliersSpawned() {
    return PersistentStore::GetInt(totalMultiplierCountPrefKey, 0);
}

void PlinkoUpgradeStage::Initialize() {
    isActive_ = false;
    for (const auto& s : spawners)
        if (PlinkoCoinMultiplierSpawner* spawner = s.Get()) spawner->gameObject()->SetActive(true);
    // An assigned wallet wins over the manager's main one. With neither, _wallet stays unset and
    // CanAddNewMultiplier refuses each purchase.
    if (PlayerWallet* w = wallet.Get()) {
        _wallet = w;
    } else if (GameManager* manager = GameManager::InstanceIfExists()) {
        _wallet = manager->MainWallet();
    }
    // The holder's position in the list is its index, so reordering holders changes which index
    // each one is initialised with.
    for (std::size_t i = 0; i < holders.size(); ++i)
        if (PlinkoMultiplierHolder* holder = holders[i].Get()) holder->Initialize(static_cast<int>(i));
    if (PlinkoInputHandler* input = inputHandler.Get())
        inputMoved_ = input->OnMultiplierMoved.Subscribe([this] { OnMultiplierMoved.Invoke(); });
    isInitialized_ = true;
}

void PlinkoUpgradeStage::ActivateStage() {
    isActive_ = true;
    // Raised before the loop below, so subscribers run while IsActive is already true but the
    // spawners are not yet initialised by this call.
    OnActivated.Invoke();
    for (std::size_t i = 0; i < spawners.size(); ++i) {
        if (PlinkoCoinMultiplierSpawner* spawner = spawners[i].Get()) {
            spawner->gameObject()->SetActive(true);
            spawner->Initialize(static_cast<int>(i));
        }
    }
    if (PlinkoInputHandler* input = inputHandler.Get()) input->Initialize();
}

int PlinkoUpgradeStage::GetNextMultiplierPrice() const {
    const GameConfigs* configs = GameConfigs::Instance();
    if (!configs) return 0;
    return GameConfigs::GetContinousData(configs->PlinkoMultiplierBuyPrices,
                                         TotalMultipliersSpawned());
}

PlinkoCoinMultiplierSpawner* PlinkoUpgradeStage::FirstEmptySpawner() const {
    for (const auto& s : spawners)
        if (PlinkoCoinMultiplierSpawner* spawner = s.Get(); spawner && !spawner->HasMultiplier())
            return spawner;
    return nullptr;
}

bool PlinkoUpgradeStage::CanAddNewMultiplier() const {
    const PlayerWallet* w = _wallet.Get();
    return w && w->HaveEnoughBalance(GetNextMultiplierPrice()) && FirstEmptySpawner();
}

// Buys in the order make, charge, count, so a failure at either of the first two steps leaves the
// counter and therefore the price unchanged. With 2 bought so far, the price is looked up at 2 and
// success stores 3.
bool PlinkoUpgradeStage::TryAddNewCoinMultiplier() {
    if (!CanAddNewMultiplier()) return false;
    PlinkoCoinMultiplierSpawner* spawner = FirstEmptySpawner();
    const int price = GetNextMultiplierPrice();
    PlinkoCoinMultiplier* multiplier = spawner->InstantiateNewMultiplier(0);
    if (!multiplier) return false;  // nothing made, nothing charged
    if (!_wallet->TryPurchase(price, BuyMultiplierSourceID)) {
        engine::Log::Error("PlinkoUpgradeStage: the purchase of a multiplier for {} failed; it is "
                           "taken back",
                           price);
        // The slot lets go of the multiplier before its object is destroyed, so the spawner is not
        // left holding a destroyed one.
        spawner->SetMultiplier(nullptr);
        engine::Destroy(multiplier->gameObject());
        return false;
    }
    PersistentStore::SetInt(totalMultiplierCountPrefKey, TotalMultipliersSpawned() + 1);
    return true;
}

bool PlinkoUpgradeStage::TryEndStage() {
    if (!isActive_ || !isInitialized_) return false;
    // Subscribers are dropped here, so whoever needs these events must subscribe again before a
    // later activation.
    OnMultiplierMoved.Clear();
    OnActivated.Clear();
    if (PlinkoInputHandler* input = inputHandler.Get()) input->SetActiveState(false);
    isActive_ = false;
    return true;
}

void PlinkoUpgradeStage::OnDestroy() {
    // The subscribed lambda captures this, so the subscription must not outlive the component.
    inputMoved_.Reset();
    OnMultiplierMoved.Clear();
    OnActivated.Clear();
}

}  // namespace game
