/*
 * Holds one bomb's power, skill and visual, and finds the visual's particle handler only when it
 * is first needed.
 */
#include "game/player/Bomb.h"

#include "engine/core/Format.h"
#include "engine/core/World.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/player/BombVisualHandler.h"
#include "game/player/SkillBase.h"

namespace game {

Bomb* Bomb::SetVisual(const std::string& visualTemplate) {
    engine::World* world = engine::World::Current();
    // Without a visualParent the visual hangs directly under the bomb.
    engine::Transform* parent = visualParent ? visualParent.Get() : transform();
    engine::GameObject* visual =
        world ? world->templates().Instantiate(world->scene(), visualTemplate, parent) : nullptr;
    if (visual) {
        visual_ = visual;
        // The cached handler belongs to the earlier visual; clearing it makes VisualHandler search
        // again. When instantiation fails, both the earlier visual and its handler are kept.
        visualHandler_.Reset();
    }
    return this;
}

Bomb* Bomb::UpdatePower(float power, SkillBase* skill) {
    power_ = power;
    skill_ = skill;
    if (engine::TextMesh3D* text = powerText.Get()) text->SetText(engine::Format::Number(power));
    isInitialized_ = true;
    return this;
}

void Bomb::SetActiveState(bool active) {
    if (engine::Transform* parent = visualParent.Get()) parent->gameObject()->SetActive(active);
    KillParticles();
}

void Bomb::KillParticles() {
    if (BombVisualHandler* handler = VisualHandler()) handler->StopSwitchableParticles();
}

BombVisualHandler* Bomb::VisualHandler() {
    // A search that finds nothing is not remembered, so a handler added later is still picked up.
    if (!visualHandler_)
        visualHandler_ = gameObject()->GetComponentInChildren<BombVisualHandler>(true);
    return visualHandler_.Get();
}

}  // namespace game
