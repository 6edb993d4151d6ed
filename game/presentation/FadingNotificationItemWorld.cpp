/*
 * Drives a pooled 3D text: each update fades it, moves it between its end points, tilts it to the
 * main camera's pitch and, if asked, resizes it for its distance. Sizing reads the item's current
 * position, so it follows every move. The camera is cached and looked up again once it is gone.
 */
#include "game/presentation/FadingNotificationItemWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace game {

void FadingNotificationItemWorld::Awake() {
    if (!text) text = GetComponent<engine::TextMesh3D>();
    _mainCamera = engine::Camera::main();
}

void FadingNotificationItemWorld::PostStartNotification(const std::string& value) {
    if (!text) text = GetComponent<engine::TextMesh3D>();
    if (text) text->SetText(value);
    transform()->SetPosition(_from);
    // Fitted at once, so a reused item doesn't keep the size from its previous position until the
    // first update.
    FitToView();
}

float FadingNotificationItemWorld::FontSizeForViewShare(const engine::Camera& camera,
                                                        const glm::vec3& position, float share) {
    const engine::Transform* eye = camera.transform();
    // Depth is measured along the view direction, not as straight-line distance, so texts on one
    // plane facing the camera get the same size.
    const float depth = glm::dot(position - eye->position(), eye->forward());
    if (depth <= camera.nearClipPlane()) return 0.0f;
    // At depth 10 with a 60 degree field of view the view is 2 * 10 * tan(30°), about 11.55 units
    // high; a share of 0.045 gives a size of about 0.52. An orthographic view has the same height
    // at every depth.
    const float viewHeight =
        camera.orthographic()
            ? 2.0f * camera.orthographicSize()
            : 2.0f * depth * std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
    return share * viewHeight;
}

void FadingNotificationItemWorld::FitToView() {
    if (viewHeightShare <= 0.0f || !text) return;
    if (!_mainCamera) _mainCamera = engine::Camera::main();
    if (!_mainCamera) return;
    const float size = FontSizeForViewShare(*_mainCamera, transform()->position(), viewHeightShare);
    // Behind the camera nothing is seen; the size stays as it was rather than being refused.
    if (size > 0.0f && std::abs(size - text->fontSize()) > 1e-4f * size) text->SetFontSize(size);
}

void FadingNotificationItemWorld::OnUpdate(float m) {
    if (text) text->SetAlpha(1.0f - m);
    engine::Transform* t = transform();
    t->SetPosition(_from + (_to - _from) * m);
    // Only x is forced to 1; the y and z scale are left alone.
    glm::vec3 scale = t->localScale();
    scale.x = 1.0f;
    t->SetLocalScale(scale);
    // The camera can be replaced between levels; look again when the one we had is gone.
    if (!_mainCamera) _mainCamera = engine::Camera::main();
    const float pitch = _mainCamera ? _mainCamera->transform()->eulerAngles().x : 0.0f;
    // Yaw and roll of the camera are ignored. Without a camera the text stands upright.
    t->SetEulerAngles({pitch, _reverseDirection ? 180.0f : 0.0f, 0.0f});
    FitToView();
}

void FadingNotificationItemWorld::RegisterTemplate(engine::TemplateRegistry& templates,
                                                   const char* name, float viewHeightShare,
                                                   float motionDuration) {
    templates.Register(name,
                       [name = std::string(name), viewHeightShare, motionDuration](
                           engine::Scene& scene, engine::Transform* parent) {
                           engine::GameObject* go = scene.CreateGameObject(name, parent);
                           go->AddComponent<engine::TextMesh3D>();
                           // Added after the text mesh, so Awake can find it; the two settings are
                           // then applied to each copy.
                           auto* item = go->AddComponent<FadingNotificationItemWorld>();
                           item->viewHeightShare = viewHeightShare;
                           item->motionDuration = motionDuration;
                           return go;
                       });
}

}  // namespace game
