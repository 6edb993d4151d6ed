#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

GameObject* ParentOf(GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

// Handlers only run on components that are active and enabled, as the game's engine does.
bool Receives(const Component* c) {
    return !c->IsDestroyed() && c->isActiveAndEnabled();
}

template <typename T>
bool HasHandler(GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<T*>(c.get()) && Receives(c.get())) return true;
    return false;
}

// First object from `start` upwards with a handler of type T.
template <typename T>
GameObject* FindHandler(GameObject* start) {
    for (GameObject* go = start; go; go = ParentOf(go))
        if (!go->isBeingDestroyed() && HasHandler<T>(go)) return go;
    return nullptr;
}

// Calls fn on every handler of type T on `go`. The handlers are collected first and checked
// again before each call, because a handler may destroy other components or the object. An
// object has one or two handlers of a kind: a few fit on the stack, so delivering an event
// allocates nothing; more go to a vector.
template <typename T, typename F>
void Execute(GameObject* go, F&& fn) {
    if (!go) return;
    constexpr std::size_t kOnStack = 4;
    std::array<Ref<Component>, kOnStack> first;
    std::vector<Ref<Component>> more;
    std::size_t count = 0;
    for (const auto& c : go->components()) {
        if (!dynamic_cast<T*>(c.get()) || !Receives(c.get())) continue;
        if (count < kOnStack)
            first[count] = Ref<Component>(c.get());
        else
            more.emplace_back(c.get());
        ++count;
    }
    const auto call = [&](const Ref<Component>& ref) {
        Component* c = ref.Get();
        if (c && Receives(c)) fn(*dynamic_cast<T*>(c));
    };
    for (std::size_t i = 0; i < std::min(count, kOnStack); ++i) call(first[i]);
    for (const Ref<Component>& ref : more) call(ref);
}

PointerEventData MakeData(int id, glm::vec2 position, glm::vec2 pressPosition, GameObject* hit,
                          GameObject* enter, GameObject* press, bool eligible) {
    PointerEventData d;
    d.pointerId = id;
    d.position = position;
    d.pressPosition = pressPosition;
    d.pointerCurrentRaycast = hit;
    d.pointerEnter = enter;
    d.pointerPress = press;
    d.eligibleForClick = eligible;
    return d;
}

}  // namespace

EventSystem::EventSystem(Scene& scene) : scene_(scene) {}

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    return World::Service<EventSystem>();
}

void EventSystem::SortedCanvases() {
    // The list changes only when a canvas comes or goes, an object changes parent or sibling
    // order, or a sorting order changes; otherwise the one collected last is still right.
    bool stale = Canvas::RegistryVersion() != registrySeen_ ||
                 Canvas::HierarchyVersion() != hierarchySeen_;
    for (std::size_t i = 0; !stale && i < canvases_.size(); ++i)
        stale = canvases_[i]->sortingOrder != sortingOrders_[i];
    if (!stale) return;
    registrySeen_ = Canvas::RegistryVersion();
    hierarchySeen_ = Canvas::HierarchyVersion();
    Canvas::CollectRootCanvases(scene_, canvases_);
    sortingOrders_.clear();
    for (const Canvas* c : canvases_) sortingOrders_.push_back(c->sortingOrder);
}

void EventSystem::UpdateLayouts() {
    SortedCanvases();
    // A layout pass may run state-change code that enables, disables or destroys canvases:
    // then the list is collected again and the walk starts over (passes already run cost
    // nothing the second time).
    for (int restarts = 0; restarts < 8; ++restarts) {
        const std::uint64_t version = Canvas::RegistryVersion();
        bool changed = false;
        for (std::size_t i = 0; i < canvases_.size() && !changed; ++i) {
            canvases_[i]->UpdateRootLayout();
            changed = Canvas::RegistryVersion() != version;
        }
        SortedCanvases();
        if (!changed) return;
    }
}

Graphic* EventSystem::RaycastCanvases(const std::vector<Canvas*>& canvases, glm::vec2 pos,
                                      std::vector<Graphic*>* all) {
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas* c = *it;
        if (c->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
        const auto& targets = c->raycastTargets();
        for (auto g = targets.rbegin(); g != targets.rend(); ++g) {
            if (!(*g)->rectTransform()->ContainsWorldPointFresh(pos)) continue;
            if (!all) return *g;
            all->push_back(*g);
        }
    }
    return nullptr;
}

Graphic* EventSystem::Raycast(glm::vec2 screenPos) {
    UpdateLayouts();
    return RaycastCanvases(canvases_, screenPos, nullptr);
}

void EventSystem::RaycastAll(glm::vec2 screenPos, std::vector<Graphic*>& out) {
    out.clear();
    UpdateLayouts();
    RaycastCanvases(canvases_, screenPos, &out);
}

void EventSystem::ProcessPointer(int pointerId, glm::vec2 screenPos, bool down, bool held,
                                 bool up) {
    if (!std::isfinite(screenPos.x) || !std::isfinite(screenPos.y)) {
        Log::Error("EventSystem: ignored pointer {} at a non-finite position", pointerId);
        return;
    }
    UpdateLayouts();
    Graphic* g = RaycastCanvases(canvases_, screenPos, nullptr);
    GameObject* hit = g ? g->gameObject() : nullptr;
    Ref<GameObject> hitRef(hit);
    // Map nodes stay put when the map grows, so this reference survives handlers that feed
    // another pointer (Click from inside an onClick handler).
    PointerState& p = pointers_[pointerId];
    p.position = screenPos;
    const bool isMouse = pointerId == kMousePointerId;

    if (down) {
        // A press while one is still held means a release was lost: end the old press without
        // a click rather than leaving its button stuck in the pressed state.
        if (p.pressed) HandleRelease(pointerId, p, hitRef, false);
        HandleEnterExit(pointerId, p, hitRef.Get());
        HandlePress(pointerId, p, hitRef);
    } else if (held || isMouse) {
        HandleEnterExit(pointerId, p, hitRef.Get());
    }
    if (up) {
        HandleRelease(pointerId, p, hitRef, true);
        // A lifted finger is over nothing; the mouse keeps hovering.
        if (!isMouse) HandleEnterExit(pointerId, p, nullptr);
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return false;
    return it->second.enter.Get() != nullptr;
}

void EventSystem::HandlePress(int id, PointerState& p, const Ref<GameObject>& hit) {
    p.pressPosition = p.position;
    p.pressed = true;
    p.eligibleForClick = true;
    // Pressing anything but the selected control clears the selection; a selectable that
    // takes the press selects itself.
    if (FindHandler<Selectable>(hit.Get()) != selected_.Get()) SetSelectedGameObject(nullptr);
    PointerEventData data =
        MakeData(id, p.position, p.pressPosition, hit.Get(), p.enter.Get(), nullptr, true);
    Ref<GameObject> pressed(FindHandler<IPointerDownHandler>(hit.Get()));
    if (pressed) {
        Execute<IPointerDownHandler>(pressed.Get(),
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    } else {
        pressed = Ref<GameObject>(FindHandler<IPointerClickHandler>(hit.Get()));
    }
    p.press = pressed;
}

void EventSystem::HandleRelease(int id, PointerState& p, const Ref<GameObject>& hit,
                                bool allowClick) {
    PointerEventData data = MakeData(id, p.position, p.pressPosition, hit.Get(), p.enter.Get(),
                                     p.press.Get(), p.eligibleForClick);
    if (GameObject* press = p.press.Get())
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Both looked up after the up handlers ran: they may have destroyed either object.
    GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit.Get());
    GameObject* press = p.press.Get();
    if (allowClick && press && press == clickHandler && p.eligibleForClick) {
        if (Selectable* t = clickTarget_.Get(); t && t->gameObject() == press)
            clickAccepted_ = t->IsActive() && t->IsInteractable();
        data.pointerCurrentRaycast = hit.Get();
        data.pointerPress = press;
        Execute<IPointerClickHandler>(press,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    p.press.Reset();
    p.pressed = false;
    p.eligibleForClick = false;
}

void EventSystem::HandleEnterExit(int id, PointerState& p, GameObject* target) {
    if (target == p.enter.Get() && (target || p.hovered.empty())) return;
    // The old chain and the new one take turns in the pointer's two buffers, so moving across
    // controls allocates nothing once they have grown. A handler may feed this pointer again,
    // which replaces p.hovered: the enter loop reads it by index, re-checking the size.
    std::vector<Ref<GameObject>> old = std::move(p.hovered);
    p.hovered = std::move(p.spare);
    p.hovered.clear();
    for (GameObject* go = target; go; go = ParentOf(go)) p.hovered.emplace_back(go);
    p.enter = Ref<GameObject>(target);

    auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* go) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Ref<GameObject>& r) { return r.Get() == go; });
    };
    PointerEventData data = MakeData(id, p.position, p.pressPosition, target, target, p.press.Get(),
                                     p.eligibleForClick);
    for (const Ref<GameObject>& ref : old) {
        GameObject* go = ref.Get();
        if (go && !contains(p.hovered, go))
            Execute<IPointerExitHandler>(go,
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    for (std::size_t i = 0; i < p.hovered.size(); ++i) {
        const Ref<GameObject> ref = p.hovered[i];
        GameObject* go = ref.Get();
        if (go && !contains(old, go))
            Execute<IPointerEnterHandler>(go,
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
    old.clear();
    p.spare = std::move(old);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selecting_) {
        Log::Error(
            "EventSystem: the selection was changed from inside a selection change; ignored");
        return;
    }
    GameObject* old = selected_.Get();
    if (go == old) return;
    selecting_ = true;
    selected_ = Ref<GameObject>(go);
    if (old)
        if (auto* s = old->GetComponent<Selectable>()) s->OnDeselect();
    if (GameObject* now = selected_.Get())
        if (auto* s = now->GetComponent<Selectable>()) s->OnSelect();
    selecting_ = false;
}

template <typename T>
Selectable* EventSystem::FindSelectable(std::string_view name) {
    UpdateLayouts();
    Selectable* fallback = nullptr;
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        if ((*it)->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
        for (Selectable* s : (*it)->selectables()) {
            if (!dynamic_cast<T*>(s) || s->gameObject()->name() != name) continue;
            if (!fallback) fallback = s;
            if (!s->IsInteractable()) continue;
            RectTransform* rt = s->rectTransform();
            const glm::vec2 centre(rt->LocalToWorld(rt->rect().center()));
            Graphic* g = RaycastCanvases(canvases_, centre, nullptr);
            if (FindHandler<IPointerClickHandler>(g ? g->gameObject() : nullptr) == s->gameObject())
                return s;
        }
    }
    return fallback;
}

Button* EventSystem::FindButton(std::string_view name) {
    return static_cast<Button*>(FindSelectable<Button>(name));
}

Toggle* EventSystem::FindToggle(std::string_view name) {
    return static_cast<Toggle*>(FindSelectable<Toggle>(name));
}

bool EventSystem::Click(Selectable* target) {
    if (!target || !target->IsActive()) {
        Log::Warning("EventSystem::Click: the control is missing or inactive");
        return false;
    }
    Canvas* canvas = target->rectTransform()->canvas();
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (!root || root->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) {
        Log::Error("EventSystem::Click: '{}' is not on a screen-space canvas",
                   target->gameObject()->name());
        return false;
    }
    UpdateLayouts();
    RectTransform* rt = target->rectTransform();
    const glm::vec2 centre(rt->LocalToWorld(rt->rect().center()));

    Ref<Selectable> outerTarget = clickTarget_;
    const bool outerAccepted = clickAccepted_;
    clickTarget_ = Ref<Selectable>(target);
    clickAccepted_ = false;
    ProcessPointer(kSyntheticPointerId, centre, true, true, false);
    ProcessPointer(kSyntheticPointerId, centre, false, false, true);
    const bool accepted = clickAccepted_;
    clickTarget_ = outerTarget;
    clickAccepted_ = outerAccepted;
    return accepted;
}

bool EventSystem::ClickButton(std::string_view name) {
    Button* b = FindButton(name);
    if (!b) {
        Log::Warning("EventSystem::ClickButton: no active button named '{}'", name);
        return false;
    }
    return Click(b);
}

}  // namespace engine
