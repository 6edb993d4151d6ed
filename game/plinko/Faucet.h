#pragma once
// A faucet driven by an animator: its "AnimatorSpeed" parameter follows the faucet's speed
// multipliers, capped by PlinkoFaucetMaxSpeed.

#include "engine/core/Object.h"
#include "game/plinko/FaucetBase.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

namespace game {

/// Animated faucet.
class Faucet final : public FaucetBase {
public:
    /// Animator float parameter the speed is written to.
    static constexpr const char* AnimatorSpeedParameter = "AnimatorSpeed";
    /// Step of the Up and Down arrow keys.
    static constexpr float AnimatorSpeedStep = 0.25f;
    /// Range of AnimatorSpeed under the arrow keys.
    static constexpr float AnimatorSpeedMax = 10.0f;

    /// The faucet's animator.
    engine::Ref<engine::Animator> animator;
    /// Draws the faucet.
    engine::Ref<engine::MeshRenderer> faucetMeshRenderer;
    /// Base animation speed.
    float AnimatorSpeed = 1.0f;

    /// The speed written to the animator: min(TotalSpeedMultiplier x AnimatorSpeed,
    /// PlinkoFaucetMaxSpeed).
    float AnimatorParameterValue() const;
    /// True while AnimatorSpeed / PlinkoFaucetMaxSpeed < PlinkoFaucetAnimatorSpeedLimit.
    bool CanSpeedUp() const;
    /// Changes AnimatorSpeed by delta within [0, AnimatorSpeedMax]; a rise only while
    /// CanSpeedUp.
    void ChangeAnimatorSpeed(float delta);

    /// The base step, the arrow keys, then the animator parameter.
    void Update() override;

protected:
    void OnInitialize(const std::vector<engine::MaterialPtr>& faucetMaterials) override;
    void OnPausedStateChange(bool) override { UpdateAnimator(); }
    void OnBoostStart() override { UpdateAnimator(); }
    void OnBoostEnd() override { UpdateAnimator(); }
    void OnTapSpeedUpMultiplierChange() override { UpdateAnimator(); }

private:
    void UpdateAnimator();
};

}  // namespace game
