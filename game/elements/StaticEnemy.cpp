/*
 * Keeps a health number and a block model in step with the enemy's health. Set-up stores the
 * block's resting scale and writes the first number; each health update then punches the block and
 * rewrites the text. Punch relies on that stored scale to bring the block back. A kill plays the
 * particles, stops collisions, pays the reward and hides block and number.
 */
#include "game/elements/StaticEnemy.h"

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

#include <algorithm>

namespace game {

std::string StaticEnemy::HealthText(float health) {
    // Health 0.4 rounds to 0 but shows 1, and 2.5 shows 2.
    return std::to_string(std::max(engine::Format::RoundHalfEven(health), 1));
}

void StaticEnemy::OnInitialize() {
    if (engine::Transform* block = blockTransform.Get()) blockDefaultScale = block->localScale();
    SimpleEnemy::OnInitialize();
    UpdateText();
}

void StaticEnemy::UpdateText() {
    if (engine::TextMesh3D* text = healthText.Get()) text->SetText(HealthText(CurrentHealth()));
}

void StaticEnemy::OnHealthUpdate(float) {
    Punch();
    UpdateText();
}

void StaticEnemy::Punch() {
    engine::Transform* block = blockTransform.Get();
    if (!block) return;
    const float r = engine::Random::Global().Range(0.02f, 0.1f);
    // The tween is linked to the block, not to this enemy, so the callback looks the enemy up
    // again and does nothing when it is gone.
    engine::Ref<StaticEnemy> self(this);
    engine::DOPunchScale(block, glm::vec3(r), 0.4f, 10, 1.0f)
        .SetLink(block->gameObject())
        .OnComplete([self] {
            StaticEnemy* enemy = self.Get();
            if (engine::Transform* b = enemy ? enemy->blockTransform.Get() : nullptr)
                b->SetLocalScale(enemy->blockDefaultScale);
        });
}

void StaticEnemy::OnKilled() {
    if (!IsActive()) return;
    if (engine::ParticleSystem* particles = breakParticle.Get()) particles->PlayDetached();
    if (engine::Collider* c = mCollider.Get()) c->SetEnabled(false);
    HandleReward();
    SetActiveState(false);
    if (engine::Transform* block = blockTransform.Get()) block->gameObject()->SetActive(false);
    if (engine::TextMesh3D* text = healthText.Get()) text->gameObject()->SetActive(false);
}

}  // namespace game
