#include "game/economy/UpgradeVisualParticle.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace game {

bool UpgradeVisualParticle::IsApproximatelyWhite(const glm::vec4& color) {
    return color.x >= WhiteThreshold && color.y >= WhiteThreshold && color.z >= WhiteThreshold;
}

void UpgradeVisualParticle::ModifyParticleWithColors(const glm::vec4& color) {
    for (const auto& ref : particles) {
        engine::ParticleSystem* system = ref.Get();
        if (!system) continue;
        engine::MinMaxColor& start = system->main.startColor;
        if (!IsApproximatelyWhite(start.min)) start.min = color;
        if (!IsApproximatelyWhite(start.max)) start.max = color;

        engine::Gradient& gradient = system->colorOverLifetime.color;
        std::vector<engine::GradientColorKey> keys = gradient.colorKeys();
        for (auto& key : keys)
            if (!IsApproximatelyWhite(glm::vec4(key.color, 1.0f))) key.color = glm::vec3(color);
        gradient.SetKeys(std::move(keys), gradient.alphaKeys());
    }
}

void UpgradeVisualParticle::Play() {
    engine::ParticleSystem* first = particles.empty() ? nullptr : particles.front().Get();
    if (!first) {
        engine::Log::Warning("UpgradeVisualParticle '{}': no particle system to play",
                             gameObject()->name());
        return;
    }
    first->main.stopAction = engine::ParticleSystemStopAction::Destroy;
    first->Play();
}

}  // namespace game
