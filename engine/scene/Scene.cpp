#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace engine {

Scene::Scene(World* world) : world_(world) {}

Scene::~Scene() { Clear(); }

GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent) {
    auto go = std::make_unique<GameObject>(this, name);
    GameObject* raw = go.get();
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(std::move(go));
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
        raw->discarded_ = parent->gameObject()->isDiscarded();
    } else {
        roots_.push_back(std::move(go));
    }
    return raw;
}

std::vector<std::unique_ptr<GameObject>>& Scene::SiblingList(GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->children_ : roots_;
}

GameObject* Scene::Find(const std::string& name) const {
    GameObject* found = nullptr;
    VisitComponents(true, [&](Component* c) {
        if (CastCache::Cast<Transform>(c) && c->gameObject()->name() == name) found = c->gameObject();
        return found != nullptr;
    });
    return found;
}

bool Scene::VisitComponents(bool includeInactive, const std::function<bool(Component*)>& visit) const {
    for (auto& root : roots_)
        if (root->CollectInChildren(includeInactive, false, visit)) return true;
    return false;
}

void Scene::QueueStart(Component* c) {
    if (c->pendingStart_) return;
    c->pendingStart_ = true;
    pendingStart_.emplace_back(c);
}

void Scene::RegisterTicks(Component* c) {
    for (int p = 0; p < 3; ++p) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1 << p);
        if (!(c->updateEventMask_ & bit) || c->tickSlot_[p] >= 0) continue;
        c->tickSlot_[p] = static_cast<int>(ticks_[p].size());
        ticks_[p].push_back(c);
    }
}

void Scene::UnregisterTicks(Component* c, std::uint8_t phases) {
    for (int p = 0; p < 3; ++p) {
        const int slot = c->tickSlot_[p];
        if (slot < 0 || !(phases & (1 << p))) continue;
        ticks_[p][slot] = nullptr;
        c->tickSlot_[p] = -1;
        dirty_[p] = true;
        if (iterating_[p] == 0) Compact(static_cast<Phase>(p));
    }
}

void Scene::Compact(Phase phase) {
    auto& list = ticks_[phase];
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        c->tickSlot_[phase] = static_cast<int>(out);
        list[out++] = c;
    }
    list.resize(out);
    dirty_[phase] = false;
}

void Scene::RunStarts() {
    // Index loop: Start may enable more components, which then start in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].Get();
        if (!c) continue;
        c->pendingStart_ = false;
        if (c->started_ || !c->enableCalled_) continue;
        c->started_ = true;
        c->Start();
        if (pendingStart_[i].Get() && c->enableCalled_) RegisterTicks(c);
    }
    pendingStart_.clear();
}

void Scene::RunPhase(Phase phase) {
    auto& list = ticks_[phase];
    ++iterating_[phase];
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        switch (phase) {
            case kFixed: c->FixedUpdate(); break;
            case kUpdate: c->Update(); break;
            case kLate: c->LateUpdate(); break;
        }
    }
    --iterating_[phase];
    if (iterating_[phase] == 0 && dirty_[phase]) Compact(phase);
}

void Scene::RunFixedUpdate() { RunPhase(kFixed); }
void Scene::RunUpdate() { RunPhase(kUpdate); }
void Scene::RunLateUpdate() { RunPhase(kLate); }

std::size_t Scene::UpdateListSize() const {
    return static_cast<std::size_t>(
        std::count_if(ticks_[kUpdate].begin(), ticks_[kUpdate].end(), [](Component* c) { return c; }));
}

void Scene::Destroy(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    pendingDestroy_.emplace_back(object);
}

void Scene::FlushDestroys() {
    ReleaseDiscarded();
    // Destroys requested from OnDestroy handlers run in this same flush.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        Object* o = pendingDestroy_[i].Get();
        if (o) DestroyImmediate(o);
    }
    pendingDestroy_.clear();
}

void Scene::DeactivateAndDestroy(GameObject* object) {
    if (!object || object->IsDestroyed() || object->isBeingDestroyed() || object->isDiscarded())
        return;
    // Marked first, so that OnDisable handlers already see where the object is going.
    object->MarkDiscarded();
    const Ref<GameObject> self(object);
    object->SetActive(false);
    if (self) Destroy(object);  // an OnDisable handler may have destroyed it outright
}

void Scene::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("DestroyImmediate: a Transform cannot be destroyed on its own");
            return;
        }
        DestroyComponentNow(c);
    }
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->destroying_) return;
    GameObject* go = c->gameObject();
    // Its object is being torn down already (this is a call from one of its handlers): the
    // teardown destroys the component in turn; freeing it here would pull it from under it.
    if (go->destroying_) return;
    // Its own handlers may destroy its object, and the component with it: stop touching it then.
    const Ref<Component> self(c);
    c->DoDisable();
    if (!self || c->destroying_) return;
    c->destroying_ = true;
    c->OnDestroy();
    if (!self) return;
    for (auto& [type, ref] : singletons_)
        if (ref.Get() == c) ref.Reset();
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
    if (it == comps.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    comps.erase(it);
    owned->MarkDestroyed();
}

void Scene::BeginDestroy(GameObject* go) {
    go->destroying_ = true;
    for (auto& child : go->transform_->children_) BeginDestroy(child.get());
}

void Scene::DestroyObjectNow(GameObject* go) {
    if (go->destroying_) return;
    // A handler of a teardown in progress asked to destroy an ancestor of what is being torn
    // down. Destroying it now would free the running teardown's objects under it, so it waits
    // until the outermost teardown is over (still before that DestroyImmediate returns).
    for (const GameObject* busy : tearingDown_) {
        if (busy->transform()->IsChildOf(go->transform())) {
            afterTeardown_.emplace_back(go);
            return;
        }
    }
    tearingDown_.push_back(go);
    TearDown(go);
    tearingDown_.pop_back();
    if (!tearingDown_.empty() || afterTeardown_.empty()) return;
    std::vector<Ref<GameObject>> waiting;
    waiting.swap(afterTeardown_);
    for (const Ref<GameObject>& ref : waiting)
        if (GameObject* next = ref.Get()) DestroyObjectNow(next);
}

void Scene::CollectForTeardown(const GameObject* go, std::vector<Component*>& out) {
    // Every component below, inactive and discarded ones too, depth first.
    for (const auto& c : go->components_)
        if (!c->destroying_) out.push_back(c.get());
    for (const auto& child : go->transform_->children_) CollectForTeardown(child.get(), out);
}

std::vector<Component*> Scene::TakeTeardownList() {
    if (teardownLists_.empty()) return {};
    std::vector<Component*> list = std::move(teardownLists_.back());
    teardownLists_.pop_back();
    return list;
}

void Scene::ReturnTeardownList(std::vector<Component*> list) {
    list.clear();
    teardownLists_.push_back(std::move(list));
}

void Scene::TearDown(GameObject* go) {
    BeginDestroy(go);
    // Everything below stops running first, then learns it is going away. Handlers may tear
    // down other objects meanwhile: each teardown has a list of its own.
    std::vector<Component*> all = TakeTeardownList();
    CollectForTeardown(go, all);
    for (Component* c : all) c->DoDisable();
    for (Component* c : all) {
        c->destroying_ = true;
        c->OnDestroy();
    }
    for (Component* c : all) {
        UnregisterTicks(c);
        for (auto& [type, ref] : singletons_)
            if (ref.Get() == c) ref.Reset();
    }
    ReturnTeardownList(std::move(all));
    auto& list = SiblingList(go);
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == go; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    if (owned->isDiscarded() && !clearing_) {
        // Destroyed in every sense that code can see; the memory goes with the next flush.
        owned->MarkTreeDestroyed();
        heldDiscarded_.push_back(std::move(owned));
        return;
    }
    owned.reset();
}

void Scene::ReleaseDiscarded() {
    // Destructors may destroy more objects; those are queued or held anew, never freed here
    // twice.
    std::vector<std::unique_ptr<GameObject>> held;
    held.swap(heldDiscarded_);
    held.clear();
    if (heldDiscarded_.empty()) heldDiscarded_.swap(held);  // keep the storage
}

void Scene::Clear() {
    ReleaseDiscarded();
    clearing_ = true;
    while (!roots_.empty()) {
        GameObject* last = roots_.back().get();
        DestroyObjectNow(last);
        // One that was torn down already but is still listed has had its callbacks: drop it
        // rather than asking again forever.
        if (!roots_.empty() && roots_.back().get() == last) roots_.pop_back();
    }
    pendingStart_.clear();
    pendingDestroy_.clear();
    clearing_ = false;
    ReleaseDiscarded();
}

Component* Scene::FindSingleton(const std::type_info& type) const {
    // Managers are asked for many times a frame; hashing the type's name each time showed up.
    const auto address = reinterpret_cast<std::uintptr_t>(&type);
    SingletonMemo& memo = singletonMemo_[(address >> 4) % kSingletonMemoSize];
    if (memo.type == &type) return memo.ref->Get();
    auto it = singletons_.find(type);
    if (it == singletons_.end()) return nullptr;
    memo = {&type, &it->second};
    return it->second.Get();
}

bool Scene::RegisterSingleton(std::type_index type, Component* c) {
    auto& ref = singletons_[type];
    if (ref.Get() && ref.Get() != c) return false;
    ref = Ref<Component>(c);
    return true;
}

void Scene::UnregisterSingleton(std::type_index type, Component* c) {
    auto it = singletons_.find(type);
    if (it != singletons_.end() && it->second.Get() == c) {
        singletons_.erase(it);
        for (SingletonMemo& memo : singletonMemo_) memo = {};
    }
}

}  // namespace engine
