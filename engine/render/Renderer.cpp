/*
 * Manages a drawable component's registration, material slots and world bounds. Enabling lists it
 * in the registry; disabling or destroying it takes it out. Slots hold shared materials until
 * materials() swaps in private copies, and ownsMaterials_ records which of the two they hold.
 */
#include "engine/render/Renderer.h"

#include "engine/render/BoundsMath.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace engine {

Renderer::~Renderer() {
    // Prevents a dangling registry entry. After OnDisable the slot is already -1, and Remove then
    // changes nothing.
    RenderRegistry::Remove(this);
}

void Renderer::OnEnable() {
    RenderRegistry::Add(this);
}
void Renderer::OnDisable() {
    RenderRegistry::Remove(this);
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_[0] = std::move(material);
    }
    // The next materials() call will copy every slot again, including those that already held
    // private copies.
    ownsMaterials_ = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    ownsMaterials_ = false;
}

MaterialPtr Renderer::material() {
    return materials().empty() ? nullptr : materials_[0];
}

const std::vector<MaterialPtr>& Renderer::materials() {
    if (!ownsMaterials_) {
        // A slot may repeat one shared material; it still gets one copy, shared by those slots.
        std::vector<std::pair<const Material*, MaterialPtr>> copies;
        // Slots A, B, A become A', B', A'. Empty slots stay empty.
        for (auto& m : materials_) {
            if (!m) continue;
            MaterialPtr copy;
            for (auto& [source, made] : copies)
                if (source == m.get()) copy = made;
            if (!copy) {
                copy = Material::CreateCopy(*m);
                copies.emplace_back(m.get(), copy);
            }
            m = copy;
        }
        ownsMaterials_ = true;
    }
    return materials_;
}

const Material* Renderer::MaterialForSlot(int slot) const {
    if (materials_.empty()) return nullptr;
    // With two materials, slots 0, 1 and 2 use entries 0, 1 and 1; a negative slot uses entry 0.
    const std::size_t i =
        slot < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(slot), materials_.size() - 1);
    return materials_[i].get();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

Bounds Renderer::bounds() const {
    return TransformBounds(localBounds(), localToWorldMatrix());
}

const glm::mat4& Renderer::localToWorldMatrix() const {
    return transform()->localToWorldMatrix();
}

}  // namespace engine
