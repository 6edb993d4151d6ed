#include "game/presentation/ScreenShakes.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/CameraController.h"

namespace game {

CameraShakeId ScreenShakes::PresetFor(ShakeEvent event) {
    switch (event) {
        case ShakeEvent::ExplosionSkill:
            return CameraShakeId::Explosion;
        case ShakeEvent::KnockBack:
        case ShakeEvent::BlockBreak:
            return CameraShakeId::Bump;
    }
    return CameraShakeId::Bump;
}

CameraController* ScreenShakes::Target() {
    if (engine::Camera* camera = engine::Camera::main())
        if (auto* controller = camera->gameObject()->GetComponent<CameraController>())
            return controller;
    engine::World* world = engine::World::Current();
    return world ? world->scene().FindObjectOfType<CameraController>() : nullptr;
}

void ScreenShakes::Play(ShakeEvent event) {
    CameraController* controller = Target();
    if (!controller || !controller->IsInitialized()) return;
    controller->ShakeCamera(PresetFor(event), true);
}

}  // namespace game
