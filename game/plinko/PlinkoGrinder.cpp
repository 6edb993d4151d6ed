/*
 * Turns a visual every frame and pays a fixed income for each coin that touches its trigger.
 * Initialize takes the wallet and the income and must run before coins count; the turning does not
 * depend on it.
 */
#include "game/plinko/PlinkoGrinder.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/economy/IncomeData.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/plinko/Coin.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/FadingNotificationCreator.h"
#include "game/presentation/SoundID.h"
#include "game/presentation/ScreenShakes.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void PlinkoGrinder::Initialize() {
    // An assigned wallet is preferred and the main wallet is the fallback.
    if (PlayerWallet* w = wallet.Get()) {
        _wallet = w;
    } else if (GameManager* manager = GameManager::InstanceIfExists()) {
        _wallet = manager->MainWallet();
    }
    const GameConfigs* configs = GameConfigs::Instance();
    _income = configs ? configs->PlinkoGrinderIncome : 0.1f;
    isInitialized_ = true;
}

void PlinkoGrinder::Update() {
    engine::Transform* t = rotatingTransform.Get();
    if (!t) return;
    // The speed is in degrees per second: 90 over a 0.02 s frame is 1.8 degrees, converted to the
    // radians that angleAxis expects.
    const float angle = glm::radians(rotationSpeed * engine::Time::DeltaTime());
    // Multiplying on the right turns about the transform's own axis. The axis must not be zero,
    // since it is normalized here.
    t->SetLocalRotation(t->localRotation() * glm::angleAxis(angle, glm::normalize(axis)));
}

void PlinkoGrinder::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    if (Coin* coin = other->gameObject()->GetComponent<Coin>()) CollectCoin(coin);
}

bool PlinkoGrinder::CollectCoin(Coin* coin) {
    // A coin is destroyed only at the end of the frame, so it can touch a second sink first.
    if (!isInitialized_ || !coin || !coin->CanBeCollected()) return false;
    // Read before the coin is marked collected, so the text appears where it was touched.
    const glm::vec3 position = coin->transform()->position();
    coin->SetCollected();
    // The coin is already used up at this point, so a missing wallet means no payment and no
    // second try.
    PlayerWallet* target = _wallet.Get();
    if (!target) return false;
    target->AddCurrency(IncomeData(PlinkoGrinderEarningPrefKey, _income, true));
    if (FadingNotificationCreator* notifications = FadingNotificationCreator::InstanceIfExists())
        notifications->ShowNotification(
            target->CreateTextWithIcon(_income, true, PlayerWallet::IconPlacement::After), position,
            glm::vec3(0.0f, 1.0f, 0.0f), FadingNotificationCreator::CreationSpace::World, true);
    AudioManager::PlaySound(SoundID::HitMoneyStack);
    ScreenShakes::Play(ShakeEvent::GrinderCoin);
    return true;
}

}  // namespace game
