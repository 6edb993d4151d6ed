#pragma once
// The base of the Plinko board's faucets: where coins come out, an optional sideways swing, a
// timed boost and a tap speed-up, and the drop request that announces each drop. The Plinko
// flow uses only a faucet's pipe; the rest stays idle unless Initialize is called.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Sequence.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

/// Abstract faucet component.
class FaucetBase : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    FaucetBase() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Where the faucet points.
    enum class FaucetAligment { Top = 0, Side = 1 };
    /// How the faucet moves.
    enum class MovementType { None = 0, Linear = 1 };

    /// Its position and forward are the spawn position and direction (this object when unset).
    engine::Ref<engine::Transform> spawnPoint;
    /// Where the faucet points.
    FaucetAligment aligmentType = FaucetAligment::Top;
    /// How it moves.
    MovementType movementType = MovementType::None;
    /// Swing amplitude, world units along the local x.
    float horizontalDistance = 1.0f;
    /// Easing away from the centre.
    engine::Ease outEase = engine::Ease::OutSine;
    /// Easing back to the centre.
    engine::Ease inEase = engine::Ease::InSine;
    /// Played on a boosted drop (may be empty).
    engine::Ref<engine::ParticleSystem> smokeExplosionParticle;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True while paused.
    bool IsPaused() const { return isPaused_; }
    /// True while a boost runs.
    bool IsBoosted() const { return isBoosted_; }
    /// The boost's multiplier (1 without a boost).
    float CurrentBoostMultiplier() const { return currentBoostMultiplier_; }
    /// The tap speed-up multiplier.
    float TapSpeedUpMultiplier() const { return tapSpeedUpMultiplier_; }
    /// The larger of the boost and tap multipliers.
    float TotalSpeedMultiplier() const;
    /// Drop speed taken from PlinkoCoinDropSpeed at each drop request.
    float DropSpeed() const { return dropSpeed_; }
    /// World position coins come out at.
    glm::vec3 SpawnPosition() const;
    /// World direction coins come out in.
    glm::vec3 SpawnDirection() const;

    /// Remembers the position, starts the swing, resets boost and multipliers, then
    /// OnInitialize(materials).
    void Initialize(const std::vector<engine::MaterialPtr>& faucetMaterials);
    /// Pauses or resumes.
    void SetPausedState(bool paused);
    /// Multiplies the speed by speedIncrementMultiplier for effectDuration seconds.
    void ActivateBoost(float speedIncrementMultiplier, float effectDuration);
    /// Ends a boost now.
    void EndBoost();
    /// Sets the tap speed-up multiplier.
    void SetTapSpeedUpMultiplier(float multiplier);
    /// Takes the drop speed, plays the smoke when boosted, raises OnDropped.
    void RequestDropNumber();

    /// Raised at each drop request.
    engine::Event<FaucetBase*> OnDropped;

    /// Boost countdown and the pause key (O).
    void Update() override;
    /// Kills the swing and drops the OnDropped subscribers.
    void OnDestroy() override;

protected:
    /// The faucet's own set-up, with its materials.
    virtual void OnInitialize(const std::vector<engine::MaterialPtr>& faucetMaterials) = 0;
    /// The pause state changed.
    virtual void OnPausedStateChange(bool paused) = 0;
    /// A boost started.
    virtual void OnBoostStart() = 0;
    /// A boost ended.
    virtual void OnBoostEnd() = 0;
    /// The tap speed-up multiplier changed.
    virtual void OnTapSpeedUpMultiplierChange() = 0;

private:
    void StartSwing();

    bool isInitialized_ = false;
    bool isPaused_ = false;
    bool isBoosted_ = false;
    float currentBoostMultiplier_ = 1.0f;
    float tapSpeedUpMultiplier_ = 1.0f;
    float dropSpeed_ = 1.0f;
    float boostTimer_ = 0.0f;
    glm::vec3 initialPosition_{0.0f};
    engine::Sequence moveSequence_;
};

}  // namespace game
