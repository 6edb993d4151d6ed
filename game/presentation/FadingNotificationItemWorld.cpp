#include "game/presentation/FadingNotificationItemWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"

namespace game {

void FadingNotificationItemWorld::Awake() {
    if (!text) text = GetComponent<engine::TextMesh3D>();
    _mainCamera = engine::Camera::main();
}

void FadingNotificationItemWorld::PostStartNotification(const std::string& value) {
    if (!text) text = GetComponent<engine::TextMesh3D>();
    if (text) text->SetText(value);
    transform()->SetPosition(_from);
}

void FadingNotificationItemWorld::OnUpdate(float m) {
    if (text) text->SetAlpha(1.0f - m);
    engine::Transform* t = transform();
    t->SetPosition(_from + (_to - _from) * m);
    glm::vec3 scale = t->localScale();
    scale.x = 1.0f;
    t->SetLocalScale(scale);
    // The camera can be replaced between levels; look again when the one we had is gone.
    if (!_mainCamera) _mainCamera = engine::Camera::main();
    const float pitch = _mainCamera ? _mainCamera->transform()->eulerAngles().x : 0.0f;
    t->SetEulerAngles({pitch, _reverseDirection ? 180.0f : 0.0f, 0.0f});
}

void FadingNotificationItemWorld::RegisterTemplate(engine::TemplateRegistry& templates,
                                                   const char* name) {
    templates.Register(name,
                       [name = std::string(name)](engine::Scene& scene, engine::Transform* parent) {
                           engine::GameObject* go = scene.CreateGameObject(name, parent);
                           auto* text = go->AddComponent<engine::TextMesh3D>();
                           text->SetFontSize(FadingNotificationItemWorld::kFontSize);
                           go->AddComponent<FadingNotificationItemWorld>();
                           return go;
                       });
}

}  // namespace game
