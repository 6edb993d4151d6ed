#include "engine/render/RenderRegistry.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {
namespace {

struct Lists {
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<ParticleSystem*> particles;
};

Lists& State() {
    static Lists lists;
    return lists;
}

// Unordered lists remove in O(1) by moving the last entry into the hole; the slot index lives
// in the component (set by the members below, which are its friends).
template <typename T>
int AddSlotted(std::vector<T*>& list, T* item, int slot) {
    if (slot >= 0) return slot;
    list.push_back(item);
    return static_cast<int>(list.size()) - 1;
}

// Returns the entry moved into the freed slot, or nullptr.
template <typename T>
T* RemoveSlotted(std::vector<T*>& list, T* item, int slot) {
    if (slot < 0) return nullptr;
    const auto i = static_cast<std::size_t>(slot);
    if (i >= list.size() || list[i] != item) return nullptr;
    T* moved = list.back();
    list[i] = moved;
    list.pop_back();
    return moved == item ? nullptr : moved;
}

}  // namespace

const std::vector<Renderer*>& RenderRegistry::renderers() {
    return State().renderers;
}
const std::vector<Camera*>& RenderRegistry::cameras() {
    return State().cameras;
}
const std::vector<ParticleSystem*>& RenderRegistry::particleSystems() {
    return State().particles;
}

void RenderRegistry::CollectRenderers(const Scene& scene, std::vector<Renderer*>& out) {
    for (Renderer* r : State().renderers)
        if (r->gameObject()->scene() == &scene) out.push_back(r);
}

void RenderRegistry::CollectParticleSystems(const Scene& scene, std::vector<ParticleSystem*>& out) {
    for (ParticleSystem* p : State().particles)
        if (p->gameObject()->scene() == &scene) out.push_back(p);
}

void RenderRegistry::Add(Renderer* r) {
    r->registrySlot_ = AddSlotted(State().renderers, r, r->registrySlot_);
}

void RenderRegistry::Remove(Renderer* r) {
    if (Renderer* moved = RemoveSlotted(State().renderers, r, r->registrySlot_))
        moved->registrySlot_ = r->registrySlot_;
    r->registrySlot_ = -1;
}

void RenderRegistry::Add(ParticleSystem* p) {
    p->registrySlot_ = AddSlotted(State().particles, p, p->registrySlot_);
}

void RenderRegistry::Remove(ParticleSystem* p) {
    if (ParticleSystem* moved = RemoveSlotted(State().particles, p, p->registrySlot_))
        moved->registrySlot_ = p->registrySlot_;
    p->registrySlot_ = -1;
}

void RenderRegistry::Add(Camera* c) {
    auto& list = State().cameras;
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

void RenderRegistry::Remove(Camera* c) {
    auto& list = State().cameras;
    // Ordered: Camera::main is the first enabled main camera, so enable order must survive.
    if (auto it = std::find(list.begin(), list.end(), c); it != list.end()) list.erase(it);
}

}  // namespace engine
