#include "game/player/ProjectileThrower.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameConfigs.h"
#include "game/player/Bomb.h"
#include "game/player/Projectile.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/player/SkillBase.h"
#include "game/player/SkillConfigs.h"
#include "game/presentation/AudioManager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {
ProjectileThrower::ProjectileThrower() {
    SetUpdateEventMask(engine::kUseUpdate);
}
ProjectileThrower::~ProjectileThrower() = default;

void ProjectileThrower::Initialize(float powerBaseFactor, float rateBaseFactor,
                                   float rangeBaseFactor) {
    const GameConfigs& c = GameConfigs::Live();
    stats_ = std::make_unique<ProjectileThrowerStats>(
        powerBaseFactor, c.GunMinPowerDamage, c.GunMaxPowerDamage, rateBaseFactor,
        c.GunMinRateProjectileCount, c.GunMaxRateProjectileCount, rangeBaseFactor,
        c.GunMinRangeDistance, c.GunMaxRangeDistance, c.GunStatMinPercent, c.GunStatMaxPercent);
    lastShotTime_ = engine::Time::Current().time;
    engine::ObjectPool<Projectile>::Settings settings;
    settings.create = [this] { return CreateProjectile(); };
    settings.onGet = [this](Projectile* p) {
        p->transform()->SetLocalScale(glm::vec3(1.0f));
        const float fireHeight = transform()->TransformPoint(firePoint).y;
        p->Prepare(stats_->Power.FinalValue(), GameConfigs::Live().ProjectileTravelSpeed,
                   transform()->forward(), stats_->Range.FinalValue(), fireHeight);
        p->gameObject()->SetActive(true);
    };
    settings.onRelease = [](Projectile* p) {
        // Whatever the last flight left running on it (a skill's jump, stick or scale, each
        // holding a reference to this projectile) must not reach into the next flight.
        engine::Tweens::Kill(p->gameObject());
        if (engine::Transform* visual = p->ActiveVisualTransform())
            engine::Tweens::Kill(visual->gameObject());
        p->transform()->SetParent(nullptr, true);
        p->gameObject()->SetActive(false);
    };
    settings.onDestroy = [](Projectile* p) { engine::Destroy(p->gameObject()); };
    settings.collectionCheck = collectionCheck;
    settings.defaultCapacity = defaultCapacity;
    settings.maxSize = maxCapacity;
    pool_ = std::make_unique<engine::ObjectPool<Projectile>>(std::move(settings));
    isInitialized_ = true;
}

Projectile* ProjectileThrower::CreateProjectile() {
    engine::World* world = engine::World::Current();
    engine::GameObject* go =
        world ? world->templates().Instantiate(world->scene(), projectilePrefab) : nullptr;
    if (!go) return nullptr;  // the registry logged the unknown name
    auto* projectile = go->GetComponent<Projectile>();
    if (!projectile) {
        engine::Log::Error("ProjectileThrower: template '{}' has no Projectile component",
                           projectilePrefab);
        engine::DestroyImmediate(go);
        return nullptr;
    }
    go->transform()->SetPositionAndRotation(transform()->TransformPoint(firePoint),
                                            glm::quat(1, 0, 0, 0));
    projectile->Initialize();
    projectile->SetOwner(this);

    // Records of projectiles that are gone (the pool dropped them past its size) go first.
    std::erase_if(tracked_, [](const std::unique_ptr<Tracked>& t) { return !t->projectile.Get(); });
    // The record owns the subscriptions, so a handler never outlives the record it reads. A
    // projectile back in the pool reports to no one.
    auto tracked = std::make_unique<Tracked>();
    Tracked* t = tracked.get();
    t->projectile = projectile;
    t->subscriptions.Add(
        projectile->OnProjectileHitGround.Subscribe([this, t](Projectile* p, bool last) {
            if (t->inFlight) OnProjectileHitGround(this, p, last);
        }));
    t->subscriptions.Add(
        projectile->OnProjectileKilled.Subscribe([t](Projectile*) { t->inFlight = false; }));
    t->subscriptions.Add(
        projectile->OnProjectileHit.Subscribe([this, t](Projectile* p, engine::GameObject* hit) {
            if (t->inFlight) OnProjectileHit(this, p, hit);
        }));
    t->subscriptions.Add(projectile->OnProjectileMove.Subscribe([this, t](Projectile* p) {
        if (t->inFlight) OnProjectileMove(this, p);
    }));
    tracked_.push_back(std::move(tracked));
    return projectile;
}

int ProjectileThrower::ProjectilesInFlight() const {
    int n = 0;
    for (const std::unique_ptr<Tracked>& t : tracked_)
        if (t->inFlight && t->projectile.Get()) ++n;
    return n;
}

void ProjectileThrower::SetBomb(Bomb* bomb) {
    bomb_ = bomb;
}

void ProjectileThrower::SetMuzzleData(const std::vector<glm::vec3>& offsets,
                                      const std::vector<float>& angles) {
    // Copied, not referenced: the supplier's lists may die before the thrower; assign reuses
    // the storage, so a volley layout of the same size costs no allocation.
    muzzleOffsets_.assign(offsets.begin(), offsets.end());
    muzzleAngles_.assign(angles.begin(), angles.end());
}

void ProjectileThrower::Update() {
    if (!isInitialized_ || !isActive_ || !GameConfigs::Live().EnableProjectileThrower) return;
    const float rate = stats_->Rate.FinalValue();
    if (!(rate > 0.0f)) return;  // no rate, no shots
    const double now = engine::Time::Current().time;
    // No catching up: one shot at most per frame; time past the interval is dropped.
    if (now - lastShotTime_ < 1.0 / static_cast<double>(rate)) return;
    lastShotTime_ = now;
    OnBeforeShoot(this);
}

void ProjectileThrower::ShootWithTRS() {
    if (!isInitialized_) {
        engine::Log::Warning("ProjectileThrower: ShootWithTRS before Initialize; nothing fired");
        return;
    }
    const glm::vec3 worldForward(0.0f, 0.0f, 1.0f);
    const auto volley = [this](const glm::vec3& direction) {
        if (muzzleOffsets_.empty()) {
            FireProjectile(transform()->TransformPoint(firePoint), direction);
            return;
        }
        for (const glm::vec3& offset : muzzleOffsets_)
            FireProjectile(transform()->TransformPoint(firePoint + offset), direction);
    };
    if (muzzleAngles_.empty()) {
        volley(worldForward);
        return;
    }
    for (float angle : muzzleAngles_)
        volley(glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 1.0f, 0.0f)) * worldForward);
}

void ProjectileThrower::FireProjectile(const glm::vec3& position, const glm::vec3& direction) {
    Projectile* projectile = pool_->Get();
    if (!projectile) return;
    Bomb* bomb = bomb_.Get();
    projectile->SetBomb(bomb);
    SkillBase* skill = bomb ? bomb->Skill() : nullptr;
    const SkillConfigs* skills = SkillConfigs::Instance();
    // By reference: a template name copied per shot would allocate once it outgrows the
    // string's inline buffer.
    static const std::string kNoVisual;
    const std::string& visual =
        skill ? skill->bombVisual : (skills ? skills->DefaultBombVisual : kNoVisual);
    if (!visual.empty()) projectile->SetVisual(visual);
    projectile->transform()->SetPosition(position);
    projectile->SetTravelDirection(direction);
    AudioManager::PlaySound(SoundID::Throw, true, 1.0f, false);

    for (const std::unique_ptr<Tracked>& t : tracked_)
        if (t->projectile.Get() == projectile) t->inFlight = true;
    OnShoot(projectile);
}

void ProjectileThrower::ReleaseProjectile(Projectile* projectile) {
    if (!projectile) return;
    if (pool_) {
        pool_->Release(projectile);
    } else {
        engine::Destroy(projectile->gameObject());
    }
}

void ProjectileThrower::OnDisable() {
    if (!gameObject()->isDiscarded()) return;
    // The projectiles are scene roots, not children of the player: left flying they would hit
    // the next level's elements and report to a thrower that is gone.
    std::vector<std::unique_ptr<Tracked>> flying;
    flying.swap(tracked_);
    for (const std::unique_ptr<Tracked>& t : flying)
        if (Projectile* p = t->projectile.Get(); p && t->inFlight)
            engine::DeactivateAndDestroy(p->gameObject());
}

void ProjectileThrower::OnDestroy() {
    if (pool_) pool_->Clear();
    tracked_.clear();
    if (stats_) stats_->ResetEvents();
    OnBeforeShoot.Clear();
    OnShoot.Clear();
    OnProjectileHit.Clear();
    OnProjectileHitGround.Clear();
    OnProjectileMove.Clear();
}

}  // namespace game
