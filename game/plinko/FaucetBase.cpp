/*
 * Keeps the state shared by the faucets and calls a derived class's hook after each change to it.
 * Initialize records the rest position before the swing is built around it. Update runs the boost
 * down and flips the pause state, while each drop request refreshes the drop speed and then
 * notifies subscribers.
 */
#include "game/plinko/FaucetBase.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameConfigs.h"

#include <algorithm>

namespace game {

// The multipliers do not stack: a boost of 2 with a tap of 1.5 gives 2, not 3. As the idle value
// of both is 1, a boost of 0.5 alone still gives 1.
float FaucetBase::TotalSpeedMultiplier() const {
    return std::max(currentBoostMultiplier_, tapSpeedUpMultiplier_);
}

glm::vec3 FaucetBase::SpawnPosition() const {
    const engine::Transform* point = spawnPoint ? spawnPoint.Get() : transform();
    return point->position();
}

glm::vec3 FaucetBase::SpawnDirection() const {
    const engine::Transform* point = spawnPoint ? spawnPoint.Get() : transform();
    return point->forward();
}

void FaucetBase::Initialize(const std::vector<engine::MaterialPtr>& faucetMaterials) {
    initialPosition_ = transform()->localPosition();
    StartSwing();
    boostTimer_ = 0.0f;
    isBoosted_ = false;
    currentBoostMultiplier_ = 1.0f;
    tapSpeedUpMultiplier_ = 1.0f;
    // Set before the hook, so a derived set-up already sees an initialised faucet with its
    // multipliers reset.
    isInitialized_ = true;
    OnInitialize(faucetMaterials);
}

void FaucetBase::StartSwing() {
    moveSequence_.Kill();
    if (movementType != MovementType::Linear || horizontalDistance <= 0.0f) return;
    const GameConfigs* configs = GameConfigs::Instance();
    const float speed = configs && configs->PlinkoFaucetDropSpeed > 0.0f
                            ? configs->PlinkoFaucetDropSpeed
                            : 1.0f;
    // A distance of 1 at speed 2 gives legs of 0.5 seconds, so a full swing takes 2 seconds.
    const float leg = horizontalDistance / speed;
    const float x = initialPosition_.x;
    engine::Transform* t = transform();
    moveSequence_ = engine::Tweens::Sequence();
    moveSequence_.Append(engine::DOLocalMoveX(t, x + horizontalDistance, leg).SetEase(outEase))
        .Append(engine::DOLocalMoveX(t, x, leg).SetEase(inEase))
        .Append(engine::DOLocalMoveX(t, x - horizontalDistance, leg).SetEase(outEase))
        .Append(engine::DOLocalMoveX(t, x, leg).SetEase(inEase));
    // Each leg brings its own easing, so the sequence as a whole stays linear.
    moveSequence_.SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetLink(gameObject());
}

void FaucetBase::SetPausedState(bool paused) {
    isPaused_ = paused;
    if (paused)
        moveSequence_.Pause();
    else
        moveSequence_.Play();
    OnPausedStateChange(paused);
}

// A call during a boost replaces the multiplier and the time left instead of adding to them, and
// OnBoostStart runs again.
void FaucetBase::ActivateBoost(float speedIncrementMultiplier, float effectDuration) {
    currentBoostMultiplier_ = speedIncrementMultiplier;
    boostTimer_ = effectDuration;
    isBoosted_ = true;
    OnBoostStart();
}

void FaucetBase::EndBoost() {
    if (!isBoosted_) return;
    // The state is reset before the hook, so OnBoostEnd reads a multiplier of 1.
    isBoosted_ = false;
    boostTimer_ = 0.0f;
    currentBoostMultiplier_ = 1.0f;
    OnBoostEnd();
}

void FaucetBase::SetTapSpeedUpMultiplier(float multiplier) {
    tapSpeedUpMultiplier_ = multiplier;
    OnTapSpeedUpMultiplierChange();
}

void FaucetBase::RequestDropNumber() {
    const GameConfigs* configs = GameConfigs::Instance();
    dropSpeed_ = configs ? configs->PlinkoCoinDropSpeed : 1.0f;
    if (isBoosted_)
        if (engine::ParticleSystem* smoke = smokeExplosionParticle.Get()) smoke->Play();
    OnDropped.Invoke(this);
}

void FaucetBase::Update() {
    if (isBoosted_) {
        boostTimer_ -= engine::Time::DeltaTime();
        if (boostTimer_ <= 0.0f) EndBoost();
    }
    // The boost counts down even before Initialize; only the pause key waits for it.
    if (!isInitialized_) return;
    if (const auto* input = engine::World::Service<engine::Input>();
        input && input->GetKeyDown(engine::KeyCode::O))
        SetPausedState(!isPaused_);
}

void FaucetBase::OnDestroy() {
    moveSequence_.Kill();
    OnDropped.Clear();
}

}  // namespace game
