/*
 * Sticks a carrying projectile to a nearby collider and sets it off after a delay. OnInitialized
 * must run first, because it sizes the probe buffer and builds the mask that OnProjectileMove
 * uses. When a probe finds something, the projectile stops traveling and a tween sequence takes
 * over: move to the surface, wait, simulate a hit, kill.
 */
#include "game/player/StickySkill.h"

#include "engine/core/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/IMovingTransform.h"
#include "game/player/Projectile.h"

#include <algorithm>

namespace game {

unsigned StickySkill::StickyMask() {
    return engine::Layers::GetMask({TagsAndLayers::EnemyLayerName, TagsAndLayers::MathGateLayerName,
                                    TagsAndLayers::ProjectileBlockerLayerName,
                                    TagsAndLayers::YearItemLayerName});
}

void StickySkill::OnInitialized() {
    // A maxColliders of 0 or less gives an empty buffer, which OnProjectileMove takes as sticking
    // switched off.
    buffer_.assign(static_cast<std::size_t>(std::max(maxColliders, 0)), nullptr);
    mask_ = StickyMask();
}

bool StickySkill::IsCarriedBy(const Projectile* projectile) const {
    return Carries<StickySkill>(projectile);
}

void StickySkill::OnProjectileMove(ProjectileThrower*, Projectile* projectile) {
    // The carry test comes first because it is false for a null projectile, which the travel test
    // would dereference.
    if (!IsCarriedBy(projectile) || !projectile->IsTraveling() || buffer_.empty()) return;
    engine::PhysicsWorld* physics = Physics();
    if (!physics) return;
    engine::Transform* t = projectile->transform();
    const int found = physics->OverlapSphere(t->position(), stickRadius, buffer_.data(),
                                             static_cast<int>(buffer_.size()), mask_,
                                             engine::QueryTriggerInteraction::Collide);
    // A bomb sticks once: with more colliders in reach it takes the first, instead of starting
    // one sticking sequence (and one blast) per collider.
    engine::Collider* collider = found > 0 ? buffer_[0] : nullptr;
    // The buffer is shared by all probes of this skill, so it is emptied to keep no collider
    // pointer that could outlive its object.
    std::fill(buffer_.begin(), buffer_.end(), nullptr);
    if (!collider) return;
    engine::Transform* ride = nullptr;
    // A collider found on a moving thing may be only one of its parts, so the mover can name
    // another collider to stick to. For anything else ride stays null and the bomb keeps its
    // parent.
    if (auto* moving = collider->gameObject()->GetComponentInParent<IMovingTransform>()) {
        if (engine::Collider* c = moving->MovingCollider()) collider = c;
        ride = moving->MovingTransform();
    }
    projectile->SetTravelState(false, true);
    const glm::vec3 point = collider->ClosestPoint(t->position());
    // The callback runs 1.2 seconds later (0.2 moving plus 1.0 waiting), so it holds a reference
    // it can test instead of a raw pointer.
    engine::Ref<Projectile> ref(projectile);
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::DOMove(t, point, kStickMoveDuration));
    seq.AppendInterval(kStickWait);
    seq.AppendCallback([ref] {
        if (Projectile* p = ref.Get()) {
            // The hit comes before the kill, while the projectile is still there to be hit.
            p->SimulateHit(nullptr);
            p->Kill();
        }
    });
    seq.SetLink(projectile->gameObject());
    if (ride) t->SetParent(ride, true);
}

void StickySkill::VisitFields(engine::FieldVisitor& v) {
    SkillBase::VisitFields(v);
    v.Field("stickRadius", stickRadius, engine::kNonNegative, engine::kNamePrefix);
    v.Field("maxColliders", maxColliders, engine::kNonNegative, engine::kNamePrefix);
}

}  // namespace game
