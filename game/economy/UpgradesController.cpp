/*
 * Owns the upgrade items and carries out their purchases. LoadUpgradeItemsFile builds and replaces
 * the list, and Initialize sorts it, starts the items and forwards their OnUpgraded events to
 * OnItemUpgraded. A list loaded after Initialize is therefore unsorted and unforwarded until
 * Initialize runs again. TryUpgradeItem takes the money from the wallet and raises the stored
 * level, while EffectFor reads the effect at that level for the rest of the game.
 */
#include "game/economy/UpgradesController.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/RemoteConfigStore.h"
#include "game/economy/IncomeUpgradeItem.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/RangeUpgradeItem.h"
#include "game/economy/RateUpgradeItem.h"
#include "game/economy/YearUpgradeItem.h"
#include "game/presentation/AudioManager.h"

#include <algorithm>

namespace game {

// The order matters for items of equal Priority, since the stable sort in Initialize keeps it.
std::vector<std::unique_ptr<UpgradeItemBase>> UpgradesController::CreateAllKinds() {
    std::vector<std::unique_ptr<UpgradeItemBase>> items;
    items.push_back(std::make_unique<IncomeUpgradeItem>());
    items.push_back(std::make_unique<PowerUpgradeItem>());
    items.push_back(std::make_unique<RateUpgradeItem>());
    items.push_back(std::make_unique<RangeUpgradeItem>());
    items.push_back(std::make_unique<YearUpgradeItem>());
    return items;
}

void UpgradesController::VisitItems(engine::FieldVisitor& v,
                                    std::vector<std::unique_ptr<UpgradeItemBase>>& items) {
    for (auto& item : items) {
        UpgradeItemBase& target = *item;
        // The save key also names the item's object in the tuning file, so changing a key means
        // changing the file with it.
        v.Object(target.SavePrefKey(),
                 [&](engine::FieldVisitor& inner) { target.VisitFields(inner); });
    }
}

// Reads into a fresh list and swaps it in only after every check has passed, so a failed load
// leaves the current items untouched. A successful one destroys the old items, and pointers
// obtained from ItemFor before it become invalid.
bool UpgradesController::LoadUpgradeItemsFile(const std::string& path, std::string& error) {
    auto items = CreateAllKinds();
    if (!engine::JsonFieldReader::LoadFile(
            path, [&](engine::FieldVisitor& v) { VisitItems(v, items); }, error))
        return false;
    for (const auto& item : items) {
        // Levels past the end continue from the listed values, which needs at least one to start
        // from.
        if (item->Prices.empty() || item->Effects.empty()) {
            error = path + ": $." + item->SavePrefKey() +
                    ": expected at least one price and one effect";
            return false;
        }
    }
    AllUpgradeItems = std::move(items);
    return true;
}

// A null wallet is accepted here; the purchase methods then log an error and refuse.
void UpgradesController::Initialize(PlayerWallet* wallet) {
    wallet_ = wallet;
    // Stable, so items of equal priority keep the order they were listed in.
    std::stable_sort(AllUpgradeItems.begin(), AllUpgradeItems.end(),
                     [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
    itemSubscriptions_.Clear();  // a second Initialize must not forward each purchase twice
    for (auto& item : AllUpgradeItems) {
        if (!item) continue;
        // Marked first, so the item already counts as initialized inside its OnInitialize hook.
        item->MarkInitialized();
        item->OnInitialize();
        // OnUpgraded is also raised by the debug downgrade, so listeners of OnItemUpgraded can
        // receive a lower level than before.
        itemSubscriptions_.Add(item->OnUpgraded.Subscribe(
            [this](UpgradeItemBase* upgraded, int level) { OnItemUpgraded(upgraded, level); }));
    }
    isInitialized_ = true;
}

void UpgradesController::ApplyRemoteConfig(const engine::RemoteConfigStore& store) {
    for (auto& item : AllUpgradeItems)
        if (item) item->ApplyRemoteConfig(store);
    isRemoteConfigApplied_ = true;
}

void UpgradesController::ApplyRemoteConfig() {
    if (const auto* store = engine::World::Service<engine::RemoteConfigStore>()) {
        ApplyRemoteConfig(*store);
        return;
    }
    // With no store registered an empty one is applied, so the items' OnApplyRemoteConfig hooks
    // still run and the applied flag is still set.
    ApplyRemoteConfig(engine::RemoteConfigStore{});
}

bool UpgradesController::CanLevelUpUpgradeItem(const UpgradeItemBase* item) const {
    const PlayerWallet* wallet = wallet_.Get();
    if (!wallet) {
        engine::Log::Error("Wallet is not assigned!");
        return false;
    }
    if (!item) return false;
    // Compares addresses only, so a pointer that is not in the list is turned down before it is
    // dereferenced.
    const bool listed = std::any_of(AllUpgradeItems.begin(), AllUpgradeItems.end(),
                                    [&](const auto& i) { return i.get() == item; });
    if (!listed) return false;
    // Having exactly the price is enough: 100 in the wallet buys an item costing 100.
    return wallet->CurrencyAmount() >= static_cast<float>(item->Price()) && !item->IsAtMaxLevel();
}

// Pays first, then stores the level. OnItemUpgraded is raised inside ApplyUpgradeOneLevel, so its
// listeners run with the money already taken and before the sound plays.
bool UpgradesController::TryUpgradeItem(UpgradeItemBase* item) {
    PlayerWallet* wallet = wallet_.Get();
    if (!wallet) {
        engine::Log::Error("Wallet is not assigned!");
        return false;
    }
    // A maxed item is refused before paying, so no money goes for a level that cannot come.
    if (!item || item->IsAtMaxLevel()) return false;
    // Read once and kept, so a refund returns exactly the amount that was paid.
    const int price = item->Price();
    if (!wallet->TryPurchase(price, item->SavePrefKey())) return false;
    if (!item->ApplyUpgradeOneLevel()) {
        // The money is gone but the level is not: give it back rather than lose it.
        wallet->AddCurrency(IncomeData(item->SavePrefKey(), static_cast<float>(price), false));
        return false;
    }
    AudioManager::PlaySound(SoundID::PlayerUpgrade, true, 1.0f, false);
    return true;
}

// The items raise OnReset here, not OnUpgraded, so OnItemUpgraded stays silent and its listeners
// must learn of the reset another way.
void UpgradesController::ResetAllUpgradeItemsSaveData() {
    for (auto& item : AllUpgradeItems)
        if (item) item->ResetSaveData();
}

void UpgradesController::OnDestroy() {
    // The forwarding handlers capture this controller, so they are dropped before it goes away.
    itemSubscriptions_.Clear();
    OnItemUpgraded.Clear();
}

// The first match wins, which after Initialize is the one with the lowest Priority. The controller
// keeps ownership of the returned item.
UpgradeItemBase* UpgradesController::ItemFor(UpgradeTarget target) const {
    for (const auto& item : AllUpgradeItems)
        if (item && item->Target() == target) return item.get();
    return nullptr;
}

// Nothing is cached, so a purchase shows in the next call. Enabled is not consulted: an item
// without a button still contributes its effect, and the fallback serves only when no item has the
// target.
float UpgradesController::EffectFor(UpgradeTarget target, float fallback) const {
    const UpgradeItemBase* item = ItemFor(target);
    return item ? item->Effect() : fallback;
}

}  // namespace game
