/*
 * Drives a pooled text on a canvas: the base class supplies the end points and a motion factor,
 * and this item turns them into anchored positions and group alpha. Awake gathers the components,
 * each start sets the text and position, and each update moves and fades it. The registered
 * factory builds an object that already carries all the needed pieces.
 */
#include "game/presentation/FadingNotificationItemUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// References set beforehand are kept; only empty ones are looked up.
void FadingNotificationItemUI::Awake() {
    if (!text) text = GetComponent<engine::Text>();
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    _rectTransform = engine::RectTransform::Of(gameObject());
}

void FadingNotificationItemUI::PostStartNotification(const std::string& value) {
    if (!text) text = GetComponent<engine::Text>();
    if (text) text->SetText(value);
    if (_rectTransform) _rectTransform->SetAnchoredPosition({_from.x, _from.y});
}

// At m = 0.25, a move from (0, 0) to (0, 8) stands at (0, 2) with alpha 0.75.
void FadingNotificationItemUI::OnUpdate(float m) {
    if (canvasGroup) canvasGroup->SetAlpha(1.0f - m);
    const glm::vec3 p = _from + (_to - _from) * m;
    if (_rectTransform) _rectTransform->SetAnchoredPosition({p.x, p.y});
}

void FadingNotificationItemUI::RegisterTemplate(engine::TemplateRegistry& templates,
                                                const char* name) {
    templates.Register(name,
                       [name = std::string(name)](engine::Scene& scene, engine::Transform* parent) {
                           engine::GameObject* go = scene.CreateGameObject(name, parent);
                           engine::RectTransform::Of(go);
                           // Floating texts must never swallow a tap meant for the button under
                           // them.
                           auto* group = go->AddComponent<engine::CanvasGroup>();
                           group->SetBlocksRaycasts(false);
                           group->SetInteractable(false);
                           auto* label = go->AddComponent<engine::Text>();
                           label->SetRaycastTarget(false);
                           label->alignment = engine::TextAnchor::MiddleCenter;
                           // Added last, so the group and text are already there when its Awake
                           // looks for them.
                           go->AddComponent<FadingNotificationItemUI>();
                           return go;
                       });
}

}  // namespace game
