/*
 * Shows floating texts by taking an idle item from a shared pool, or building one from a template,
 * and starting it between two points. A request passes the throttle first, then, for UI texts, the
 * mapping from world position to container coordinates, and only then claims an item. Each early
 * exit runs the caller's callback, and only a started text updates the time stamp. What is learned
 * about each template's space is remembered, so later searches skip unsuitable ones.
 */
#include "game/presentation/FadingNotificationCreator.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/FadingNotificationItemBase.h"
#include "game/presentation/FadingNotificationItemUI.h"
#include "game/presentation/FadingNotificationItemWorld.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <utility>

namespace game {
namespace {

const char* SpaceName(FadingNotificationCreator::CreationSpace space) {
    return space == FadingNotificationCreator::CreationSpace::World ? "World" : "UI";
}

}  // namespace

// Runs on the first ShowNotification if nobody called it earlier. Calling it again makes the
// creator forget its items without deactivating them; the known template spaces are kept.
void FadingNotificationCreator::Initialize() {
    _fadingNotificationItemsPool.clear();
    _camera = engine::Camera::main();
    _lastNotificationTime = -MinNotificationInterval;  // the first notification always passes
    isInitialized_ = true;
}

void FadingNotificationCreator::ShowNotification(const std::string& text, const glm::vec3& position,
                                                 const glm::vec3& direction, CreationSpace space,
                                                 bool forceShow, std::function<void()> onComplete,
                                                 bool reverseDirection) {
    if (!isInitialized_) Initialize();
    const float now = static_cast<float>(engine::Time::Current().time);
    // The throttle is shared by both spaces, and forced texts count too: after a forced text at
    // 2.00 s, a plain one at 2.05 s is dropped and one at 2.15 s passes with the default interval.
    if (!forceShow && now - _lastNotificationTime < MinNotificationInterval) {
        if (onComplete) onComplete();
        return;
    }

    // These end points serve world texts as they are; for UI texts ToContainerPoints overwrites
    // both.
    glm::vec3 from = position;
    glm::vec3 to = position + direction * hoverDistance;
    if (space == CreationSpace::UI && !ToContainerPoints(position, direction, from, to)) {
        if (onComplete) onComplete();
        return;
    }

    FadingNotificationItemBase* item = TakeItem(space);
    if (!item) {
        engine::Log::Error(
            "FadingNotificationCreator: no item template for the {} space; '{}' is not shown",
            SpaceName(space), text);
        if (onComplete) onComplete();
        return;
    }
    // The callback is moved only here, so every exit above can still call it. From now on the item
    // owns it.
    item->StartNotification(text, from, to, std::move(onComplete), reverseDirection);
    // Stamped only after a successful start, so a dropped or failed text doesn't delay the next
    // one.
    _lastNotificationTime = now;
}

// Projects the position to the screen, adds the rise in pixels, then maps both ends into the
// container separately, which converts the rise into container units. On failure the outputs may
// be partly written, so the caller must not use them.
bool FadingNotificationCreator::ToContainerPoints(const glm::vec3& position,
                                                  const glm::vec3& direction, glm::vec3& from,
                                                  glm::vec3& to) {
    engine::RectTransform* container = canvasItemContainer.Get();
    if (!container) {
        engine::Log::Error(
            "FadingNotificationCreator: no canvas item container; a UI notification is dropped");
        return false;
    }
    // The camera may have been replaced since Initialize (levels rebuild theirs).
    auto& camera = _camera;
    if (!camera) camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Error(
            "FadingNotificationCreator: no main camera; a UI notification is dropped");
        return false;
    }

    const glm::vec3 screen = camera->WorldToScreenPoint(position);
    const glm::vec2 screenFrom{screen.x, screen.y};
    // Only x and y of the direction count here: from pixel (400, 300), direction (0, 1, 0) and a
    // rise of 5 end at (400, 305).
    const glm::vec2 screenTo = screenFrom + glm::vec2(direction.x, direction.y) * hoverDistanceUI;

    engine::Canvas* uiCanvas = canvas ? canvas.Get() : container->canvas();
    // The render mode is read from the root canvas, so a nested canvas follows the one that holds
    // it. With no canvas at all the overlay path is used.
    if (uiCanvas) uiCanvas = uiCanvas->rootCanvas();
    const bool overlay =
        !uiCanvas || uiCanvas->renderMode == engine::Canvas::RenderMode::ScreenSpaceOverlay;

    auto toLocal = [&](glm::vec2 screenPoint, glm::vec3& out) {
        glm::vec2 local{0.0f};
        if (overlay) {
            // An overlay canvas's world space is screen pixels.
            if (!container->WorldToLocal(screenPoint, local)) return false;
        } else {
            // A world-space canvas: where the canvas camera's ray through the point meets the
            // container's plane.
            engine::Camera* canvasCamera =
                uiCanvas->worldCamera ? uiCanvas->worldCamera.Get() : camera.Get();
            const engine::Ray ray = canvasCamera->ScreenPointToRay(screenPoint);
            const glm::vec3 normal = container->transform()->forward();
            const float denom = glm::dot(normal, ray.direction);
            // A ray almost parallel to the container's plane has no usable intersection, and the
            // division below would blow up.
            if (std::abs(denom) < 1e-6f) return false;
            // Distance along the ray to the plane: with the origin at zero, a plane at z = 10
            // facing z and ray direction (0, 0.6, 0.8), it is 10 / 0.8 = 12.5, so the hit is (0,
            // 7.5, 10).
            const float distance =
                glm::dot(container->transform()->position() - ray.origin, normal) / denom;
            const glm::vec3 hit =
                container->transform()->InverseTransformPoint(ray.GetPoint(distance));
            local = {hit.x, hit.y};
        }
        out = {local.x, local.y, 0.0f};
        return true;
    };
    if (!toLocal(screenFrom, from) || !toLocal(screenTo, to)) {
        engine::Log::Error(
            "FadingNotificationCreator: the screen point cannot be mapped into the container; "
            "a UI notification is dropped");
        return false;
    }
    return true;
}

// Returns the oldest idle item of the space, dropping dead references met on the way. An item
// still running its completion callback is active, so a text shown from that callback gets a
// different item.
FadingNotificationItemBase* FadingNotificationCreator::TakeItem(CreationSpace space) {
    for (std::size_t i = 0; i < _fadingNotificationItemsPool.size();) {
        FadingNotificationItemBase* item = _fadingNotificationItemsPool[i].Get();
        if (!item) {  // destroyed with its parent (a level, the canvas): forget it
            // The next entry slides into slot i, so i must not advance. Erasing in place also
            // preserves the oldest-first order PooledItems promises.
            _fadingNotificationItemsPool.erase(_fadingNotificationItemsPool.begin() +
                                               static_cast<long>(i));
            continue;
        }
        if (!item->IsAlive() && item->Space() == space) {
            item->gameObject()->SetActive(true);
            return item;
        }
        ++i;
    }
    return CreateItem(space);
}

// The fallback to the creator's own transform also serves a UI spare built during a world request
// while no container is set.
engine::Transform* FadingNotificationCreator::ParentFor(CreationSpace space) const {
    if (space == CreationSpace::UI && canvasItemContainer) return canvasItemContainer->transform();
    return transform();
}

// Tries the templates in list order and returns the first copy that fits. With the default list, a
// first UI request builds a world copy, parks it as a spare, then builds the UI one. Null means
// that no template fits or there is no current World.
FadingNotificationItemBase* FadingNotificationCreator::CreateItem(CreationSpace space) {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    for (const std::string& name : fadingNotificationItems) {
        // A template's space is known only once a copy exists; until then every candidate is
        // built, and a copy of the other space stays in the pool as a spare for that space.
        auto known = templateSpaces_.find(name);
        if (known != templateSpaces_.end() && known->second != static_cast<int>(space)) continue;

        engine::Transform* parent = ParentFor(space);
        engine::GameObject* go = world->templates().Instantiate(world->scene(), name, parent);
        if (!go) continue;  // the registry logged the unknown name
        auto* item = go->GetComponent<FadingNotificationItemBase>();
        if (!item) {
            engine::Log::Error("FadingNotificationCreator: template '{}' has no notification item",
                               name);
            // -1 equals neither space value, so the check above skips this template from now on
            // instead of building and destroying a copy per request.
            templateSpaces_[name] = -1;
            engine::Destroy(go);
            continue;
        }
        templateSpaces_[name] = static_cast<int>(item->Space());
        // Pooled before its space is checked, so a spare is found later by TakeItem.
        _fadingNotificationItemsPool.emplace_back(item);
        if (item->Space() != space) {
            go->transform()->SetParent(ParentFor(item->Space()), false);
            go->SetActive(false);
            continue;
        }
        // A template may have placed its object elsewhere than under the requested parent.
        if (go->transform()->parent() != parent) go->transform()->SetParent(parent, false);
        return item;
    }
    return nullptr;
}

// Collect discards callbacks, so none of them can show a new text and grow the pool during this
// loop.
void FadingNotificationCreator::CollectAllAliveFadingNotificationItems() {
    for (auto& ref : _fadingNotificationItemsPool)
        if (FadingNotificationItemBase* item = ref.Get(); item && item->IsAlive()) item->Collect();
}

std::vector<FadingNotificationItemBase*> FadingNotificationCreator::PooledItems() const {
    std::vector<FadingNotificationItemBase*> out;
    for (const auto& ref : _fadingNotificationItemsPool)
        if (FadingNotificationItemBase* item = ref.Get()) out.push_back(item);
    return out;
}

// The names match the default fadingNotificationItems. The world template gets its default
// arguments here: the text's own font size and a one-second motion.
void FadingNotificationCreator::RegisterDefaultTemplates(engine::TemplateRegistry& templates) {
    FadingNotificationItemWorld::RegisterTemplate(templates, kWorldItemTemplate);
    FadingNotificationItemUI::RegisterTemplate(templates, kUIItemTemplate);
}

}  // namespace game
