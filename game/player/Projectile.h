#pragma once
// One thrown bomb in flight: it travels straight along its direction, bounces on a curve whose
// peak decays, tests every frame for a hit, delivers its bomb's power through the hit contract,
// and dies on its first hit or vanishes when its range runs out.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/time/TimerService.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "game/player/ScatterData.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
class PhysicsWorld;
class Transform;
}  // namespace engine

namespace game {

class Bomb;
class ProjectileThrower;
class IMiniGameItem;

/// Scene component on the projectile template.
///
/// Hit contract: a hit collider's target is told of the hit through exactly one call, the first
/// that applies (searching the collider's object and its parents unless stated):
///   1. IMathGate: IncreaseGateValue(projectile position, value), then hit;
///   2. IPreEndingBreakable: TakeDamage(value rounded to nearest, halves to even), then hit;
///   3. IMiniGameItem: the bomb-container entry (jump into the container), no hit event;
///   4. IEnemy: TakeDamage(value), then hit;
///   5. IYearItemController on the hit object itself: Damage(value), then hit;
///   6. an object on the "ProjectileBlocker" layer: nothing, then hit;
///   anything else: the projectile flies on, still able to hit.
/// "Hit" means CanGiveDamage becomes false; a travelling projectile then raises OnProjectileHit
/// and dies, unless a listener took it over during that event (a ricochet jump stops its
/// travel), in which case the listener ends it later. A projectile a skill stopped only loses
/// CanGiveDamage.
class Projectile : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    Projectile() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Transform that holds the visuals.
    engine::Ref<engine::Transform> visualParent;
    /// Hit-test radius before the visual's scale, world units.
    float overlapSphereSize = 0.3f;
    /// Seconds the projectile takes to shrink away when its range runs out.
    float vanishDuration = 0.25f;
    /// Easing of the vanish.
    engine::Ease vanishEase = engine::Ease::InBack;

    /// Layer mask of the hit test ("MathGate", "PreEndingBreakable", "MiniGameItem",
    /// "ProjectileBlocker", "Enemy", "YearItem").
    static unsigned HitFlags();

    /// Once per instance, right after creation: the vanish tween, the tuning copied from the
    /// game configuration.
    void Initialize();
    /// Arms the projectile for one flight: value (damage until the bomb refreshes it), speed in
    /// world units per second, direction, range in world units, peak height in world units.
    void Prepare(float value, float travelSpeed, const glm::vec3& travelDirection,
                 float travelRange, float maxHeight);
    /// Gives the projectile its look (a template name); only while it has no active visual.
    void SetVisual(const std::string& visualTemplate);
    /// Adds a copy of the active visual at the next placement reference and returns its
    /// transform; nullptr (nothing added) without an active visual or when every placement
    /// reference is taken.
    engine::Transform* AddNewVisual();
    /// The bomb whose power and skill this flight uses.
    void SetBomb(Bomb* bomb);
    /// Travel direction (normalised here; a zero vector is refused with a log line).
    void SetTravelDirection(const glm::vec3& direction);
    /// The thrower whose pool takes the projectile back when it is killed; without one, or once
    /// that thrower is gone, a killed projectile destroys itself.
    void SetOwner(ProjectileThrower* owner);
    /// Starts or stops travel; stopping with force also kills the vanish and resets the scale.
    void SetTravelState(bool isTraveling, bool force);
    /// Stops travel with force and jumps to a world position (jump power 1, one jump) over
    /// duration seconds; counts the jump and writes the new count to jumpCounter; onComplete
    /// runs when the jump lands.
    void JumpToPosition(const glm::vec3& position, float duration, int& jumpCounter,
                        std::function<void()> onComplete);
    /// Raises OnProjectileHit(this, hitObject) without any damage.
    void SimulateHit(engine::GameObject* hitObject);
    /// Ends the projectile: visuals destroyed, object released or destroyed, OnProjectileKilled.
    void Kill();
    /// Recomputes the ball height from the active visual's renderer.
    void UpdateBallHeight();

    /// True once Initialize ran.
    bool IsInitialized() const { return isInitialized_; }
    /// True while the projectile moves on its own.
    bool IsTraveling() const { return isTraveling_; }
    /// True until the first hit.
    bool CanGiveDamage() const { return canGiveDamage_; }
    /// Bounces so far.
    int TotalJumps() const { return totalJumps_; }
    /// Jumps made through JumpToPosition in this flight.
    int JumpCount() const { return jumpCount_; }
    /// Multiplies the explosion radius (1 unless a skill changed it).
    float ExplosionEffector() const { return explosionEffector_; }
    /// Sets the explosion radius multiplier.
    void SetExplosionEffector(float value) { explosionEffector_ = value; }
    /// Transform of the active visual, or nullptr.
    engine::Transform* ActiveVisualTransform() const;
    /// The carried bomb, or nullptr.
    Bomb* GetBomb() const { return bomb_.Get(); }
    /// Scatter state of this flight.
    ScatterData& GetScatterData() { return scatterData_; }
    /// The damage a hit delivers now (the bomb's power, plus the increment bonus during a hit).
    float Value() const { return value_; }
    /// Number of visuals carried (the active one and its copies).
    int VisualCount() const { return static_cast<int>(visuals_.size()); }
    /// Half the visual's height, world units: the lowest the projectile flies.
    float BallHeight() const { return ballHeight_; }
    /// Seconds of travel before the projectile starts to vanish.
    float TravelDuration() const { return travelDuration_; }
    /// True once Kill ran in this flight.
    bool IsKilled() const { return killed_; }

    /// Damage after the increment bonus for n visuals: min(value + perBomb * n * (n - 1),
    /// value * maxMultiplier) when n >= 2, value otherwise.
    static float IncrementedValue(float value, int visualCount, float damageMultiplierPerBomb,
                                  float maximumDamageMultipication);

    /// Raised at every bounce with whether it is the last one of the range.
    engine::Event<Projectile*, bool> OnProjectileHitGround;
    /// Raised on a hit with the object hit (nullptr for a simulated hit).
    engine::Event<Projectile*, engine::GameObject*> OnProjectileHit;
    /// Raised when the projectile is killed.
    engine::Event<Projectile*> OnProjectileKilled;
    /// Raised when the projectile travelled more than the move event interval.
    engine::Event<Projectile*> OnProjectileMove;

    void Update() override;
    void OnDestroy() override;

private:
    void HitTest();
    void Hit(engine::GameObject* hitObject);
    void EnterBombContainer(IMiniGameItem* item);
    void TravelStep(float dt);
    void PlaceVisuals();
    void BuildVanishTween();

    bool isInitialized_ = false;
    bool isTraveling_ = true;
    bool canGiveDamage_ = true;
    bool killed_ = false;
    int totalJumps_ = 0;
    int jumpCount_ = 0;
    float explosionEffector_ = 1.0f;
    engine::Ref<Bomb> bomb_;
    ScatterData scatterData_;

    float value_ = 0.0f;
    float travelSpeed_ = 0.0f;
    glm::vec3 travelDirection_{0.0f, 0.0f, 1.0f};
    engine::TimerHandle aliveTimer_;
    engine::Tween vanishTween_;
    engine::Ref<engine::MeshRenderer> meshRenderer_;
    float bouncePhase_ = 0.0f;
    engine::Ref<engine::GameObject> activeVisual_;
    std::string activeVisualTemplate_;
    glm::vec3 activeVisualScale_{1.0f};
    bool visualChosen_ = false;
    std::vector<engine::Ref<engine::GameObject>> visuals_;
    float bouncingSpeed_ = 2.0f;
    float ballHeight_ = 0.0f;
    float maxHeight_ = 0.0f;
    float startingPhase_ = 0.2f;
    float travelDuration_ = 0.0f;
    float estimatedLifetime_ = 0.0f;
    engine::AnimationCurve bounceCurve_;
    glm::vec3 lastMoveEventPosition_{0.0f};
    float moveEventInterval_ = 0.1f;
    engine::Collider* hitBuffer_[1] = {nullptr};
    engine::Ref<ProjectileThrower> owner_;
    engine::PhysicsWorld* physics_ = nullptr;
};

}  // namespace game
