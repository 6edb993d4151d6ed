/*
 * Plays one-shot effects from a small pool. Play first looks for a hidden copy of the same
 * template and otherwise instantiates one, keeping it if it has particles and there is room.
 */
#include "game/presentation/KeptEffects.h"

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace game {

KeptEffects& KeptEffects::Of(engine::World& world) {
    if (KeptEffects* kept = world.Get<KeptEffects>()) return *kept;
    KeptEffects* kept = world.Add<KeptEffects>();
    kept->kept_.reserve(kMaxKept);
    return *kept;
}

engine::GameObject* KeptEffects::Play(engine::World& world, const std::string& name,
                                      const glm::vec3& position) {
    // Drops entries whose object is gone, which also frees their places under the cap.
    std::erase_if(kept_, [](const Kept& k) { return !k.object.Get(); });
    for (const Kept& k : kept_) {
        engine::GameObject* go = k.object.Get();
        // An active copy is still playing, so it is passed over.
        if (go->scene() != &world.scene() || go->activeSelf() || go->isDiscarded() ||
            k.templateName != name)
            continue;
        engine::Object::SkipInstanceIDs(k.instanceIds);
        go->transform()->SetPosition(position);
        go->SetActive(true);
        if (auto* particles = go->GetComponent<engine::ParticleSystem>()) {
            particles->PlayDetached();
            // Set after PlayDetached so that this stop action is the one that stands; hiding the
            // copy is what makes it reusable.
            particles->main.stopAction = engine::ParticleSystemStopAction::Disable;
        }
        return go;
    }
    // The counter's advance is the template's cost: from 100 to 103 means 3 ids, skipped at each
    // reuse.
    const int firstId = engine::Object::NextInstanceID();
    engine::GameObject* go = world.templates().Instantiate(world.scene(), name);
    if (!go) return nullptr;  // the registry logged the unknown name
    const int instanceIds = engine::Object::NextInstanceID() - firstId;
    go->transform()->SetPosition(position);
    auto* particles = go->GetComponent<engine::ParticleSystem>();
    if (!particles) return go;
    particles->PlayDetached();
    // Kept only while there is room: a finished copy then hides itself instead of going.
    if (kept_.size() < kMaxKept) {
        particles->main.stopAction = engine::ParticleSystemStopAction::Disable;
        kept_.push_back(Kept{engine::Ref<engine::GameObject>(go), name, instanceIds});
    }
    return go;
}

}  // namespace game
