/*
 * Moves one thrown bomb along a straight path with a decaying bounce, delivers its damage to
 * whatever it overlaps, and ends it on a hit or when its range runs out. Initialize copies the
 * tuning and must run before the projectile can travel; Prepare then arms each flight and starts
 * the timer that triggers the vanish tween. Each frame Update tests for a hit first and moves
 * second, so the travel step sees the flags the hit changed. Listeners of the events may stop or
 * redirect the flight, which is why killed_ and isTraveling_ are read again after events are
 * raised. Kill trims the visuals and hands the object back to its thrower's pool or destroys it.
 */
#include "game/player/Projectile.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/Bomb.h"
#include "game/player/IBombContainer.h"
#include "game/player/IEnemy.h"
#include "game/player/IMathGate.h"
#include "game/player/IMiniGameItem.h"
#include "game/player/IPreEndingBreakable.h"
#include "game/player/IYearItemController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/SkillConfigs.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

// Looked up on each call, and may be null; callers check the result before using it.
engine::TimerService* Timers() {
    return engine::World::Service<engine::TimerService>();
}

}  // namespace

unsigned Projectile::HitFlags() {
    // Built on the first call and kept for the rest of the run, so later changes to the layer
    // table do not reach the hit test.
    static const unsigned mask = engine::Layers::GetMask(
        {TagsAndLayers::MathGateLayerName, TagsAndLayers::PreEndingBreakableLayerName,
         TagsAndLayers::MiniGameItemLayerName, TagsAndLayers::ProjectileBlockerLayerName,
         TagsAndLayers::EnemyLayerName, TagsAndLayers::YearItemLayerName});
    return mask;
}

float Projectile::IncrementedValue(float value, int visualCount, float damageMultiplierPerBomb,
                                   float maximumDamageMultipication) {
    if (visualCount < 2) return value;
    const float n = static_cast<float>(visualCount);
    // The bonus grows with the square of the visual count. With value 10, three visuals and 0.5
    // per bomb it is 0.5 * 3 * 2 = 3, giving 13; a maximum multiplier of 1.2 would cap the result
    // at 12.
    const float bonus = damageMultiplierPerBomb * n * (n - 1.0f);
    return std::min(value + bonus, value * maximumDamageMultipication);
}

void Projectile::Initialize() {
    // A repeated call returns here, so a reused instance keeps the tuning and tween it already
    // has.
    if (isInitialized_) return;
    physics_ = engine::PhysicsWorld::Of(this);
    BuildVanishTween();
    meshRenderer_ = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
    const GameConfigs& c = GameConfigs::Live();
    bouncingSpeed_ = c.ProjectileBouncingSpeed;
    startingPhase_ = c.ProjectileInitPositionPercentage;
    std::vector<engine::Keyframe> keys;
    keys.reserve(c.ProjectileBounceAnimationCurve.size());
    for (const auto& k : c.ProjectileBounceAnimationCurve)
        keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    // The configured keys are copied into this projectile's own curve, so later edits to the
    // configuration do not change an instance that is already initialized.
    bounceCurve_.SetKeys(std::move(keys));
    if (bounceCurve_.length() == 0)
        engine::Log::Warning(
            "Projectile: ProjectileBounceAnimationCurve is empty; bombs roll flat");
    moveEventInterval_ = c.ProjectileMoveEventInterval;
    isInitialized_ = true;
}

void Projectile::BuildVanishTween() {
    // Auto-kill is off and the tween starts paused, so one tween can be replayed with Restart on
    // flight after flight. Shrinking to zero ends in Kill, which makes running out of range end
    // the same way as a hit, but without OnProjectileHit.
    vanishTween_ = engine::DOScale(transform(), 0.0f, vanishDuration)
                       .SetEase(vanishEase)
                       .SetAutoKill(false)
                       .SetLink(gameObject())
                       // The link kills the tween with this projectile, so the callback holds
                       // only the pointer (stored without an allocation; the tween is rebuilt
                       // for every flight that follows a forced stop).
                       .OnComplete([this] { Kill(); })
                       .Pause();
}

// Call this before SetVisual: a pooled projectile still has visualChosen_ set from its last
// flight, and SetVisual would ignore the new look. The bomb, the owner and the event listeners are
// left as they are.
void Projectile::Prepare(float value, float travelSpeed, const glm::vec3& travelDirection,
                         float travelRange, float maxHeight) {
    // A visual kept from the last flight (see Kill) stays until SetVisual picks this flight's.
    visualChosen_ = false;
    ballHeight_ = 0.0f;
    value_ = value;
    travelSpeed_ = travelSpeed;
    // A direction without length is refused, in which case this flight keeps the direction of the
    // previous one.
    SetTravelDirection(travelDirection);
    maxHeight_ = maxHeight;
    jumpCount_ = 0;
    explosionEffector_ = 1.0f;
    canGiveDamage_ = true;
    killed_ = false;
    // A range of 20 at speed 10 gives 2 seconds. A speed of zero or less gives 0, which also
    // switches off the peak decay in TravelStep and avoids a division by zero there.
    travelDuration_ = travelSpeed > 0.0f ? travelRange / travelSpeed : 0.0f;
    estimatedLifetime_ = travelDuration_;
    if (!vanishTween_.IsActive()) BuildVanishTween();  // a forced stop of the last flight killed it
    if (engine::TimerService* timers = Timers()) {
        // Drops a timer left from an earlier flight, which would otherwise shrink this one too
        // early.
        timers->Cancel(aliveTimer_);
        // The timer is owned by this projectile (dropped unfired once it is destroyed), so the
        // callback holds only the pointer, which the callback stores without allocating.
        aliveTimer_ = timers->Start(travelDuration_, [this] { vanishTween_.Restart(); }, false, this);
    } else {
        engine::Log::Warning(
            "Projectile: no timer service; the projectile never runs out of range");
    }
    // The projectile should already stand at its start position here; if it is moved afterwards,
    // the distance to the old spot counts towards the first OnProjectileMove.
    lastMoveEventPosition_ = transform()->position();
    scatterData_ = ScatterData{true, engine::Ref<Projectile>(this)};
    isTraveling_ = true;
    totalJumps_ = 0;
    bouncePhase_ = startingPhase_;
}

void Projectile::SetBomb(Bomb* bomb) {
    bomb_ = bomb;
}

void Projectile::SetTravelDirection(const glm::vec3& direction) {
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length is refused as well; the finite check
    // catches infinite components.
    if (!(len > 1e-6f) || !std::isfinite(len)) {
        engine::Log::Error(
            "Projectile: travel direction ({}, {}, {}) has no length; kept the old one",
            direction.x, direction.y, direction.z);
        return;
    }
    travelDirection_ = direction / len;
}

void Projectile::SetTravelState(bool isTraveling, bool force) {
    isTraveling_ = isTraveling;
    // Resuming, or stopping without force, leaves the vanish tween and the scale alone. A forced
    // stop kills the tween, and Prepare builds a new one for the next flight.
    if (isTraveling || !force) return;
    vanishTween_.Kill();
    transform()->SetLocalScale(glm::vec3(1.0f));
}

void Projectile::JumpToPosition(const glm::vec3& position, float duration, int& jumpCounter,
                                std::function<void()> onComplete) {
    // Travel has to stop first, because TravelStep writes the position every frame and would fight
    // the jump tween.
    SetTravelState(false, true);
    engine::DOJump(transform(), position, 1.0f, 1, duration)
        .SetLink(gameObject())
        .OnComplete(std::move(onComplete));
    ++jumpCount_;
    jumpCounter = jumpCount_;
}

void Projectile::SimulateHit(engine::GameObject* hitObject) {
    // Neither canGiveDamage_ nor killed_ changes here, so the projectile can still make a real hit
    // afterwards unless a listener ends it.
    OnProjectileHit(this, hitObject);
}

engine::Transform* Projectile::ActiveVisualTransform() const {
    engine::GameObject* v = activeVisual_.Get();
    return v ? v->transform() : nullptr;
}

void Projectile::Update() {
    // Runs even when travel is stopped, so a projectile halted by a skill can still deal its
    // damage once.
    HitTest();
    if (!isInitialized_ || !isTraveling_ || killed_) return;
    TravelStep(engine::Time::DeltaTime());
}

void Projectile::TravelStep(float dt) {
    bouncePhase_ += dt * bouncingSpeed_;
    if (bouncePhase_ >= 1.0f) {
        ++totalJumps_;
        // With a 2 second flight and a bouncing speed of 2 this is 4, so the fourth and any later
        // bounce is reported as the last. A starting phase of 0.2 makes the first bounce come
        // after 0.4 seconds, the next ones about every 0.5.
        const int bouncesInRange =
            static_cast<int>(std::floor(estimatedLifetime_ * bouncingSpeed_));
        bouncePhase_ = 0.0f;
        OnProjectileHitGround(this, totalJumps_ >= bouncesInRange);
        if (killed_ || !isTraveling_) return;  // a skill scattered or stopped it
    }
    const float h = bounceCurve_.Evaluate(bouncePhase_);
    const float peak = maxHeight_;
    // The peak loses a share of its current value each frame, so it decays exponentially: over the
    // full travel duration it falls to roughly 61 percent of the start height.
    if (travelDuration_ > 0.0f) maxHeight_ -= peak / travelDuration_ * dt * 0.5f;
    engine::Transform* t = transform();
    glm::vec3 p = t->position();
    // Height is set from the curve, not accumulated, with the ground taken as world y = 0. The
    // lower bound of half the ball height keeps the visual from sinking into it.
    p.y = std::max(h * peak, ballHeight_ * 0.5f);
    p += dt * travelSpeed_ * travelDirection_;
    t->SetPosition(p);

    const glm::vec3 d = p - lastMoveEventPosition_;
    // Compares squared lengths, which saves a square root every frame.
    if (glm::dot(d, d) > moveEventInterval_ * moveEventInterval_) {
        lastMoveEventPosition_ = p;
        OnProjectileMove(this);
        if (killed_) return;
    }
    const glm::vec3 spin(180.0f * dt, 0.0f, 0.0f);
    // The visuals spin instead of the projectile's own transform, so its rotation stays as it was
    // set.
    for (auto& v : visuals_)
        if (engine::GameObject* go = v.Get()) go->transform()->Rotate(spin);
}

void Projectile::HitTest() {
    // Reading the power again each frame also discards an increment bonus added by an earlier
    // overlap, so it cannot pile up while a bomb is set. Without a bomb the value from Prepare is
    // used.
    if (Bomb* bomb = bomb_.Get()) value_ = bomb->Power();
    if (!canGiveDamage_ || killed_ || !physics_) return;
    float radius = overlapSphereSize;
    // The x scale stands for the whole visual: a radius of 0.3 on a visual scaled to 2 tests 0.6.
    if (engine::Transform* v = ActiveVisualTransform()) radius *= v->localScale().x;
    // The buffer holds one collider, so at most one object is handled per frame even when several
    // overlap.
    const int found = physics_->OverlapSphere(transform()->position(), radius, hitBuffer_, 1,
                                              HitFlags(), engine::QueryTriggerInteraction::Collide);
    if (found <= 0 || !hitBuffer_[0]) return;
    engine::GameObject* hitObject = hitBuffer_[0]->gameObject();
    // Cleared so that no collider pointer is kept between frames, when its object may be
    // destroyed.
    hitBuffer_[0] = nullptr;

    if (const SkillConfigs* skills = SkillConfigs::Instance()) {
        value_ =
            IncrementedValue(value_, VisualCount(), skills->incrementSkill.damageMultiplierPerBomb,
                             skills->incrementSkill.maximumDamageMultipication);
    }
    const glm::vec3 position = transform()->position();
    if (auto* gate = hitObject->GetComponentInParent<IMathGate>()) {
        gate->IncreaseGateValue(position, value_);
        Hit(hitObject);
    } else if (auto* block = hitObject->GetComponentInParent<IPreEndingBreakable>()) {
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        block->TakeDamage(engine::Format::RoundHalfEven(value_));
        Hit(hitObject);
    } else if (auto* item = hitObject->GetComponentInParent<IMiniGameItem>()) {
        EnterBombContainer(item);
    } else if (auto* enemy = hitObject->GetComponentInParent<IEnemy>()) {
        enemy->TakeDamage(value_);
        Hit(hitObject);
    } else if (auto* row = hitObject->GetComponent<IYearItemController>()) {
        row->Damage(value_);
        Hit(hitObject);
    } else if (hitObject->layer() == TagsAndLayers::ProjectileBlockerLayerIndex()) {
        Hit(hitObject);
    }
}

void Projectile::Hit(engine::GameObject* hitObject) {
    const bool wasTraveling = isTraveling_;
    // Cleared before listeners run, so HitTest returns early from now on and the same flight
    // cannot deal damage twice.
    canGiveDamage_ = false;
    if (!wasTraveling) return;
    engine::Ref<engine::GameObject> hit(hitObject);
    OnProjectileHit(this, hit.Get());
    // A listener that stopped the travel (a ricochet jump) now owns the rest of the flight.
    if (!killed_ && isTraveling_) Kill();
}

void Projectile::EnterBombContainer(IMiniGameItem* item) {
    // Both flags drop before any exit below, so neither travel nor a second hit can interfere
    // while the tweens move the bomb.
    isTraveling_ = false;
    canGiveDamage_ = false;
    IBombContainer* container = item->BombContainer();
    if (!container || !container->CanAddBomb()) {
        Kill();
        return;
    }
    container->Damage(value_);
    engine::Transform* hole = container->HoleTransform();
    engine::Transform* rest = container->BombRestPoint();
    if (!hole || !rest) {
        engine::Log::Warning(
            "Projectile: bomb container without a hole or rest point; the bomb is removed");
        Kill();
        return;
    }
    // The container may be gone by the time the jump lands; reach it through its component.
    engine::Ref<engine::Component> owner(dynamic_cast<engine::Component*>(container));
    engine::Transform* t = transform();
    // The bomb jumps to the hole in 0.4 seconds, the container is told, then the move to the rest
    // point and the spiral run together for 0.2 seconds. Kill follows at about 0.6 seconds.
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::DOJump(t, hole->position(), 1.0f, 1, 0.4f));
    seq.AppendCallback([owner, container] {
        if (owner) container->DropBombInside();
    });
    seq.Append(engine::DOMove(t, rest->position(), 0.2f));
    seq.Join(engine::DOSpiral(t, 0.2f, glm::vec3(1.0f, 0.0f, 1.0f),
                              engine::SpiralMode::ExpandThenContract, 1.0f, 4.0f, 0.0f));
    seq.SetLink(gameObject()).OnComplete([ref = engine::Ref<Projectile>(this)] {
        if (Projectile* p = ref.Get()) p->Kill();
    });
}

void Projectile::SetOwner(ProjectileThrower* owner) {
    owner_ = owner;
}

void Projectile::Kill() {
    ProjectileThrower* owner = owner_.Get();
    // A thrower that is itself being discarded cannot take the projectile back, so it is destroyed
    // instead.
    const bool backToPool = owner && !owner->gameObject()->isDiscarded();
    // Going back to the pool it keeps its first visual, which the next flight most often
    // wants again; the copies a skill added go.
    engine::GameObject* kept = backToPool ? activeVisual_.Get() : nullptr;
    for (auto& v : visuals_)
        if (engine::GameObject* go = v.Get(); go && go != kept) engine::Destroy(go);
    visuals_.clear();
    if (kept) {
        visuals_.emplace_back(kept);
    } else {
        if (engine::GameObject* go = activeVisual_.Get()) engine::Destroy(go);
        activeVisual_.Reset();
        activeVisualTemplate_.clear();
        meshRenderer_.Reset();
    }
    // Set before the release and the event, so that code reached from either already sees IsKilled
    // return true.
    killed_ = true;
    // Without this the timer could start the vanish on a projectile that is already back in the
    // pool.
    if (engine::TimerService* timers = Timers()) timers->Cancel(aliveTimer_);
    if (backToPool) {
        owner->ReleaseProjectile(this);
    } else {
        engine::Destroy(gameObject());
    }
    // Raised last: by now the visuals are trimmed and the projectile has been released or marked
    // for destruction.
    OnProjectileKilled(this);
}

void Projectile::SetVisual(const std::string& visualTemplate) {
    if (activeVisual_ && visualChosen_) return;  // one per flight; AddNewVisual makes copies
    visualChosen_ = true;
    if (engine::GameObject* kept = activeVisual_.Get()) {
        // Same look as last time: the visual is reused, and its scale is put back to the one it
        // was created with, so changes from the previous flight do not carry over.
        if (visualTemplate == activeVisualTemplate_) {
            kept->transform()->SetLocalScale(activeVisualScale_);
            UpdateBallHeight();
            PlaceVisuals();
            return;
        }
        engine::DeactivateAndDestroy(kept);
        visuals_.clear();
        activeVisual_.Reset();
        meshRenderer_.Reset();
    }
    engine::World* world = engine::World::Current();
    engine::Transform* parent = visualParent ? visualParent.Get() : transform();
    engine::GameObject* visual =
        world ? world->templates().Instantiate(world->scene(), visualTemplate, parent) : nullptr;
    // activeVisual_ stays empty on this path, so a later SetVisual in the same flight may try
    // again.
    if (!visual) return;  // the registry logged the unknown name
    activeVisual_ = visual;
    activeVisualTemplate_ = visualTemplate;
    activeVisualScale_ = visual->transform()->localScale();
    visuals_.push_back(engine::Ref<engine::GameObject>(visual));
    meshRenderer_ = visual->GetComponentInChildren<engine::MeshRenderer>(true);
    UpdateBallHeight();
    PlaceVisuals();
}

engine::Transform* Projectile::AddNewVisual() {
    if (!activeVisual_) return nullptr;
    // Every copy needs its own placement reference; copies beyond the table are not made, so
    // two visuals never share a spot.
    if (visuals_.size() >= GameConfigs::Live().ProjectilePlacementReferences.size()) return nullptr;
    engine::World* world = engine::World::Current();
    engine::Transform* parent = visualParent ? visualParent.Get() : transform();
    engine::GameObject* copy =
        world ? world->templates().Instantiate(world->scene(), activeVisualTemplate_, parent)
              : nullptr;
    if (!copy) return nullptr;
    visuals_.push_back(engine::Ref<engine::GameObject>(copy));
    // Linked to the copy, not to the projectile, so the punch ends with the visual it animates.
    engine::DOPunchScale(copy->transform(), glm::vec3(0.5f), 0.4f, 10, 1.0f).SetLink(copy);
    PlaceVisuals();
    return copy->transform();
}

void Projectile::PlaceVisuals() {
    // Unlike SetVisual there is no fallback to the projectile's own transform, because the shift
    // at the end would then move the projectile itself.
    engine::Transform* parent = visualParent ? visualParent.Get() : nullptr;
    if (parent) parent->SetLocalPosition(glm::vec3(0.0f));
    const GameConfigs& c = GameConfigs::Live();
    const auto& refs = c.ProjectilePlacementReferences;
    float maxX = 0.0f, minX = 0.0f, maxZ = 0.0f, minZ = 0.0f;
    for (std::size_t i = 0; i < visuals_.size(); ++i) {
        engine::GameObject* v = visuals_[i].Get();
        if (!v) continue;
        // The first visual sits at the centre when the table is empty; copies always have an entry.
        const glm::vec3 local =
            i < refs.size() ? c.ProjectilePlacementSpacing * refs[i] : glm::vec3(0.0f);
        if (parent && v->transform()->parent() != parent) v->transform()->SetParent(parent, false);
        v->transform()->SetLocalPosition(local);
        maxX = std::max(maxX, local.x);
        minX = std::min(minX, local.x);
        maxZ = std::max(maxZ, local.z);
        minZ = std::min(minZ, local.z);
    }
    if (parent) {
        const glm::vec3 centre(std::abs(maxX) - std::abs(minX), 0.0f,
                               std::abs(maxZ) - std::abs(minZ));
        parent->SetLocalPosition(-centre);
    }
}

void Projectile::UpdateBallHeight() {
    engine::MeshRenderer* r = meshRenderer_.Get();
    if (!r) {
        ballHeight_ = 0.0f;
        return;
    }
    ballHeight_ = r->bounds().size().y * r->transform()->localScale().y;
}

void Projectile::OnDestroy() {
    // Cancels the pending vanish before the object goes away, then drops the listeners so the
    // events hold no callbacks.
    if (engine::TimerService* timers = Timers()) timers->Cancel(aliveTimer_);
    OnProjectileHitGround.Clear();
    OnProjectileHit.Clear();
    OnProjectileKilled.Clear();
    OnProjectileMove.Clear();
}

}  // namespace game
