/*
 * Turns a coin count into a timed sequence of batches. Each batch first sends a bulge down the
 * pipe, and the bulge's completion creates the coins; without a usable pipe they are created at
 * once. Completion waits for two things that may end in either order, the sequence and the batches
 * still travelling, so both paths end in TryComplete.
 */
#include "game/plinko/FaucetCoinDropper.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameConfigs.h"
#include "game/plinko/Coin.h"
#include "game/plinko/FaucetDynamic.h"
#include "game/plinko/PipeExtrusionController.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

void FaucetCoinDropper::DropCoins(int coinCount, std::function<void()> onComplete) {
    sequence_.Kill();
    const int n = std::max(0, coinCount);
    const int batchSize = std::min(n, MaxBatchSize);
    // Rounds up, and every batch has the same size: 25 coins make 3 batches of 10, so 30 fall and
    // the first 25 get a slot. The batches start at 1, 2 and 3 seconds and the sequence ends at 4.
    const int batches = (n + MaxBatchSize - 1) / MaxBatchSize;
    _coins.assign(static_cast<std::size_t>(n), engine::Ref<Coin>());
    storedCount_ = 0;
    pendingBatches_ = 0;
    sequenceDone_ = false;
    onComplete_ = std::move(onComplete);

    sequence_ = engine::Tweens::Sequence();
    sequence_.AppendInterval(BatchInterval);
    for (int i = 0; i < batches; ++i) {
        sequence_.AppendCallback([this, batchSize] { StartBatch(batchSize); });
        sequence_.AppendInterval(BatchInterval);
    }
    sequence_.AppendCallback([this] {
        sequenceDone_ = true;
        TryComplete();
    });
    sequence_.SetLink(gameObject()).SetAutoKill(true);
}

void FaucetCoinDropper::StartBatch(int batchSize) {
    // Counted before the pipe is asked, because DropBatch takes it off again, possibly within this
    // very call.
    ++pendingBatches_;
    FaucetDynamic* faucet = faucetDynamic.Get();
    PipeExtrusionController* pipe = faucet ? faucet->pipeExtrusionController.Get() : nullptr;
    // The pipe holds the action until the bulge arrives, so it keeps a reference to check instead
    // of a bare pointer.
    engine::Ref<FaucetCoinDropper> self(this);
    const bool announced = pipe && pipe->DoExtrusion(0.0f, 0.0f, [self, batchSize] {
        if (FaucetCoinDropper* d = self.Get()) d->DropBatch(batchSize);
    }, false);
    // A pipe that cannot carry the bulge must not hold the coins back.
    if (!announced) DropBatch(batchSize);
}

void FaucetCoinDropper::DropBatch(int batchSize) {
    --pendingBatches_;
    engine::World* world = engine::World::Current();
    const GameConfigs* configs = GameConfigs::Instance();
    const float size = configs ? configs->PlinkoCoinSize : 0.7f;
    const engine::Transform* point = spawnPoint ? spawnPoint.Get() : transform();
    const glm::vec3 center = point->position();
    // A quarter turn about x points the coin's local y axis along world z.
    const glm::quat rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    for (int i = 0; i < batchSize; ++i) {
        engine::GameObject* go =
            world && world->templates().Has(coinPrefab)
                ? world->templates().Instantiate(world->scene(), coinPrefab, transform())
                : nullptr;
        Coin* coin = go ? go->GetComponent<Coin>() : nullptr;
        if (!coin) {
            engine::Log::Error("FaucetCoinDropper '{}': the coin template \"{}\" made no coin",
                               gameObject()->name(), coinPrefab);
            if (go) engine::Destroy(go);
            // Ends this batch only; TryComplete below still runs, so a bad template does not hold
            // back the completion.
            break;
        }
        // The z part of the scatter is dropped, which keeps the coins in one plane.
        const glm::vec3 scatter = engine::Random::Global().InsideUnitSphere() * spawnRadius;
        go->transform()->SetPositionAndRotation(
            glm::vec3(center.x + scatter.x, center.y + scatter.y, center.z), rotation);
        go->transform()->SetLocalScale(glm::vec3(size));
        coin->Initialize();
        ++droppedCount_;
        // Coins beyond the requested count fall too, but get no slot and raise no event.
        if (storedCount_ < static_cast<int>(_coins.size())) {
            _coins[static_cast<std::size_t>(storedCount_++)] = coin;
            OnCoinDropped.Invoke(coin);
        }
        coin->SetPhysicsState(true);
    }
    TryComplete();
}

void FaucetCoinDropper::TryComplete() {
    if (!sequenceDone_ || pendingBatches_ > 0 || !onComplete_) return;
    // Taken out and cleared before the call, so the action can start another DropCoins without its
    // new completion being erased.
    std::function<void()> done = std::move(onComplete_);
    onComplete_ = nullptr;
    done();
}

void FaucetCoinDropper::OnDestroy() {
    sequence_.Kill();
    onComplete_ = nullptr;
    OnCoinDropped.Clear();
}

}  // namespace game
