#pragma once
// Drops the Plinko board's coins from the faucet in batches: each batch is announced by a bulge
// running down the faucet's pipe and falls when the bulge arrives.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class Coin;
class FaucetDynamic;

/// Coin spawner of the Plinko board.
class FaucetCoinDropper final : public engine::Component {
public:
    /// Largest batch.
    static constexpr int MaxBatchSize = 10;
    /// Seconds before the first batch and between batches.
    static constexpr float BatchInterval = 1.0f;

    /// The faucet whose pipe announces each batch (a batch falls at once without one).
    engine::Ref<FaucetDynamic> faucetDynamic;
    /// Where coins appear (this object when unset).
    engine::Ref<engine::Transform> spawnPoint;
    /// Template of a coin.
    std::string coinPrefab;
    /// Scatter radius around the spawn point in x and y, world units.
    float spawnRadius = 1.0f;

    /// Drops coinCount coins: after BatchInterval, ceil(coinCount / 10) batches of
    /// min(coinCount, 10) coins, one bulge every BatchInterval, each batch falling when its bulge
    /// arrives. Only the first coinCount coins are kept. onComplete runs once the sequence
    /// has run (1 + batches seconds) and every announced batch has fallen.
    void DropCoins(int coinCount, std::function<void()> onComplete);
    /// One slot per requested coin: the coin, or empty while not dropped (or destroyed).
    const std::vector<engine::Ref<Coin>>& GetCoins() const { return _coins; }
    /// Slots filled so far.
    int StoredCoinCount() const { return storedCount_; }
    /// Coins created so far, kept or not.
    int DroppedCoinCount() const { return droppedCount_; }
    /// Batches announced whose coins have not fallen yet.
    int PendingBatchCount() const { return pendingBatches_; }

    /// Raised for every kept coin as it falls, before its physics starts.
    engine::Event<Coin*> OnCoinDropped;

    /// Stops the drop sequence and drops its completion and subscribers.
    void OnDestroy() override;

private:
    void StartBatch(int batchSize);
    void DropBatch(int batchSize);
    void TryComplete();

    std::vector<engine::Ref<Coin>> _coins;
    int storedCount_ = 0;
    int droppedCount_ = 0;
    int pendingBatches_ = 0;
    bool sequenceDone_ = false;
    std::function<void()> onComplete_;
    engine::Sequence sequence_;
};

}  // namespace game
