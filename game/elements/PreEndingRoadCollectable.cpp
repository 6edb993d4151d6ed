/*
 * Runs a money pickup from preparation to payment. Initialize stores the amount and builds the
 * income record, SetActiveState opens the pickup for collecting, and a touch by the main player
 * then leads through OnTriggerEnter to Collect. Collect finds a wallet, closes the pickup, plays
 * the effects, pays, and destroys the object.
 */
#include "game/elements/PreEndingRoadCollectable.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/economy/IncomeData.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameManager.h"
#include "game/flow/TagsAndLayers.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/FadingNotificationCreator.h"
#include "game/presentation/KeptEffects.h"
#include "game/presentation/SoundID.h"

namespace game {

void PreEndingRoadCollectable::Initialize(float moneyReward) {
    _moneyReward = moneyReward;
    // Made with the level: the pickup then pays and shows its text without building strings.
    income_ = IncomeData(MoneyRewardSourceID, moneyReward, true);
    notificationText_.reserve(32);
    isInitialized_ = true;
}

void PreEndingRoadCollectable::SetActiveState(bool isActive) {
    if (isActive_ == isActive) return;
    isActive_ = isActive;
}

// A wallet set on the pickup wins over the GameManager's; null, when neither is there, makes
// Collect refuse.
PlayerWallet* PreEndingRoadCollectable::TargetWallet() const {
    if (PlayerWallet* w = wallet.Get()) return w;
    GameManager* manager = GameManager::InstanceIfExists();
    return manager ? manager->MainWallet() : nullptr;
}

void PreEndingRoadCollectable::OnTriggerEnter(engine::Collider* other) {
    if (!isActive_ || !other) return;
    if (other->gameObject()->layer() != TagsAndLayers::MainPlayerLayerIndex()) return;
    Collect();
}

bool PreEndingRoadCollectable::Collect() {
    if (!isActive_) return false;
    PlayerWallet* target = TargetWallet();
    // Checked before the active flag is cleared, so a pickup that finds no wallet stays
    // collectable and a later touch can try again.
    if (!target) {
        engine::Log::Error(
            "PreEndingRoadCollectable '{}': no wallet to pay {} into; the pickup stays",
            gameObject()->name(), _moneyReward);
        return false;
    }
    // Collected once: a second contact in the same frame must not pay again.
    isActive_ = false;
    const glm::vec3 position = transform()->position();
    engine::World* world = engine::World::Current();
    if (world && !moneyBlastParticlePrefab.empty())
        KeptEffects::Of(*world).Play(*world, moneyBlastParticlePrefab,
                                     position + glm::vec3(0.0f, 1.0f, 0.0f));
    // Covers a collect without a preceding Initialize, when the income record has no source yet.
    if (income_.SourceID.empty()) income_ = IncomeData(MoneyRewardSourceID, _moneyReward, true);
    // The payment and the text below both take their amount from _moneyReward, so they start from
    // the same raw figure.
    income_.Amount = _moneyReward;
    target->WriteTextWithIcon(notificationText_, _moneyReward, true,
                              PlayerWallet::IconPlacement::After);
    target->AddCurrencyWithSimpleAnim(income_, position);
    if (FadingNotificationCreator* notifications = FadingNotificationCreator::Instance())
        notifications->ShowNotification(
            notificationText_, transform()->TransformPoint(fadingNotificationSpawnPoint),
            glm::vec3(0.0f, 1.0f, 0.0f), FadingNotificationCreator::CreationSpace::World, true);
    AudioManager::PlaySound(SoundID::HitMoneyStack, true, 1.0f, false);
    // Comes last, because the steps above still use the pickup's transform and text.
    engine::Destroy(gameObject());
    return true;
}

}  // namespace game
