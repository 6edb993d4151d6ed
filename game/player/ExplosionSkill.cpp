#include "game/player/ExplosionSkill.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/HealthSystem.h"
#include "game/player/IEnemy.h"
#include "game/player/IMathGate.h"
#include "game/player/IMathGateSub.h"
#include "game/player/IYearItemController.h"
#include "game/player/Projectile.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ScreenShakes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

unsigned ExplosionSkill::ExplosionMask() {
    return engine::Layers::GetMask({TagsAndLayers::EnemyLayerName, TagsAndLayers::MathGateLayerName,
                                    TagsAndLayers::ProjectileBlockerLayerName,
                                    TagsAndLayers::ObstacleLayerName,
                                    TagsAndLayers::YearItemLayerName});
}

void ExplosionSkill::OnInitialized() {
    buffer_.assign(static_cast<std::size_t>(std::max(maxObjectsToDamage, 0)), nullptr);
    held_.reserve(buffer_.size());
    mask_ = ExplosionMask();
    currentRadius_ = explosionRadius;
}

bool ExplosionSkill::IsCarriedBy(const Projectile* projectile) const {
    return projectile != nullptr;
}

float ExplosionSkill::DamageAt(float radius, float distance) const {
    if (!(radius > 0.0f)) return 0.0f;
    return std::abs(radius - distance) / radius * explosionDamageFactor;
}

void ExplosionSkill::OnProjectileHit(ProjectileThrower*, Projectile* projectile,
                                     engine::GameObject* hitObject) {
    if (!projectile) return;
    engine::PhysicsWorld* physics = Physics();
    const glm::vec3 centre = projectile->transform()->position();
    currentRadius_ = explosionRadius * projectile->ExplosionEffector();
    const float r = currentRadius_;
    const int found =
        physics && !buffer_.empty()
            ? physics->OverlapSphere(centre, r, buffer_.data(), static_cast<int>(buffer_.size()),
                                     mask_, engine::QueryTriggerInteraction::UseGlobal)
            : 0;
    PlayEffect(centre);
    // Rapid blasts merge into one sound under the repeat guard instead of stacking up.
    AudioManager::PlaySound(SoundID::Explosion, false, 1.0f, false);
    ScreenShakes::Play(ShakeEvent::ExplosionSkill);
    HoldResults(found);
    for (std::size_t i = 0; i < held_.size(); ++i) {  // by index: a nested explosion refills it
        engine::Collider* c = held_[i].Get();
        if (!c) continue;  // destroyed by an earlier target's reaction
        engine::GameObject* go = c->gameObject();
        if (go == hitObject) continue;
        const glm::vec3 d = go->transform()->position() - centre;
        // The query reports shapes that touch the sphere; a collider whose origin lies outside
        // the radius is skipped (the falloff would turn into a rise past the edge). The query's
        // order is creation order, not distance, so later colliders are still looked at.
        if (glm::dot(d, d) > r * r) continue;
        const float damage = DamageAt(r, glm::length(d));
        if (auto* health = go->GetComponent<HealthSystem>()) {
            health->TakeDamage(damage);
        } else if (auto* gate = go->GetComponent<IMathGate>()) {
            gate->IncreaseGateValue(centre, damage);
        } else if (auto* row = go->GetComponent<IYearItemController>()) {
            row->Damage(damage);
        } else if (auto* enemy = go->GetComponentInParent<IEnemy>()) {
            enemy->TakeDamage(damage);
        }
    }
}

void ExplosionSkill::CustomExplode(const glm::vec3& position, float radius, unsigned layers) {
    if (glm::dot(position, position) < 1e-10f) return;
    currentRadius_ = radius;
    PlayEffect(position);
    engine::PhysicsWorld* physics = Physics();
    if (!physics || buffer_.empty()) return;
    const unsigned mask = layers == 0 ? mask_ : layers;
    const int found =
        physics->OverlapSphere(position, radius, buffer_.data(), static_cast<int>(buffer_.size()),
                               mask, engine::QueryTriggerInteraction::Collide);
    HoldResults(found);
    for (std::size_t i = 0; i < held_.size(); ++i) {  // by index: a nested explosion refills it
        engine::Collider* c = held_[i].Get();
        if (!c) continue;
        engine::GameObject* go = c->gameObject();
        const float damage = DamageAt(radius, glm::length(go->transform()->position() - position));
        if (auto* health = go->GetComponent<HealthSystem>()) {
            health->TakeDamage(damage);
        } else if (auto* sub = go->GetComponent<IMathGateSub>()) {
            sub->IncreaseGateValue(damage);
        } else if (auto* enemy = go->GetComponentInParent<IEnemy>()) {
            enemy->TakeDamage(damage);
        }
    }
}

void ExplosionSkill::HoldResults(int found) {
    // A target's reaction to its damage may destroy other colliders of the same query, so the
    // results are held weakly before any damage lands.
    held_.clear();
    for (int i = 0; i < found; ++i) {
        held_.emplace_back(buffer_[static_cast<std::size_t>(i)]);
        buffer_[static_cast<std::size_t>(i)] = nullptr;
    }
}

ExplosionSkill::~ExplosionSkill() {
    for (const KeptEffect& e : effects_)
        if (engine::GameObject* go = e.object.Get(); go && go->scene()) go->scene()->Destroy(go);
}

void ExplosionSkill::PlayEffect(const glm::vec3& position) {
    if (explosionParticle.empty()) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    glm::vec3 templateScale(1.0f);
    engine::GameObject* effect = TakeEffect(*world, templateScale);
    if (!effect) return;
    effect->transform()->SetPosition(position);
    effect->transform()->SetLocalScale(
        useExplosionRadiusOnParticleSize ? templateScale * currentRadius_ : templateScale);
    // A kept effect plays again as a new one does: its effects start when it is shown.
    if (!effect->activeSelf()) effect->SetActive(true);
}

engine::GameObject* ExplosionSkill::TakeEffect(engine::World& world, glm::vec3& templateScale) {
    // Explosions come several a second while throwing: a finished effect hides itself (its stop
    // action) and is shown again for a later one, instead of a new object each time.
    std::erase_if(effects_, [](const KeptEffect& e) { return !e.object.Get(); });
    for (const KeptEffect& e : effects_) {
        engine::GameObject* go = e.object.Get();
        if (go->scene() == &world.scene() && !go->activeSelf() && !go->isDiscarded() &&
            e.templateName == explosionParticle) {
            templateScale = e.templateScale;
            // The ids a new instance would have taken go unused, so everything made later keeps
            // the ids (and id-seeded particle streams, such as the scatter bombs') it had when
            // every explosion made its own effect.
            engine::Object::SkipInstanceIDs(e.instanceIds);
            return go;
        }
    }
    const int firstId = engine::Object::NextInstanceID();
    engine::GameObject* effect = world.templates().Instantiate(world.scene(), explosionParticle);
    if (!effect) return nullptr;
    const int instanceIds = engine::Object::NextInstanceID() - firstId;
    templateScale = effect->transform()->localScale();
    // Only an effect that would destroy itself when done is kept: hiding it instead leaves
    // everything else about it as the template made it.
    auto* ps = effect->GetComponent<engine::ParticleSystem>();
    if (ps && ps->main.stopAction == engine::ParticleSystemStopAction::Destroy &&
        effects_.size() < kMaxKeptEffects) {
        ps->main.stopAction = engine::ParticleSystemStopAction::Disable;
        effects_.push_back(KeptEffect{engine::Ref<engine::GameObject>(effect), explosionParticle,
                                      templateScale, instanceIds});
    }
    return effect;
}

void ExplosionSkill::VisitFields(engine::FieldVisitor& v) {
    SkillBase::VisitFields(v);
    v.Field("explosionRadius", explosionRadius, engine::kNonNegative, engine::kNamePrefix);
    v.Field("explosionDamageFactor", explosionDamageFactor, engine::kNonNegative,
            engine::kNamePrefix);
    v.Field("maxObjectsToDamage", maxObjectsToDamage, engine::kNonNegative, engine::kNamePrefix);
    v.Field("explosionParticle", explosionParticle, engine::kAssetReference);
    v.Field("useExplosionRadiusOnParticleSize", useExplosionRadiusOnParticleSize,
            engine::kNamePrefix);
}

}  // namespace game
