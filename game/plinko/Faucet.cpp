/*
 * Drives the faucet's animator from a base speed that the up and down arrow keys change.
 * ChangeAnimatorSpeed keeps that speed in range, AnimatorParameterValue scales and caps it, and
 * UpdateAnimator writes the result. Update writes it again on each call, so a new multiplier or
 * pause state takes effect without a call of its own.
 */
#include "game/plinko/Faucet.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameConfigs.h"

#include <algorithm>

namespace game {

float Faucet::AnimatorParameterValue() const {
    const GameConfigs* configs = GameConfigs::Instance();
    const float maxSpeed = configs ? configs->PlinkoFaucetMaxSpeed : 1.0f;
    // The cap applies after the multiplier: speed 3 with multiplier 2 and a cap of 4 gives 4, not
    // 6.
    return std::min(TotalSpeedMultiplier() * AnimatorSpeed, maxSpeed);
}

bool Faucet::CanSpeedUp() const {
    const GameConfigs* configs = GameConfigs::Instance();
    const float maxSpeed = configs ? configs->PlinkoFaucetMaxSpeed : 1.0f;
    const float limit = configs ? configs->PlinkoFaucetAnimatorSpeedLimit : 5.0f;
    // Testing maxSpeed first avoids a division by zero. With the fallback values 1 and 5, speeding
    // up is allowed while AnimatorSpeed is below 5.
    return maxSpeed > 0.0f && AnimatorSpeed / maxSpeed < limit;
}

void Faucet::ChangeAnimatorSpeed(float delta) {
    // Only increases are gated, so a faucet at its limit can still be slowed down.
    if (delta > 0.0f && !CanSpeedUp()) return;
    AnimatorSpeed = std::clamp(AnimatorSpeed + delta, 0.0f, AnimatorSpeedMax);
    UpdateAnimator();
}

void Faucet::Update() {
    FaucetBase::Update();
    if (const auto* input = engine::World::Service<engine::Input>()) {
        if (input->GetKeyDown(engine::KeyCode::UpArrow)) ChangeAnimatorSpeed(AnimatorSpeedStep);
        if (input->GetKeyDown(engine::KeyCode::DownArrow)) ChangeAnimatorSpeed(-AnimatorSpeedStep);
    }
    UpdateAnimator();
}

void Faucet::OnInitialize(const std::vector<engine::MaterialPtr>& faucetMaterials) {
    // An empty list or a null first material leaves the renderer's materials as they are.
    if (!faucetMaterials.empty() && faucetMaterials[0])
        if (engine::MeshRenderer* r = faucetMeshRenderer.Get())
            r->SetSharedMaterials({faucetMaterials[0]});
    UpdateAnimator();
}

void Faucet::UpdateAnimator() {
    if (engine::Animator* a = animator.Get())
        a->SetFloat(AnimatorSpeedParameter, IsPaused() ? 0.0f : AnimatorParameterValue());
}

}  // namespace game
