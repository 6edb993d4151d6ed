#include "game/elements/YearItem.h"

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/elements/YearItemAnimationCallbacks.h"
#include "game/flow/GameConfigs.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/SoundID.h"
#include "game/presentation/ScreenShakes.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {
const std::vector<engine::Transform*> YearItem::Droplets() const {
    std::vector<engine::Transform*> out;
    out.reserve(droplets_.size());
    for (const auto& d : droplets_)
        if (engine::Transform* t = d.Get()) out.push_back(t);
    return out;
}

YearItem* YearItem::Initialize(float health, int index) {
    index_ = index;
    maxHealth_ = health;
    currentHealth_ = health;
    ShowHealth();
    dropAmount_ = std::max(0, GameConfigs::GetContinousData(GameConfigs::Live().YearItemDropAmounts, index));
    CreateDroplets();
    if (engine::GameObject* whole = onePieceVisual.Get()) whole->SetActive(true);
    const engine::MaterialPtr blockMaterial =
        mRenderer ? mRenderer->sharedMaterial() : engine::MaterialPtr();
    for (auto& piece : pieceRigidBodies) {
        engine::Rigidbody* body = piece.Get();
        if (!body) continue;
        body->SetUseGravity(false);
        if (blockMaterial)
            if (auto* r = body->GetComponent<engine::MeshRenderer>())
                r->SetSharedMaterial(blockMaterial);
        body->gameObject()->SetActive(false);
    }
    brokenPieces_.reserve(pieceRigidBodies.size());
    dropped_.reserve(droplets_.size());
    defaultScale_ = transform()->localScale();
    isInitialized_ = true;
    isActive_ = true;
    return this;
}

void YearItem::CreateDroplets() {
    for (auto& d : droplets_)
        if (engine::Transform* t = d.Get()) engine::DestroyImmediate(t->gameObject());
    droplets_.clear();
    engine::World* world = engine::World::Current();
    if (!world || dropletPrefab.empty() || !world->templates().Has(dropletPrefab)) return;
    engine::Random& random = engine::Random::Global();
    const float k = mRenderer ? mRenderer->transform()->localScale().x : 1.0f;
    const engine::MaterialPtr* ore = GameConfigs::GetContinousData(oreMaterials, index_);
    for (int i = 0; i < dropAmount_; ++i) {
        engine::GameObject* droplet =
            world->templates().Instantiate(world->scene(), dropletPrefab, transform());
        if (!droplet) continue;
        const glm::vec2 u = random.InsideUnitCircle();
        engine::Transform* t = droplet->transform();
        t->SetLocalPosition(glm::vec3(u.x * dropletPlacementRadius * k,
                                      u.y * dropletPlacementRadius * k,
                                      random.Range(dropletMinZ, dropletMaxZ)));
        t->SetLocalEulerAngles(glm::vec3(random.Range(0.0f, 180.0f), random.Range(0.0f, 180.0f),
                                         random.Range(0.0f, 180.0f)));
        t->SetLocalScale(glm::vec3(1.0f));
        if (ore && *ore)
            if (auto* r = droplet->GetComponentInChildren<engine::MeshRenderer>())
                r->SetSharedMaterial(*ore);
        droplets_.emplace_back(t);
    }
}

void YearItem::ShowHealth() {
    engine::TextMesh3D* text = healthText.Get();
    if (!text) return;
    text->transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    text->SetText(std::to_string(engine::Format::RoundHalfEven(currentHealth_)));
}

void YearItem::Damage(float damage) {
    if (!isActive_) return;
    currentHealth_ = std::max(currentHealth_ - damage, 0.0f);
    OnHealthUpdated(this, currentHealth_);
    ShowHealth();
    engine::Tweens::Kill(gameObject());
    engine::Tweens::Kill(transform());
    // Linked to the block, the punch dies with it, so the callback holds only the pointer
    // (stored without an allocation).
    engine::DOPunchScale(transform(), glm::vec3(0.1f), 0.4f, 10, 1.0f)
        .SetLink(gameObject())
        .OnComplete([this] { transform()->SetLocalScale(defaultScale_); });
    if (currentHealth_ == 0.0f) {
        isActive_ = false;
        OnDie(this);
        Kill();
    }
}

void YearItem::Kill() {
    AudioManager::PlaySound(SoundID::Break);
    ScreenShakes::Play(ShakeEvent::YearItemBreak);
    if (engine::GameObject* whole = onePieceVisual.Get()) whole->SetActive(false);
    // A member, sized when the block was set up, so the break allocates no list of its own.
    std::vector<engine::Ref<engine::Transform>>& pieces = brokenPieces_;
    pieces.clear();
    for (auto& piece : pieceRigidBodies) {
        engine::Rigidbody* body = piece.Get();
        if (!body) continue;
        body->gameObject()->SetActive(true);
        body->SetUseGravity(true);
        pieces.emplace_back(body->transform());
    }
    if (engine::TextMesh3D* text = healthText.Get()) text->gameObject()->SetActive(false);
    // The block's break effects: an animated visual fires these from its events; a visual
    // without an animator gets them at once.
    if (auto* effects = gameObject()->GetComponentInChildren<YearItemAnimationCallbacks>()) {
        effects->PlayExplosion();
        effects->PlayBreak();
    }

    engine::Sequence shrink = engine::Tweens::Sequence();
    for (auto& p : pieces)
        if (engine::Transform* t = p.Get())
            shrink.Insert(kPieceShrinkDelay, engine::DOScale(t, 0.0f, kPieceShrinkSeconds));
    // Shrunk to nothing, a piece would fall through the road for the rest of the level, costing
    // a simulated body every step: it leaves the scene instead, hidden as before the break.
    // The link kills the sequence with the block, so the callback never outlives `this`; a
    // lone pointer fits the callback's inline storage where a copied list would not.
    shrink.SetUpdate(true).SetLink(gameObject()).OnComplete([this] {
        for (const auto& p : brokenPieces_)
            if (engine::Transform* t = p.Get()) t->gameObject()->SetActive(false);
    });

    engine::Random& random = engine::Random::Global();
    engine::Sequence drop = engine::Tweens::Sequence();
    const glm::vec3 centre = transform()->position();
    for (auto& d : droplets_) {
        engine::Transform* t = d.Get();
        if (!t) continue;
        glm::vec3 landing = centre + random.InsideUnitSphere() * dropRadius;
        landing.y = 0.0f;
        drop.Join(engine::DOJump(t, landing, 1.0f, 1, kDropJumpSeconds));
    }
    if (droplets_.empty()) {
        drop.Kill();
        OnItemsDropped(this, {});
        return;
    }
    drop.SetLink(gameObject()).OnComplete([this] {
        // Into a list sized with the block, so the landing hands on its droplets without one
        // of its own.
        dropped_.clear();
        for (const auto& d : droplets_)
            if (engine::Transform* t = d.Get()) dropped_.push_back(t);
        OnItemsDropped(this, dropped_);
    });
}

void YearItem::OnDestroy() {
    OnItemsDropped.Clear();
    OnHealthUpdated.Clear();
    OnDie.Clear();
}

}  // namespace game
