/*
 * Ties the player's parts together: road follower, input, thrower, bomb stack, hand animation and
 * trigger contacts. OnInitialize sets speeds and hand grips, and Prepare gives the thrower its
 * stats and connects its events. A throw starts in Thrower_OnBeforeShoot, which takes a bomb from
 * the stack, moves it to the hand and shoots when that move completes. Trigger contacts change
 * stats through math gates, change speed through bands, or lead to ObstacleHit or Die. The parts
 * are looked up through references at each use, and a part that is absent is skipped.
 */
#include "game/player/MainPlayerController.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/economy/UpgradesController.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/Bomb.h"
#include "game/player/BombStackController.h"
#include "game/player/GunData.h"
#include "game/player/IKController.h"
#include "game/player/IMathGate.h"
#include "game/player/IMathGateSub.h"
#include "game/player/IMiniGameFinishChecker.h"
#include "game/player/IObstacle.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/presentation/AudioManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerFollowerInput.h"

#include <algorithm>

namespace game {
int MainPlayerController::ThrowHash() {
    // The local static computes the hash on the first call and reuses it for later throws.
    static const int hash = engine::Animator::StringToHash("Throw");
    return hash;
}

int MainPlayerController::SpeedMultiplierHash() {
    static const int hash = engine::Animator::StringToHash("SpeedMultiplier");
    return hash;
}

void MainPlayerController::OnInitialize() {
    const GameConfigs& c = GameConfigs::Live();
    RunnerFollowerBase* follower = runnerFollower.Get();
    if (follower) {
        follower->baseMovementSpeed = c.MainPlayerRunnerForwardSpeed;
        follower->baseAngularSpeed = c.MainPlayerAngularSpeed;
        // Initialize made FinalSpeed from the follower's old base speed; take the player's.
        follower->FinalSpeed().SetBaseValue(c.MainPlayerRunnerForwardSpeed);
        // The modifier starts at the neutral factor 1 and its handle is kept, so
        // SetSpeedBandMultiplier can change this one factor instead of adding a new modifier for
        // each band.
        speedBandModifier_ =
            follower->FinalSpeed().AddModifier(ModifierValue::Operation::Multiply, 1.0f);
        allRoadFinishedSubscription_ =
            follower->OnAllRoadFinished.Subscribe([this] { RunnerFollower_OnAllRoadFinished(); });
    }
    if (RunnerFollowerInput* input = runnerFollowerInput.Get())
        input->inputRadiusInch = c.MainPlayerInputRadiusInInch;
    if (IKController* ik = ikController.Get()) {
        ik->SetIKPoint(engine::AvatarIKGoal::LeftHand, gunLeftHandPoint.Get());
        ik->SetIKPoint(engine::AvatarIKGoal::RightHand, gunRightHandPoint.Get());
    }
}

void MainPlayerController::RunnerFollower_OnAllRoadFinished() {
    hasFinishedRoads_ = true;
    SetActiveState(false);
    // The follower repeats its report every frame it stands past the end while active; the
    // level is finished once, and never after a death.
    if (levelFinishedRaised_ || IsDead()) return;
    // The flag is set before the event is raised, so a handler that leads back here cannot raise
    // it a second time.
    levelFinishedRaised_ = true;
    OnLevelFinished();
}

void MainPlayerController::Prepare(const GunData& gunData, float powerUpgradeEffect,
                                   float rateUpgradeEffect, float rangeUpgradeEffect,
                                   UpgradesController* upgradesController) {
    ProjectileThrower* thrower = projectileThrower.Get();
    if (!thrower) {
        engine::Log::Error("MainPlayerController: no projectile thrower; the player cannot throw");
    } else {
        // Initialize must come before the stats are read: the lines below use Stats() without a
        // null check, whereas SetGunData returns quietly when there are no stats.
        thrower->Initialize(gunData.power, gunData.rate, gunData.range);
        ProjectileThrowerStats* stats = thrower->Stats();
        stats->Power.SetUpgradePercent(powerUpgradeEffect);
        stats->Rate.SetUpgradePercent(rateUpgradeEffect);
        stats->Range.SetUpgradePercent(rangeUpgradeEffect);
        // Clearing first keeps one handler per event when Prepare runs again; otherwise a single
        // shot would play its sound twice and take two bombs from the stack.
        throwerSubscriptions_.Clear();
        throwerSubscriptions_.Add(
            thrower->OnShoot.Subscribe([this](Projectile* p) { Thrower_OnShoot(p); }));
        throwerSubscriptions_.Add(thrower->OnBeforeShoot.Subscribe(
            [this](ProjectileThrower* t) { Thrower_OnBeforeShoot(t); }));
    }
    if (BombStackController* stack = bombStackController.Get())
        stack->Initialize(this, upgradesController);
    else
        engine::Log::Error("MainPlayerController: no bomb stack; the player has nothing to throw");
}

// Replaces only the base percent of the three stats. The upgrade percents from Prepare and the
// gate percents from MathGateHit have their own setters and are not written here.
void MainPlayerController::SetGunData(const GunData& gunData) {
    ProjectileThrower* thrower = projectileThrower.Get();
    ProjectileThrowerStats* stats = thrower ? thrower->Stats() : nullptr;
    if (!stats) return;
    stats->Power.SetBasePercent(gunData.power);
    stats->Rate.SetBasePercent(gunData.rate);
    stats->Range.SetBasePercent(gunData.range);
}

void MainPlayerController::ActiveStateChanged(bool isActive) {
    if (RunnerFollowerInput* input = runnerFollowerInput.Get()) input->SetActiveState(isActive);
    if (ProjectileThrower* thrower = projectileThrower.Get()) thrower->SetActiveState(isActive);
}

// Starts from the runner's values and lets the switch override them, so a stage without a case of
// its own gets the runner speed back, shows the gun and throws only if the player is active. The
// Plinko stages keep the runner speeds and turn off just the throwing and the gun objects.
void MainPlayerController::ChangeStageMode(GameplayStage stage) {
    const GameConfigs& c = GameConfigs::Live();
    float forwardSpeed = c.MainPlayerRunnerForwardSpeed;
    // The two tween-speed keys cross over by design: the mini-game takes the runner key.
    float moveTweenSpeed = c.MainPlayerMiniGameMoveTweenSpeed;
    bool throws = IsActive();
    bool shown = true;
    switch (stage) {
        case GameplayStage::MiniGame:
            forwardSpeed = c.MainPlayerMiniGameForwardSpeed;
            moveTweenSpeed = c.MainPlayerRunnerMoveTweenSpeed;
            throws = false;
            shown = false;
            break;
        case GameplayStage::Plinko:
        case GameplayStage::PlinkoUpgradeStage:
            throws = false;
            shown = false;
            break;
        default:
            break;
    }
    if (RunnerFollowerBase* follower = runnerFollower.Get();
        follower && follower->IsInitialized()) {
        follower->FinalSpeed().SetBaseValue(forwardSpeed);
        follower->moveTweenSpeed = moveTweenSpeed;
    }
    if (ProjectileThrower* thrower = projectileThrower.Get()) thrower->SetActiveState(throws);
    ShowGunObjects(shown);
}

void MainPlayerController::ShowGunObjects(bool shown) {
    if (ProjectileThrower* thrower = projectileThrower.Get())
        thrower->gameObject()->SetActive(shown);
    if (PlayerAnimatorController* anim = playerAnimatorController.Get())
        anim->gameObject()->SetActive(shown);
    if (engine::Transform* recoil = recoilTransform.Get()) recoil->gameObject()->SetActive(shown);
}

// Takes the bomb now but delays the shot until the bomb has moved to the hand. If the stack is not
// initialised or gives no bomb, no move is started and ShootWithTRS is not called from here.
void MainPlayerController::Thrower_OnBeforeShoot(ProjectileThrower* thrower) {
    BombStackController* stack = bombStackController.Get();
    if (!stack || !stack->IsInitialized()) return;
    engine::Animator* hand = handAnimator.Get();
    if (hand) hand->SetTrigger(ThrowHash());
    Bomb* bomb = stack->GetBomb();
    if (!bomb) return;
    engine::Sequence seq = engine::Tweens::Sequence();
    // The sequence stays paused until the bomb has its parent and the completion callback is
    // attached; Play at the end of the method starts it.
    seq.Pause().SetLink(bomb->gameObject());
    if (hand) {
        const std::vector<float>& rates = GameConfigs::Live().MainGunRatePercentPerLevel;
        const float first = rates.empty() ? 0.0f : rates[0];
        // Speeds up the throw animation by how far the rate stands above the table's first entry.
        // With a first entry of 1.0 and a final percent of 150, the result is (1.5 − 1.0) × 0.93 +
        // 1 = 1.465; at the first entry's own rate it is exactly 1.
        hand->SetFloat(SpeedMultiplierHash(),
                       (thrower->Stats()->Rate.FinalPercent() * 0.01f - first) * 0.93f + 1.0f);
    }
    thrower->SetBomb(bomb);
    // The move below ends at local zero, which is the palm's origin only once the bomb is its
    // child, so the parent has to be set first. Without a palm the bomb moves to the origin of the
    // parent it already has.
    if (engine::Transform* palm = palmTransform.Get()) bomb->transform()->SetParent(palm, true);
    seq.Append(engine::DOLocalMove(bomb->transform(), glm::vec3(0.0f), kBombMoveDuration));
    // The callback holds two plain pointers, which it stores without allocating: the sequence
    // dies with the bomb (its link) and with this controller (OnDestroy kills the throws that
    // are still running).
    std::erase_if(throwSequences_, [](const engine::Sequence& s) { return !s.IsActive(); });
    // Ended sequences were pruned just before, so the list holds the throws still in progress and
    // does not grow over a long run.
    throwSequences_.push_back(seq);
    seq.OnComplete([this, bomb] {
        if (BombStackController* s = bombStackController.Get()) s->DeactivateTargetBombVisual();
        if (ProjectileThrower* t = projectileThrower.Get()) {
            // At a rate above one throw per move time the next throw has already handed the gun
            // its bomb; the projectile must carry the bomb that reached the hand.
            t->SetBomb(bomb);
            t->ShootWithTRS();
        }
    });
    seq.Play();
}

void MainPlayerController::Thrower_OnShoot(Projectile*) {
    AudioManager::PlaySound(SoundID::Shoot, true, 1.0f, false);
}

// A gate or obstacle that is recognised ends the method at once. A collider on one of those layers
// without the matching component in its parents falls through to the later checks.
void MainPlayerController::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* go = other->gameObject();
    const int layer = go->layer();
    if (layer == TagsAndLayers::MathGateLayerIndex()) {
        if (auto* gate = go->GetComponentInParent<IMathGate>()) {
            MathGateHit(gate);
            return;
        }
    }
    if (layer == TagsAndLayers::ObstacleLayerIndex()) {
        if (auto* obstacle = go->GetComponentInParent<IObstacle>()) {
            // ISpeedBand derives from IObstacle, so the search above finds bands too. The cast has
            // to separate them first, or a band would be handled as an obstacle hit.
            if (auto* band = dynamic_cast<ISpeedBand*>(obstacle)) {
                const GameConfigs& c = GameConfigs::Live();
                SetSpeedBandMultiplier(band->SlideDirection() == SpeedBandDirection::Forward
                                           ? c.SpeedBandSpeedUpMultiplier
                                           : c.SpeedBandSlowDownMultiplier);
            } else {
                ObstacleHit(obstacle);
                AudioManager::PlaySound(SoundID::HitObstacle, true, 1.0f, false);
            }
            return;
        }
    }
    // The finish line is recognised by a component on the collider's own object, whatever its
    // layer; parents are not searched. Throwing and sideways movement stop, while the forward
    // speed is left alone.
    if (go->GetComponent<IMiniGameFinishChecker>()) {
        if (ProjectileThrower* thrower = projectileThrower.Get()) thrower->SetActiveState(false);
        LockHorizontalMovement();
        return;
    }
    if (layer == TagsAndLayers::PreEndingBreakableLayerIndex()) Die();
}

void MainPlayerController::OnTriggerExit(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* go = other->gameObject();
    if (go->layer() != TagsAndLayers::ObstacleLayerIndex()) return;
    // A dynamic_cast of a null pointer gives null, so this one test covers both a collider without
    // an obstacle and a plain obstacle, neither of which touches the speed.
    if (dynamic_cast<ISpeedBand*>(go->GetComponentInParent<IObstacle>()))
        SetSpeedBandMultiplier(1.0f);
}

void MainPlayerController::SetSpeedBandMultiplier(float value) {
    // The modifier exists only if OnInitialize found a follower; without it there is no speed to
    // change.
    if (!speedBandModifier_) return;
    // The modifier returns to the neutral 1 instead of dividing the band's factor back out,
    // so leaving a band restores the speed exactly.
    speedBandModifier_->ChangeOperationValue(value);
    if (RunnerFollowerBase* follower = runnerFollower.Get(); follower && follower->IsInitialized())
        follower->FinalSpeed().Update();
}

// Picks the panel from the player's position, lets its kind choose a stat, and feeds that stat's
// final percent through the gate's operation. The result is stored as the stat's gate percent. A
// gate with a panel is consumed even when no stat changes, as with bomb panels, the None kind or
// an absent thrower.
void MainPlayerController::MathGateHit(IMathGate* gate) {
    IMathGateSub* sub = gate->GetMathGateSubForPosition(transform()->position());
    if (!sub) {
        engine::Log::Warning(
            "MainPlayerController: the gate has no panel at the player; nothing applied");
        return;
    }
    ProjectileThrower* thrower = projectileThrower.Get();
    ProjectileThrowerStats* stats = thrower ? thrower->Stats() : nullptr;
    GameplayElementStat* stat = nullptr;
    switch (sub->GateKind()) {
        case MathGateKind::Power:
            stat = stats ? &stats->Power : nullptr;
            break;
        case MathGateKind::Rate:
            stat = stats ? &stats->Rate : nullptr;
            break;
        case MathGateKind::Range:
            stat = stats ? &stats->Range : nullptr;
            break;
        case MathGateKind::Bomb: {
            // GetBombs creates a fresh set of bombs, so it is called once and the result is kept.
            std::vector<Bomb*> gateBombs = sub->GetBombs();
            BombStackController* stack = bombStackController.Get();
            if (stack && !gateBombs.empty()) {
                std::vector<Bomb*> offered =
                    stack->GetReplacableBombs(static_cast<int>(gateBombs.size()));
                // The smaller count keeps both indexes in range: three gate bombs against two
                // offered ones make two replacements, and the third gate bomb is not passed to
                // ReplaceBomb.
                const std::size_t pairs = std::min(gateBombs.size(), offered.size());
                for (std::size_t i = 0; i < pairs; ++i) ReplaceBomb(gateBombs[i], offered[i]);
            }
            break;
        }
        case MathGateKind::None:
            break;
    }
    if (stat) {
        const float current = stat->FinalPercent();
        // The false argument leaves the gate unconsumed here, because ConsumeGate at the end does
        // that once for every kind of panel.
        const float result = gate->ApplyOperationForMathGateSub(sub, current, false);
        // A hidden panel hands the value back unchanged; storing it would only move the gate
        // part of a stat that sits at its clamp.
        if (!engine::Format::Approximately(result, current)) stat->SetMathGatePercent(result);
    }
    gate->ConsumeGate(sub);
}

// Works in two stages: the gate bomb first travels to the old bomb's place, and only when it
// arrives does the stack exchange the two. Until then the old bomb keeps its place in the stack.
void MainPlayerController::ReplaceBomb(Bomb* gateBomb, Bomb* oldBomb) {
    BombStackController* stack = bombStackController.Get();
    if (!gateBomb || !stack) return;
    engine::Transform* stackTransform = stack->transform();
    // Where the replaced bomb is, in the stack's space (a bomb in the hand has another parent).
    const glm::vec3 target =
        oldBomb ? stackTransform->InverseTransformPoint(oldBomb->transform()->position())
                : gateBomb->transform()->localPosition();
    // The target is a position in the stack's local space, so the bomb must be a child of the
    // stack before the local move begins; under another parent the same numbers would mean another
    // place.
    gateBomb->transform()->SetParent(stackTransform, false);
    // The callback runs after the move, when the stack or the old bomb may already be destroyed.
    // The references then give null: a lost stack skips the exchange, and a lost old bomb is
    // passed on as null.
    engine::Ref<BombStackController> stackRef(stack);
    engine::Ref<Bomb> newRef(gateBomb), oldRef(oldBomb);
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::DOLocalMove(gateBomb->transform(), target, kBombMoveDuration));
    seq.SetLink(gateBomb->gameObject()).OnComplete([stackRef, newRef, oldRef] {
        if (BombStackController* s = stackRef.Get()) s->ReplaceBomb(newRef.Get(), oldRef.Get());
    });
}

void MainPlayerController::LockHorizontalMovement() {
    if (RunnerFollowerBase* follower = runnerFollower.Get()) follower->LockX();
}

// Shows one hand visual and one body visual for the level, each clamped to its own list, so the
// lists may differ in length. With three entries, level 5 shows index 2 and level -1 shows index
// 0.
void MainPlayerController::UpdateVisuals(int yearLevel, bool giveFeedback) {
    for (auto& v : handVisuals)
        if (engine::GameObject* go = v.Get()) go->SetActive(false);
    // An empty list would make the upper bound -1, below the lower bound 0, which std::clamp does
    // not allow. The body loop needs no such check because it does not run for an empty list.
    if (!handVisuals.empty()) {
        const int index = std::clamp(yearLevel, 0, static_cast<int>(handVisuals.size()) - 1);
        if (engine::GameObject* go = handVisuals[static_cast<std::size_t>(index)].Get())
            go->SetActive(true);
    }
    for (std::size_t i = 0; i < yearBodyVisuals.size(); ++i) {
        const int last = static_cast<int>(yearBodyVisuals.size()) - 1;
        if (engine::GameObject* go = yearBodyVisuals[i].Get())
            go->SetActive(static_cast<int>(i) == std::clamp(yearLevel, 0, last));
    }
    if (!giveFeedback) return;
    engine::Transform* parent = handVisualsParent.Get();
    if (!parent) return;
    // A feedback still running is stopped first, or two sets of tweens would write the same
    // rotation and scale.
    engine::Tweens::Kill(parent->gameObject());
    engine::Ref<engine::Transform> ref(parent);
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::DOLocalRotate(parent, glm::vec3(0.0f, 361.0f, 0.0f), 0.25f,
                                     engine::RotateMode::FastBeyond360));
    seq.Join(engine::DOPunchScale(parent, glm::vec3(0.15f), 0.25f, 10, 1.0f));
    seq.SetLink(parent->gameObject()).OnComplete([ref] {
        if (engine::Transform* t = ref.Get()) {
            // The turn ends at 361 degrees, one past a full circle, so the rotation is set back to
            // identity here. The scale is also set to exactly 1, which clears any offset left by a
            // punch that was cut short.
            t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            t->SetLocalScale(glm::vec3(1.0f));
        }
    });
}

// Reads the answer from the objects' own active flags instead of a stored level, so it reflects
// what is switched on now. It gives the first active index, or -1 when the list is empty or none
// is active.
int MainPlayerController::ActiveHandVisualIndex() const {
    for (std::size_t i = 0; i < handVisuals.size(); ++i)
        if (engine::GameObject* go = handVisuals[i].Get(); go && go->activeSelf())
            return static_cast<int>(i);
    return -1;
}

void MainPlayerController::OnDestroy() {
    PlayerControllerBase::OnDestroy();
    // The throw callbacks hold a plain this pointer, so the running sequences have to end before
    // the controller's memory goes away.
    for (engine::Sequence& s : throwSequences_) s.Kill();
    throwSequences_.clear();
    // These handlers captured this as well, and the thrower and follower that raise the events are
    // separate objects that may outlive the controller.
    throwerSubscriptions_.Clear();
    allRoadFinishedSubscription_.Reset();
    OnLevelFinished.Clear();
    OnSkillChanged.Clear();
}

}  // namespace game
