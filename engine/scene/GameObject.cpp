#include "engine/scene/GameObject.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

void* GameObject::operator new(std::size_t size) { return PooledNew<GameObject>(size); }

void GameObject::operator delete(void* p, std::size_t size) { PooledDelete<GameObject>(p, size); }

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->transform_ = transform_;
    t->objectActive_ = &activeInHierarchy_;
    t->awoken_ = true;
    t->started_ = true;
    // Room for the transform and the few components most objects get, in one allocation.
    components_.reserve(4);
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children go first (they are owned by the transform, which is one of our components).
    if (transform_) transform_->children_.clear();
    for (auto& c : components_) c->MarkDestroyed();
    MarkDestroyed();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    raw->objectActive_ = &activeInHierarchy_;
    components_.push_back(std::move(c));
    if (!activeInHierarchy_ || destroying_) return;
    raw->DoAwake();
    if (raw->enabled_ && !raw->destroying_ && activeInHierarchy_) raw->DoEnable();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    if (value && discarded_) {
        // It is on its way out with its level or owner; running again would let two of them
        // answer queries side by side.
        Log::Error("GameObject '{}': cannot activate an object that is being discarded", name_);
        return;
    }
    activeSelf_ = value;
    const Transform* p = transform_->parent();
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Index loop: a callback may add components to this object.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            if (now) {
                c->DoAwake();
                if (c->enabled_ && activeInHierarchy_) c->DoEnable();
            } else {
                c->DoDisable();
            }
        }
    }
    // Children follow the state this object ended with (callbacks may have changed it).
    auto& kids = transform_->children_;
    for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject '{}': layer {} is outside 0..31", name_, layer);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    if (transform_) transform_->NoteChange();  // physics mirrors the layer
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& child : transform_->children_) child->SetLayerRecursively(layer);
}

bool GameObject::CollectInChildren(bool includeInactive,
                                   const std::function<bool(Component*)>& visit) const {
    // A discarded object still sees its own subtree (its code may be finishing a call); from
    // anywhere else a discarded subtree is already gone.
    return CollectInChildren(includeInactive, discarded_, visit);
}

bool GameObject::CollectInChildren(bool includeInactive, bool includeDiscarded,
                                   const std::function<bool(Component*)>& visit) const {
    if (!includeInactive && !activeInHierarchy_) return false;
    if (discarded_ && !includeDiscarded) return false;
    for (auto& c : components_)
        if (!c->destroying_ && visit(c.get())) return true;
    for (auto& child : transform_->children_)
        if (child->CollectInChildren(includeInactive, includeDiscarded, visit)) return true;
    return false;
}

bool IsDiscarded(const Object* object) {
    if (!object) return false;
    if (const auto* go = CastCache::Cast<const GameObject>(object)) return go->isDiscarded();
    const auto* c = CastCache::Cast<const Component>(object);
    return c && c->gameObject() && c->gameObject()->isDiscarded();
}

void GameObject::MarkTreeDestroyed() {
    for (auto& child : transform_->children_) child->MarkTreeDestroyed();
    for (auto& c : components_) c->MarkDestroyed();
    MarkDestroyed();
}

void GameObject::MarkDiscarded() {
    discarded_ = true;
    for (auto& child : transform_->children_) child->MarkDiscarded();
}

}  // namespace engine
