#pragma once
// Owns the upgrade items, buys their levels with the main wallet and raises one event per
// bought level; the gameplay controller turns that event into the upgrade's effect.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/economy/UpgradeItemBase.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
class RemoteConfigStore;
}  // namespace engine

namespace game {

class PlayerWallet;

/// Scene component with the list of upgrade items.
class UpgradesController final : public engine::Component {
public:
    /// The items, set in the scene (or loaded from the upgrades asset); sorted by Priority at
    /// Initialize.
    std::vector<std::unique_ptr<UpgradeItemBase>> AllUpgradeItems;

    /// One item of every kind, with the defaults written in the code.
    static std::vector<std::unique_ptr<UpgradeItemBase>> CreateAllKinds();
    /// Describes the items of an upgrades asset: one object per item, keyed by its save key.
    static void VisitItems(engine::FieldVisitor& v,
                           std::vector<std::unique_ptr<UpgradeItemBase>>& items);
    /// Replaces AllUpgradeItems with one item of every kind read from the asset at path. False
    /// (list unchanged) with a one-line error naming the file and the item when it cannot be
    /// read or an item has no prices or no effects.
    bool LoadUpgradeItemsFile(const std::string& path, std::string& error);

    /// Stores the wallet, sorts the items by Priority and starts them (Algorithms of start-up:
    /// mark initialised, OnInitialize, forward OnUpgraded to OnItemUpgraded).
    void Initialize(PlayerWallet* wallet);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// Applies remote overrides to every item in list order (prefix: the item's save key).
    void ApplyRemoteConfig(const engine::RemoteConfigStore& store);
    /// Same with the world's remote configuration store (an empty one when the world has none).
    void ApplyRemoteConfig();
    /// True once ApplyRemoteConfig ran.
    bool IsRemoteConfigApplied() const { return isRemoteConfigApplied_; }

    /// The first item that is a T, or nullptr.
    template <typename T>
    T* GetUpgradeItem() const {
        for (const auto& item : AllUpgradeItems)
            if (auto* t = dynamic_cast<T*>(item.get())) return t;
        return nullptr;
    }
    /// First item whose Effect changes target, or nullptr.
    UpgradeItemBase* ItemFor(UpgradeTarget target) const;
    /// Effect of ItemFor(target), or fallback when no item changes it.
    float EffectFor(UpgradeTarget target, float fallback = 0.0f) const;
    /// GetUpgradeItem with a success flag.
    template <typename T>
    bool TryGetUpgradeItem(T*& item) const {
        item = GetUpgradeItem<T>();
        return item != nullptr;
    }
    /// True when the item is in the list, the wallet can pay its price and it is not at its
    /// maximum level. Without a wallet: false, with the error "Wallet is not assigned!".
    bool CanLevelUpUpgradeItem(const UpgradeItemBase* item) const;
    /// Pays the item's price (source: its class name) and adds one level. True when both held.
    /// A level that cannot be stored after payment is refunded.
    bool TryUpgradeItem(UpgradeItemBase* item);
    /// Every item back to level 1 (each raises OnReset).
    void ResetAllUpgradeItemsSaveData();

    /// The wallet purchases are charged to, or nullptr.
    PlayerWallet* Wallet() const { return wallet_.Get(); }

    /// Raised with (item, new readable level) after a level was bought.
    engine::Event<UpgradeItemBase*, int> OnItemUpgraded;

    /// Stops forwarding item events and drops OnItemUpgraded's subscribers.
    void OnDestroy() override;

private:
    bool isInitialized_ = false;
    bool isRemoteConfigApplied_ = false;
    engine::Ref<PlayerWallet> wallet_;
    engine::SubscriptionBag itemSubscriptions_;
};

}  // namespace game
