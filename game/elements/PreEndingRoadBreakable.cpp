#include "game/elements/PreEndingRoadBreakable.h"

#include "engine/core/Format.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/SoundID.h"
#include "game/presentation/ScreenShakes.h"

#include <algorithm>

namespace game {

std::string PreEndingRoadBreakable::SinkTweenId() const {
    return std::to_string(gameObject()->GetInstanceID()) + TweenerIdKey;
}

void PreEndingRoadBreakable::Initialize(int health, float moneyReward) {
    _currentHealth = health;
    _maxHealth = health;
    _moneyReward = moneyReward;
    if (!GetComponent<engine::BoxCollider>()) {
        auto* box = gameObject()->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetCenter(glm::vec3(0.0f, objectHeight * 0.5f, 0.0f));
        // A little wider than the block, so a runner squeezing between two blocks still touches
        // one.
        box->SetSize(glm::vec3(objectWidth + 0.3f, objectHeight, objectLength));
    }
    ShowHealth();
    (void)SinkTween();  // the id text is built with the level, not on the first hit
    if (engine::MeshRenderer* renderer = breakableRenderer.Get())
        _rendererHeight = renderer->bounds().size().y;
    if (PreEndingRoadCollectable* pickup = finishRoadCollectable.Get()) {
        pickup->Initialize(moneyReward);
        pickup->SetActiveState(false);
        pickup->transform()->SetLocalScale(glm::vec3(0.0f));
    }
    isInitialized_ = true;
}

void PreEndingRoadBreakable::ShowHealth() {
    // The block is gone the moment its health reaches 0, so the text never needs to go lower.
    if (engine::TextMesh3D* text = healthText.Get())
        text->SetText(std::to_string(std::max(_currentHealth, 0)));
}

void PreEndingRoadBreakable::TakeDamage(float damage) {
    TakeDamage(engine::Format::RoundHalfEven(damage));
}

void PreEndingRoadBreakable::TakeDamage(int damage) {
    if (_currentHealth <= 0) return;
    _currentHealth -= damage;
    ShowHealth();
    Sink();
    AudioManager::PlaySound(SoundID::ProjectileHit, true, 1.0f, false);
    if (_currentHealth <= 0) Kill();
}

const engine::TweenId& PreEndingRoadBreakable::SinkTween() {
    if (sinkTween_.IsNone()) sinkTween_ = engine::TweenId(SinkTweenId());
    return sinkTween_;
}

void PreEndingRoadBreakable::Sink() {
    const engine::TweenId& id = SinkTween();
    engine::Tweens::Kill(id);
    engine::MeshRenderer* renderer = breakableRenderer.Get();
    if (!renderer) return;
    const float share =
        _maxHealth > 0
            ? std::clamp(static_cast<float>(_currentHealth) / static_cast<float>(_maxHealth), 0.0f,
                         1.0f)
            : 0.0f;
    const float y = _rendererHeight * share - _rendererHeight;
    engine::DOLocalMoveY(renderer->transform(), y, kSinkSeconds)
        .SetId(id)
        // Linked to the block, the tween dies with it, so the callback holds only the pointer
        // (stored without an allocation).
        .SetLink(gameObject())
        .OnComplete([this] {
            if (_currentHealth <= 0) engine::Destroy(gameObject());
        });
}

void PreEndingRoadBreakable::Kill() {
    if (PreEndingRoadCollectable* pickup = finishRoadCollectable.Get()) {
        engine::DOScale(pickup->transform(), 1.0f, kPickupGrowSeconds)
            .SetEase(engine::Ease::OutBack)
            .SetLink(pickup->gameObject());
        pickup->SetActiveState(true);
        // The pickup outlives the block: it moves up to the block's parent where it stands.
        pickup->transform()->SetParent(transform()->parent(), true);
    }
    if (engine::ParticleSystem* particles = destroyParticle.Get()) particles->PlayDetached();
    AudioManager::PlaySound(SoundID::Break, true, 1.0f, false);
    ScreenShakes::Play(ShakeEvent::BlockBreak);
    engine::Tweens::Kill(SinkTween());
    engine::Destroy(gameObject());
}

}  // namespace game
