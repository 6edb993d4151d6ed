#pragma once
// The player's gun: owns the three gun stats, decides when to fire from the Rate value, fires
// volleys of projectiles at its fire point and relays their events to its listeners.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
template <typename T>
class ObjectPool;
}  // namespace engine

namespace game {

class Bomb;
class Projectile;
class ProjectileThrowerStats;

/// Scene component on the player's gun.
class ProjectileThrower : public engine::Component {
public:
    ProjectileThrower();
    ~ProjectileThrower() override;

    /// Template of the projectile.
    std::string projectilePrefab = "Projectile";
    /// Where projectiles start, in the thrower's local space.
    glm::vec3 firePoint{0.0f};
    /// Refuse releasing a projectile to the pool twice (costs a scan of the idle ones).
    bool collectionCheck = true;
    /// Idle projectiles the pool reserves room for.
    int defaultCapacity = 20;
    /// Most idle projectiles the pool keeps.
    int maxCapacity = 50;

    /// Builds the stats from the three base percents and the gun keys of the game configuration,
    /// stamps the last shot with now and builds the projectile pool.
    void Initialize(float powerBaseFactor, float rateBaseFactor, float rangeBaseFactor);
    /// Allows or stops new shots (volleys already started still fire).
    void SetActiveState(bool isActive) { isActive_ = isActive; }
    /// The bomb the next projectiles carry.
    void SetBomb(Bomb* bomb);
    /// Muzzle offsets (local, added to firePoint) and angles (degrees about world up) read by
    /// the next volleys.
    void SetMuzzleData(const std::vector<glm::vec3>& offsets, const std::vector<float>& angles);
    /// Fires one volley: for each angle (or once along world +Z without angles), one projectile
    /// per offset (or one at the fire point without offsets).
    void ShootWithTRS();

    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True while the thrower may fire.
    bool IsActive() const { return isActive_; }
    /// The gun stats (null before Initialize).
    ProjectileThrowerStats* Stats() const { return stats_.get(); }
    /// The carried bomb, or nullptr.
    Bomb* GetBomb() const { return bomb_.Get(); }
    /// Game time of the last shot, seconds.
    double LastShotTime() const { return lastShotTime_; }
    /// Takes a killed projectile back into the pool for the next shot (its tweens stop, it
    /// leaves any parent and goes inactive).
    void ReleaseProjectile(Projectile* projectile);
    /// Projectiles fired and not yet killed.
    int ProjectilesInFlight() const;

    /// Raised when the cadence allows a shot; the listeners start the throw and call ShootWithTRS.
    engine::Event<ProjectileThrower*> OnBeforeShoot;
    /// Raised for every projectile fired.
    engine::Event<Projectile*> OnShoot;
    /// A fired projectile hit an object (nullptr for a simulated hit).
    engine::Event<ProjectileThrower*, Projectile*, engine::GameObject*> OnProjectileHit;
    /// A fired projectile bounced.
    engine::Event<ProjectileThrower*, Projectile*, bool> OnProjectileHitGround;
    /// A fired projectile moved one move event interval.
    engine::Event<ProjectileThrower*, Projectile*> OnProjectileMove;

    void Update() override;
    /// When the thrower's object is discarded (its player unloaded), its bombs in flight go too.
    void OnDisable() override;
    void OnDestroy() override;

private:
    // One per projectile this thrower built: its events are subscribed once, when it is built,
    // and stay for every flight the pool gives it, so a shot subscribes and allocates nothing.
    struct Tracked {
        engine::Ref<Projectile> projectile;
        engine::SubscriptionBag subscriptions;
        bool inFlight = false;
    };

    Projectile* CreateProjectile();
    void FireProjectile(const glm::vec3& position, const glm::vec3& direction);

    bool isInitialized_ = false;
    bool isActive_ = false;
    std::unique_ptr<ProjectileThrowerStats> stats_;
    engine::Ref<Bomb> bomb_;
    std::unique_ptr<engine::ObjectPool<Projectile>> pool_;
    double lastShotTime_ = 0.0;
    std::vector<glm::vec3> muzzleOffsets_;
    std::vector<float> muzzleAngles_;
    std::vector<std::unique_ptr<Tracked>> tracked_;
};

}  // namespace game
