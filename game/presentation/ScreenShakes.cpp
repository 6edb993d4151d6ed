/*
 * Turns a gameplay moment into a preset and plays it on the camera's controller. Play finds the
 * controller, compares the running shake with the preset's configured magnitude, and only then
 * starts the new one.
 */
#include "game/presentation/ScreenShakes.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraShakeConfigs.h"
#include "game/presentation/CameraShaker.h"

namespace game {

CameraShakeId ScreenShakes::PresetFor(ShakeEvent event) {
    switch (event) {
        case ShakeEvent::ExplosionSkill:
        case ShakeEvent::ContainerExplosion:
            return CameraShakeId::Explosion;
        case ShakeEvent::KnockBack:
        case ShakeEvent::BlockBreak:
        case ShakeEvent::LayeredPanelBreak:
        case ShakeEvent::YearItemBreak:
            return CameraShakeId::Bump;
        case ShakeEvent::GrinderCoin:
            return CameraShakeId::Vibration;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return CameraShakeId::Bump;
}

// A main camera without a controller also falls through to the search of the current world's
// scene.
CameraController* ScreenShakes::Target() {
    if (engine::Camera* camera = engine::Camera::main())
        if (auto* controller = camera->gameObject()->GetComponent<CameraController>())
            return controller;
    engine::World* world = engine::World::Current();
    return world ? world->scene().FindObjectOfType<CameraController>() : nullptr;
}

namespace {

// Strength of the running shake: its magnitude while it builds up or holds, scaled down by
// the envelope once it fades out.
float RunningStrength(const CameraShaker& shaker) {
    if (!shaker.IsShaking()) return 0.0f;
    return shaker.IsFadingOut() ? shaker.Magnitude * shaker.CurrentFadeTime() : shaker.Magnitude;
}

float PresetMagnitude(const CameraController& controller, CameraShakeId id) {
    if (controller.cameraShakeConfigs)
        for (const CameraShakeConfig& c : controller.cameraShakeConfigs->cameraShakeConfigs)
            if (c.cameraShakeId == id) return c.Magnitude;
    // A preset without a config counts as zero, so any running shake of positive strength outlasts
    // it.
    return 0.0f;
}

}  // namespace

void ScreenShakes::Play(ShakeEvent event) {
    CameraController* controller = Target();
    if (!controller || !controller->IsInitialized()) return;
    const CameraShakeId preset = PresetFor(event);
    // A running magnitude of 4 at envelope 0.5 counts as 2 and blocks a preset of 1.5; at 0.25 it
    // counts as 1 and gives way. Equal strength restarts.
    if (const CameraShaker* shaker = controller->Shaker();
        shaker && RunningStrength(*shaker) > PresetMagnitude(*controller, preset))
        return;
    controller->ShakeCamera(preset, true);
}

}  // namespace game
