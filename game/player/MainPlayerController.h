#pragma once
// The player character: runs the road chain, throws the stack's bombs with the gun, walks
// through gates that change the gun, and reacts to obstacles, speed bands, the mini-game finish
// line and the pre-ending blocks.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "game/economy/ModifierValue.h"
#include "game/flow/GameplayStage.h"
#include "game/player/PlayerControllerBase.h"

#include <memory>
#include <vector>

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Bomb;
class BombStackController;
struct GunData;
class IKController;
class IMathGate;
class ProjectileThrower;
class Projectile;
class RunnerFollowerInput;
class SkillBase;
class UpgradesController;

/// The only player class.
class MainPlayerController : public PlayerControllerBase {
public:
    /// Hash of the hand's "Throw" trigger.
    static int ThrowHash();
    /// Hash of the hand's "SpeedMultiplier" float.
    static int SpeedMultiplierHash();
    /// Seconds a bomb takes from the stack into the palm, and a gate bomb into the stack.
    static constexpr float kBombMoveDuration = 0.2f;

    /// The drag input of the follower.
    engine::Ref<RunnerFollowerInput> runnerFollowerInput;
    /// The carried bombs.
    engine::Ref<BombStackController> bombStackController;
    /// Animator of the throwing hand ("Throw" trigger, "SpeedMultiplier" float).
    engine::Ref<engine::Animator> handAnimator;
    /// Where a bomb sits while it is thrown.
    engine::Ref<engine::Transform> palmTransform;
    /// The gun.
    engine::Ref<ProjectileThrower> projectileThrower;
    /// Hand IK; optional.
    engine::Ref<IKController> ikController;
    /// Left-hand IK target on the gun.
    engine::Ref<engine::Transform> gunLeftHandPoint;
    /// Right-hand IK target on the gun.
    engine::Ref<engine::Transform> gunRightHandPoint;
    /// Shown and hidden with the gun by stage; optional.
    engine::Ref<engine::Transform> recoilTransform;
    /// Parent of the hand visuals.
    engine::Ref<engine::Transform> handVisualsParent;
    /// One hand or gun visual per year level, children of handVisualsParent.
    std::vector<engine::Ref<engine::GameObject>> handVisuals;
    /// One outfit of the runner's figure per year level (optional), shown with the hand visual
    /// of the same year.
    std::vector<engine::Ref<engine::GameObject>> yearBodyVisuals;

    /// Initialises the gun with the gun data's base percents, sets the three upgrade percents,
    /// listens to the gun and initialises the bomb stack.
    void Prepare(const GunData& gunData, float powerUpgradeEffect, float rateUpgradeEffect,
                 float rangeUpgradeEffect, UpgradesController* upgradesController);
    /// Applies the movement and throwing mode of a stage.
    void ChangeStageMode(GameplayStage stage);
    /// Sets the base percents of the three gun stats from gun data.
    void SetGunData(const GunData& gunData);
    /// Shows the hand visual of the year level (clamped to the visuals), with the swap feedback
    /// when asked.
    void UpdateVisuals(int yearLevel, bool giveFeedback);
    /// Stops the drag input from moving the player sideways.
    void LockHorizontalMovement();

    /// The follower's speed-band modifier (neutral 1), or nullptr before Initialize.
    const ModifierValue::ModifierBase* SpeedBandModifier() const {
        return speedBandModifier_.get();
    }
    /// The hand visual shown now, or -1.
    int ActiveHandVisualIndex() const;

    /// Raised once when the player reached the end of the road chain.
    engine::Event<> OnLevelFinished;
    /// Raised when the carried skill changes.
    engine::Event<SkillBase*> OnSkillChanged;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void ActiveStateChanged(bool isActive) override;

private:
    void Thrower_OnBeforeShoot(ProjectileThrower* thrower);
    void Thrower_OnShoot(Projectile* projectile);
    void RunnerFollower_OnAllRoadFinished();
    void MathGateHit(IMathGate* gate);
    void ReplaceBomb(Bomb* gateBomb, Bomb* oldBomb);
    void SetSpeedBandMultiplier(float value);
    void ShowGunObjects(bool shown);

    std::shared_ptr<ModifierValue::ModifierBase> speedBandModifier_;
    engine::SubscriptionBag throwerSubscriptions_;
    // Throws between the hand and the shot; their callbacks point at this controller.
    std::vector<engine::Sequence> throwSequences_;
    engine::Subscription allRoadFinishedSubscription_;
    bool levelFinishedRaised_ = false;
};

}  // namespace game
