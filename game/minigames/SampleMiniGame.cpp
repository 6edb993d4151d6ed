/*
 * Passes the coins gathered in a stretch to a connected receiver. The receiver is stored as a
 * plain component and cast to the coin interface at each use. Initialising prepares the holder
 * before the receiver; activation finishes the belt, takes the holder's count, passes it on and
 * raises the event.
 */
#include "game/minigames/SampleMiniGame.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/minigames/IMiniGameCoinReceiver.h"
#include "game/minigames/ItemConsumeStation.h"
#include "game/minigames/MiniGameCoinHolder.h"

namespace game {

IMiniGameCoinReceiver* SampleMiniGame::ConnectedPlinko() const {
    return dynamic_cast<IMiniGameCoinReceiver*>(connectedPlinko.Get());
}

void SampleMiniGame::SetConnectedPlinko(engine::Component* receiver) {
    // Null passes this test and disconnects; a component that fails it leaves the earlier
    // connection in place.
    if (receiver && !dynamic_cast<IMiniGameCoinReceiver*>(receiver)) {
        engine::Log::Error("SampleMiniGame '{}': '{}' cannot receive coins; not connected",
                           gameObject()->name(), receiver->gameObject()->name());
        return;
    }
    connectedPlinko = receiver;
}

void SampleMiniGame::OnInitialize() {
    if (MiniGameCoinHolder* holder = miniGameCoinHolder.Get())
        holder->Initialize();
    else
        engine::Log::Warning("SampleMiniGame '{}': no coin holder; no coins are counted",
                             gameObject()->name());
    if (IMiniGameCoinReceiver* receiver = ConnectedPlinko()) receiver->Initialize();
}

void SampleMiniGame::OnItemCollected(MiniGameItemBase*) {}

void SampleMiniGame::OnActivateMiniGame() {
    // Items still riding the belt were collected in this stretch: they count now, not after
    // the holder has handed its coins over.
    if (ItemConsumeStation* station = itemConsumeStation.Get()) station->CompleteTransportation();
    // Stays 0 when there is no holder, and the receiver is still given that count and activated.
    int count = 0;
    if (MiniGameCoinHolder* holder = miniGameCoinHolder.Get()) holder->DropCoinsToPlinko(count);
    handedOverCoinCount_ = count;
    if (IMiniGameCoinReceiver* receiver = ConnectedPlinko()) {
        // The count goes in first, so the receiver already has its coins when it becomes active.
        receiver->SetCoinCount(count);
        receiver->SetActiveState(true);
    } else {
        engine::Log::Info(
            "SampleMiniGame '{}': {} coins collected, no board connected to take them",
            gameObject()->name(), count);
    }
    // Raised last, so subscribers can already read the stored count.
    OnCoinsHandedOver(this, count);
}

void SampleMiniGame::OnDestroy() {
    OnCoinsHandedOver.Clear();
    MiniGameBase::OnDestroy();
}

}  // namespace game
