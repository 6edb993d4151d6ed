/*
 * Handles an enemy's death and its reward. OnInitialize hides and prepares the pickup, and
 * OnKilled turns the enemy into a dead body and calls HandleReward, which takes one of two routes.
 * With giveMoneyImmediate it pays the wallet on the spot; otherwise it grows the pickup where the
 * enemy's moving part stands, and the pickup pays later through its own Collect.
 */
#include "game/elements/SimpleEnemy.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/flow/GameManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/FadingNotificationCreator.h"
#include "game/presentation/KeptEffects.h"
#include "game/presentation/SoundID.h"

namespace game {

// Null when there is no moving part or when that part carries no collider.
engine::Collider* SimpleEnemy::MovingCollider() const {
    engine::Transform* t = movingObjTransform.Get();
    return t ? t->gameObject()->GetComponent<engine::Collider>() : nullptr;
}

engine::Transform* SimpleEnemy::MovingTransform() const {
    return movingObjTransform.Get();
}

PlayerWallet* SimpleEnemy::TargetWallet() const {
    if (PlayerWallet* w = wallet.Get()) return w;
    GameManager* manager = GameManager::InstanceIfExists();
    return manager ? manager->MainWallet() : nullptr;
}

void SimpleEnemy::OnInitialize() {
    PreEndingRoadCollectable* pickup = collectableMoney.Get();
    if (!pickup) return;
    // The pickup gets its amount only here, so moneyReward and giveMoneyImmediate must be settled
    // before initialisation; switching to the pickup route later would drop one that was not given
    // an amount here.
    if (!giveMoneyImmediate) pickup->Initialize(static_cast<float>(moneyReward));
    // Passes on only a wallet set on the enemy; without one the pickup keeps its own choice.
    if (PlayerWallet* w = wallet.Get()) pickup->wallet = w;
    pickup->SetActiveState(false);
    pickup->transform()->SetLocalScale(glm::vec3(0.0f));
}

void SimpleEnemy::OnKilled() {
    // An enemy that is already inactive is not killed again, which keeps the reward to one
    // payment.
    if (!IsActive()) return;
    if (engine::MeshRenderer* r = mRenderer.Get(); r && deadMaterial)
        r->SetSharedMaterial(deadMaterial);
    if (engine::Collider* c = mCollider.Get()) c->SetEnabled(false);
    // Done before the reward, so a repeated kill stops at the check above.
    SetActiveState(false);
    HandleReward();
}

// On the immediate route a moneyReward of 10 with an income multiplier of 1.5 adds 15 to the
// wallet. The pickup route hands over the raw amount instead.
void SimpleEnemy::HandleReward() {
    if (!enableMoneyReward) return;
    engine::Transform* moving = movingObjTransform.Get();
    const glm::vec3 movingPosition = moving ? moving->position() : transform()->position();
    if (!giveMoneyImmediate) {
        PreEndingRoadCollectable* pickup = collectableMoney.Get();
        if (!pickup) {
            engine::Log::Warning("Enemy '{}': pays by pickup but has none", gameObject()->name());
            return;
        }
        engine::Transform* p = pickup->transform();
        const glm::vec3 at = p->position();
        // Takes x and z from the moving part but keeps the pickup's own height.
        p->SetPosition(glm::vec3(movingPosition.x, at.y, movingPosition.z));
        // The callback runs half a second later, when either object may be gone, so it holds
        // references and checks both before use.
        engine::Ref<SimpleEnemy> self(this);
        engine::Ref<PreEndingRoadCollectable> ref(pickup);
        p->SetLocalScale(glm::vec3(0.0f));
        engine::DOScale(p, kPickupScale, kPickupGrowSeconds)
            .SetEase(engine::Ease::OutBack)
            .SetLink(pickup->gameObject())
            .OnComplete([self, ref] {
                PreEndingRoadCollectable* pk = ref.Get();
                if (!pk) return;
                // The pickup can be collected only from here on, once it has grown to its full
                // scale of 2.
                pk->SetActiveState(true);
                if (SimpleEnemy* enemy = self.Get()) {
                    // Moves the pickup out of the enemy's hierarchy to the enemy's parent, keeping
                    // its place in the world.
                    pk->transform()->SetParent(enemy->transform()->parent(), true);
                    enemy->SetEnabled(false);
                }
            });
        return;
    }
    PlayerWallet* target = TargetWallet();
    engine::World* world = engine::World::Current();
    if (world && !moneyBlastParticlePrefab.empty() &&
        world->templates().Has(moneyBlastParticlePrefab))
        KeptEffects::Of(*world).Play(*world, moneyBlastParticlePrefab,
                                     movingPosition + glm::vec3(0.0f, 1.0f, 0.0f));
    if (!target) {
        engine::Log::Error("Enemy '{}': no wallet to pay {} into", gameObject()->name(),
                           moneyReward);
        return;
    }
    const std::string text =
        target->CreateTextWithIcon(moneyReward, true, PlayerWallet::IconPlacement::After, true);
    // The offset is local to the enemy, so a part that has moved 1.5 sideways starts the text at x
    // 1.5, above the body rather than above the enemy's origin.
    if (moving) moneyRewardNotificationOffset.x = moving->localPosition().x;
    // The amount is multiplied here, once: the change routine takes it as it is.
    target->ChangeCurrencyInternalWorld(
        static_cast<float>(moneyReward) * target->IncomeMultiplier(), MoneyRewardSourceId,
        CurrencyAnimation::Text, transform()->position());
    if (FadingNotificationCreator* notifications = FadingNotificationCreator::Instance())
        notifications->ShowNotification(
            text, transform()->TransformPoint(moneyRewardNotificationOffset),
            glm::vec3(0.0f, 1.0f, 0.0f), FadingNotificationCreator::CreationSpace::World, true);
    AudioManager::PlaySound(SoundID::HitMoneyStack);
}

void SimpleEnemy::VisitLevelValues(engine::FieldVisitor& v) {
    EnemyBase::VisitLevelValues(v);
    v.Field("enableMoneyReward", enableMoneyReward);
    v.Field("giveMoneyImmediate", giveMoneyImmediate);
    v.Field("moneyReward", moneyReward, engine::kNonNegative);
}

bool SimpleEnemy::ValidateLevelValues(std::string& error) const {
    // The base class goes first, so its error text is the one reported when both checks would
    // fail.
    if (!EnemyBase::ValidateLevelValues(error)) return false;
    // Zero passes: such an enemy still goes through the reward steps with an amount of 0.
    if (moneyReward < 0) {
        error = "moneyReward is " + std::to_string(moneyReward) + "; it must be 0 or more";
        return false;
    }
    return true;
}

}  // namespace game
