/*
 * Passes picked-up items to the belt and, on arrival, turns them into coins in the mini-game's
 * holder. inTransit_ links the two halves: a push adds the item, and the arrival handler accepts
 * only items it finds there, so each push is consumed at most once. OnMiniGameItemConsumed then
 * tells the mini-game, which adds the experience.
 */
#include "game/minigames/ItemConsumeStation.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/minigames/ConveyorBelt.h"
#include "game/minigames/MiniGameCoinHolder.h"
#include "game/minigames/MiniGameItem.h"
#include "game/minigames/SampleMiniGame.h"
#include "game/presentation/AudioManager.h"

#include <algorithm>

namespace game {

int ItemConsumeStation::PendingCoinCount() const {
    int coins = 0;
    for (const auto& ref : inTransit_)
        if (auto* item = dynamic_cast<MiniGameItem*>(ref.Get())) coins += item->CoinCount();
    return coins;
}

void ItemConsumeStation::Initialize(MiniGameBase* miniGame) {
    _connectedMiniGame = miniGame;
    if (ConveyorBelt* belt = conveyorBelt.Get()) {
        belt->Initialize();
        // The handler captures this, so the subscription is kept in beltCompleted_ and released in
        // OnDestroy.
        beltCompleted_ =
            belt->OnMiniGameItemTransportationCompleted.Subscribe([this](MiniGameItemBase* item) {
                ConveyorBelt_OnMiniGameItemTransportationCompleted(item);
            });
    } else {
        engine::Log::Warning(
            "ItemConsumeStation '{}': no conveyor belt; items are consumed at once",
            gameObject()->name());
    }
    isInitialized_ = true;
}

void ItemConsumeStation::SetConveyorBeltLength(float beltLength) {
    if (ConveyorBelt* belt = conveyorBelt.Get()) belt->SetLength(beltLength);
}

void ItemConsumeStation::PushMiniGameItemToConveyorBelt(MiniGameItemBase* item) {
    if (!item) return;
    AudioManager::PlaySound(SoundID::Coin);
    // The item must be listed before it is handed on: without a belt the arrival handler runs
    // straight away and would ignore an unlisted item.
    inTransit_.emplace_back(item);
    if (ConveyorBelt* belt = conveyorBelt.Get())
        belt->CollectItem(item);
    else
        ConveyorBelt_OnMiniGameItemTransportationCompleted(item);
}

// Call this before the holder's DropCoinsToPlinko, since the holder refuses coins that arrive
// after it.
void ItemConsumeStation::CompleteTransportation() {
    if (ConveyorBelt* belt = conveyorBelt.Get()) belt->CompleteTransportation();
}

void ItemConsumeStation::ConveyorBelt_OnMiniGameItemTransportationCompleted(
    MiniGameItemBase* item) {
    auto it = std::find_if(inTransit_.begin(), inTransit_.end(),
                           [item](const auto& r) { return r.Get() == item; });
    if (it == inTransit_.end()) return;  // not pushed here, or consumed already
    inTransit_.erase(it);
    // Items that were destroyed on the way never arrive, so their empty references are dropped
    // here.
    inTransit_.erase(
        std::remove_if(inTransit_.begin(), inTransit_.end(), [](const auto& r) { return !r; }),
        inTransit_.end());
    auto* sample = dynamic_cast<SampleMiniGame*>(_connectedMiniGame.Get());
    auto* miniGameItem = dynamic_cast<MiniGameItem*>(item);
    // An item stopped here has already left inTransit_, but it brings neither coins nor
    // experience, because the consumed event is not raised.
    if (!sample || !miniGameItem) return;
    MiniGameCoinHolder* holder = sample->miniGameCoinHolder.Get();
    if (holder) {
        engine::Transform* target =
            holder->coinDropPoint ? holder->coinDropPoint.Get() : holder->transform();
        // The throw is only visual. The coins are added at once instead of when the 0.4 second
        // jump lands, so the count is right as soon as this handler returns.
        engine::Sequence seq = engine::Tweens::Sequence();
        seq.Append(engine::DOJump(item->transform(), target->position(), 0.2f, 1, 0.4f));
        seq.Join(engine::DOScale(item->transform(), 0.0f, 0.35f));
        seq.SetAutoKill(true).SetLink(gameObject());
        holder->AddCoins(miniGameItem->CoinCount());
    } else {
        engine::Log::Warning("ItemConsumeStation '{}': no coin holder; {} coins are not counted",
                             gameObject()->name(), miniGameItem->CoinCount());
    }
    // Raised even when there is no holder, so the item's experience still counts although its
    // coins do not.
    OnMiniGameItemConsumed(item);
}

void ItemConsumeStation::OnDestroy() {
    beltCompleted_.Reset();
    OnMiniGameItemConsumed.Clear();
}

}  // namespace game
