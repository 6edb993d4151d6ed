#include "game/economy/UpgradeVisualParticle.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"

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

namespace {

// The settings both systems share: one burst, no loop, world space (the player runs on and the
// sparks stay where it stood), played by the effector rather than on wake.
engine::ParticleSystem* OneShot(engine::GameObject* go, int count, float lifetimeMin,
                                float lifetimeMax) {
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->main.duration = 0.5f;
    p->main.loop = false;
    p->main.playOnAwake = false;
    p->main.startLifetime = engine::MinMaxFloat(lifetimeMin, lifetimeMax);
    p->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    p->emission.rateOverTime = engine::MinMaxFloat(0.0f);
    p->emission.SetSingleBurst(count);
    return p;
}

}  // namespace

void UpgradeVisualParticle::RegisterTemplate(engine::TemplateRegistry& templates) {
    templates.Register(kTemplateName, [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject(kTemplateName, parent);
        auto* particle = root->AddComponent<UpgradeVisualParticle>();

        // The ring: sparks thrown out flat around the feet that drift up, shrink and brighten.
        // Their colour is the upgrade's; the last colour key is white and stays white.
        engine::ParticleSystem* ring = OneShot(root, 36, 0.7f, 1.1f);
        ring->main.startSpeed = engine::MinMaxFloat(3.5f, 5.5f);
        ring->main.startSize = engine::MinMaxFloat(0.25f, 0.45f);
        ring->main.startColor = engine::MinMaxColor(glm::vec4(0.3f, 0.6f, 1.0f, 1.0f));
        ring->main.gravityModifier = -0.35f;  // they float upwards
        ring->shape.shapeType = engine::ParticleSystemShapeType::Circle;
        ring->shape.radius = 0.4f;
        ring->shape.rotation = glm::vec3(90.0f, 0.0f, 0.0f);  // the circle lies on the ground
        ring->colorOverLifetime.enabled = true;
        ring->colorOverLifetime.color.SetKeys({{glm::vec3(0.3f, 0.6f, 1.0f), 0.0f},
                                               {glm::vec3(0.3f, 0.6f, 1.0f), 0.6f},
                                               {glm::vec3(1.0f), 1.0f}},
                                              {{1.0f, 0.0f}, {1.0f, 0.6f}, {0.0f, 1.0f}});
        ring->sizeOverLifetime.enabled = true;
        ring->sizeOverLifetime.size = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.2f);

        // The stars: a few white glints shooting straight up out of the ring.
        engine::GameObject* starsObject = scene.CreateGameObject("Stars", root->transform());
        engine::ParticleSystem* stars = OneShot(starsObject, 12, 0.6f, 0.9f);
        stars->main.startSpeed = engine::MinMaxFloat(4.0f, 7.0f);
        stars->main.startSize = engine::MinMaxFloat(0.15f, 0.3f);
        stars->main.startColor = engine::MinMaxColor(glm::vec4(1.0f));
        stars->main.gravityModifier = 0.5f;
        stars->shape.shapeType = engine::ParticleSystemShapeType::Cone;
        stars->shape.angle = 15.0f;
        stars->shape.radius = 0.3f;
        stars->shape.rotation = glm::vec3(-90.0f, 0.0f, 0.0f);  // the cone opens upwards

        particle->particles = {ring, stars};
        return root;
    });
}

}  // namespace game
